// Property sets stored as XML values: any text is read without harm, and what
// was read stores and reads back to the same pairs and pictures.
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxPropertySet.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto* text = reinterpret_cast<const char*> (data);
    juce::PropertySet parent;

    // The bytes as they are, even when they are not valid UTF-8: the reader
    // must repair them before the framework's parser sees them.
    size_t length = 0;
    while (length < size && text[length] != 0)
        ++length;

    parent.setValue ("layer", juce::String (juce::CharPointer_UTF8 (text), juce::CharPointer_UTF8 (text + length)));

    auto set = createPropertySetFromXmlValue (parent, "layer");

    juce::PropertySet stored;
    if (! set.storeAsXmlValue (stored, "layer"))
        return 0; // a picture too large for the packed form

    auto back = createPropertySetFromXmlValue (stored, "layer");

    if (back.getImages().size() != set.getImages().size() || back.getAlphaImages().size() != set.getAlphaImages().size())
        std::abort();

    // createXml adds the two count keys; restoring keeps them.
    for (int i = 0; i < set.getAllProperties().size(); ++i)
    {
        auto& key = set.getAllProperties().getAllKeys()[i];

        if (! key.startsWith ("property") && back.getValue (key) != set.getValue (key))
            std::abort();
    }

    return 0;
}
