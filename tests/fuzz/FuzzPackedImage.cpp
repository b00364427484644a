// Pictures stored inside property sets, packed and raw, colour and mask: any
// text is read without harm, and a picture that reads stores and reads back
// unchanged.
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxImageSerialisation.h"
#include "core/properties/SxPropertySet.h"
#include "core/properties/SxSafeText.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
juce::String asText (const uint8_t* data, size_t size)
{
    auto* text = reinterpret_cast<const char*> (data);
    size_t length = 0;
    while (length < size && text[length] != 0)
        ++length;
    return makeStringFromUtf8 (text, length);
}

template <typename Picture>
void checkRoundTrip (const SxRef<Picture>& picture, bool raw, size_t bytesPerPixel)
{
    if (picture == nullptr)
        return;

    juce::PropertySet set;

    if (picture->saveToPropertySet (set, "p", raw))
    {
        auto back = Picture::createFromPropertySet (set, "p", raw);

        auto size = (size_t) picture->width * (size_t) picture->height * bytesPerPixel;

        if (back == nullptr || back->width != picture->width || back->height != picture->height
            || (size > 0 && std::memcmp (back->data, picture->data, size) != 0))
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;

    auto mode = data[0] % 6;
    ++data;
    --size;

    juce::PropertySet set;

    switch (mode)
    {
        case 0: // the "_data" text itself
        case 1:
            set.setValue ("p_data", asText (data, size));
            break;

        case 2: // a zlib stream, encoded as the writer would
        case 3:
            set.setValue ("p_data", sxEncodeBase64Text (data, size));
            break;

        default: // the raw form: width, height and data texts split at 0 bytes
        {
            auto text = asText (data, size);
            auto parts = juce::StringArray::fromTokens (text, "|", "");
            set.setValue ("p_width", parts[0]);
            set.setValue ("p_height", parts[1]);
            set.setValue ("p_data", parts[2]);
            break;
        }
    }

    auto raw = mode >= 4;

    if (mode % 2 == 0)
        checkRoundTrip (SxImageRgbaBytes::createFromPropertySet (set, "p", raw), raw, 4);
    else
        checkRoundTrip (SxImageAlphaByte::createFromPropertySet (set, "p", raw), raw, 1);

    return 0;
}
