// Bytes from the notification feed and from reminder files: read without
// harm; a picture that is accepted stays within the size limit.
#include "core/properties/SxPropertySet.h"
#include "core/properties/SxSafeText.h"
#include "online/SxAdvertisementClass.h"
#include "online/SxOnlinePictures.h"

#include <cstdint>
#include <cstdlib>

// Gives the same text to two separate objects, first as a feed document, then as a stored property
// set. Only the second object's picture is checked; a broken limit aborts, which the fuzzer
// records as a crash.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = makeStringFromUtf8 (reinterpret_cast<const char*> (data), size);

    SxQuorNotification fromFeed ("http://127.0.0.1/feed");
    fromFeed.readFeedDocument (text);
    (void) fromFeed.isBlacklisted();

    SxPropertySet set;
    // Text refused here is a normal outcome, and the run still returns 0.
    if (SxOnlinePictures::readPropertySetText (text, set))
    {
        SxQuorNotification reminder ({});
        reminder.loadFromPropertySet (set);

        if (reminder.picture.isValid()
            && (reminder.picture.getWidth() > SxOnlinePictures::maxSide
                || reminder.picture.getHeight() > SxOnlinePictures::maxSide))
            std::abort();

        if (reminder.picture.isValid())
        {
            // Both picture sides are at most maxSide by now, so this tests the computed size
            // alone: 1 and 513 pass, 0 and 514 abort.
            const auto size2 = SxAdvertisementClass::contentSizeFor (reminder.picture.getWidth(),
                                                                     reminder.picture.getHeight());
            if (size2.x < 1 || size2.y < 1 || size2.x > 513 || size2.y > 513)
                std::abort();
        }
    }

    return 0;
}
