// Bytes from the recommended-apps list and app documents: read without
// harm.
#include "core/properties/SxPropertySet.h"
#include "core/properties/SxSafeText.h"
#include "online/SxOnlinePictures.h"
#include "online/SxProShareController.h"

#include <cstdint>

// The bytes become text, the text a property set, and only a set that reads fills an app record,
// whose blacklist and icon cache queries then run with their results dropped.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = makeStringFromUtf8 (reinterpret_cast<const char*> (data), size);

    SxPropertySet set;
    if (! SxOnlinePictures::readPropertySetText (text, set))
        return 0;

    (void) set.getIntValue ("amountOfRecommendedApps", 0);

    SxQuorRecommendedApp app;
    app.loadFromPropertySet (set);
    (void) app.isBlacklisted();
    (void) app.getIconCacheFile();
    return 0;
}
