#include "platform/FontFallback.h"
#include "platform/Utf8Text.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>

namespace lumetra::platform
{
namespace
{
juce::StringArray askFontconfig (const juce::String& family)
{
    juce::StringArray families;
    if (FcInit() != FcTrue)
        return families;

    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr)
        return families;
    // The family as a value of its own: parsed as a font name, a ':' or '-'
    // in it would read as other properties.
    FcPatternAddString (pattern, FC_FAMILY, reinterpret_cast<const FcChar8*> (family.toRawUTF8()));
    FcConfigSubstitute (nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute (pattern);

    FcResult result = FcResultNoMatch;
    // Trimmed, as fc-match -s lists it: a font that adds no letter to the
    // ones before it is left out.
    if (FcFontSet* fonts = FcFontSort (nullptr, pattern, FcTrue, nullptr, &result); fonts != nullptr)
    {
        for (int i = 0; i < fonts->nfont; ++i)
        {
            FcChar8* name = nullptr;
            if (FcPatternGetString (fonts->fonts[i], FC_FAMILY, 0, &name) != FcResultMatch || name == nullptr)
                continue;
            const auto found = makeStringFromUtf8 (reinterpret_cast<const char*> (name));
            if (found.isNotEmpty() && found != family)
                families.addIfNotAlreadyThere (found);
        }
        FcFontSetDestroy (fonts);
    }
    FcPatternDestroy (pattern);
    return families;
}
} // namespace

juce::StringArray getFallbackFamilies (const juce::String& family)
{
    if (family.isEmpty())
        return {};

    static std::mutex lock;
    static std::map<juce::String, juce::StringArray> asked;

    const std::lock_guard<std::mutex> hold (lock);
    if (auto known = asked.find (family); known != asked.end())
        return known->second;
    return asked.emplace (family, askFontconfig (family)).first->second;
}
} // namespace lumetra::platform
