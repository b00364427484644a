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

juce::String stringOf (FcPattern* pattern, const char* object, int n)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString (pattern, object, n, &value) != FcResultMatch || value == nullptr)
        return {};
    return makeStringFromUtf8 (reinterpret_cast<const char*> (value));
}

// How plain a style is: the framework's order of a family's faces.
int plainnessOf (const juce::String& style)
{
    if (style == "Regular")
        return 0;
    if (style == "Roman")
        return 1;
    if (style == "Book")
        return 2;
    if (style.containsIgnoreCase ("Bold"))
        return 3;
    if (style.containsIgnoreCase ("Italic"))
        return 4;
    return 5;
}

FontFile askFontconfigForFile (const juce::String& family, const juce::String& style)
{
    FontFile best;
    if (FcInit() != FcTrue || family.isEmpty())
        return best;

    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr)
        return best;
    FcPatternAddString (pattern, FC_FAMILY, reinterpret_cast<const FcChar8*> (family.toRawUTF8()));
    FcPatternAddBool (pattern, FC_OUTLINE, FcTrue);
    FcPattern* matchPattern = FcPatternDuplicate (pattern);
    if (matchPattern == nullptr)
    {
        FcPatternDestroy (pattern);
        return best;
    }
    FcObjectSet* objects = FcObjectSetBuild (FC_FILE, FC_INDEX, FC_STYLE, FC_FONTFORMAT, nullptr);
    int bestRank = 0;
    juce::String bestKey;
    if (FcFontSet* fonts = objects != nullptr ? FcFontList (nullptr, pattern, objects) : nullptr; fonts != nullptr)
    {
        for (int i = 0; i < fonts->nfont; ++i)
        {
            const auto file = stringOf (fonts->fonts[i], FC_FILE, 0);
            // OpenType files only (TrueType or CFF outlines): a family's
            // Type 1 files stand beside them, and text is shaped from the
            // OpenType tables.
            const auto format = stringOf (fonts->fonts[i], FC_FONTFORMAT, 0);
            if (file.isEmpty() || (format != "TrueType" && format != "CFF"))
                continue;
            int index = 0;
            FcPatternGetInteger (fonts->fonts[i], FC_INDEX, 0, &index);
            // The asked style first, then the plainest face; a file's
            // first style name is its own (the others are its family's
            // names for it in other languages or widths).
            const auto ownStyle = stringOf (fonts->fonts[i], FC_STYLE, 0);
            int rank = 100 + plainnessOf (ownStyle);
            for (int n = 0; style.isNotEmpty(); ++n)
            {
                const auto named = stringOf (fonts->fonts[i], FC_STYLE, n);
                if (named.isEmpty())
                    break;
                if (named.equalsIgnoreCase (style))
                {
                    rank = n;
                    break;
                }
            }
            const auto key = ownStyle + "\n" + file + "\n" + juce::String (index);
            if (best.path.isEmpty() || rank < bestRank || (rank == bestRank && key < bestKey))
            {
                best = { file, index };
                bestRank = rank;
                bestKey = key;
            }
        }
        FcFontSetDestroy (fonts);
    }
    if (objects != nullptr)
        FcObjectSetDestroy (objects);

    if (best.path.isEmpty())
    {
        // No family of that name: the font the system draws it with.
        if (style.isNotEmpty())
            FcPatternAddString (matchPattern, FC_STYLE, reinterpret_cast<const FcChar8*> (style.toRawUTF8()));
        FcPatternAddString (matchPattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*> ("TrueType"));
        FcConfigSubstitute (nullptr, matchPattern, FcMatchPattern);
        FcDefaultSubstitute (matchPattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch (nullptr, matchPattern, &result); match != nullptr)
        {
            best.path = stringOf (match, FC_FILE, 0);
            FcPatternGetInteger (match, FC_INDEX, 0, &best.index);
            FcPatternDestroy (match);
        }
    }
    FcPatternDestroy (matchPattern);
    FcPatternDestroy (pattern);
    return best;
}
} // namespace

FontFile findFontFile (const juce::String& family, const juce::String& style)
{
    static std::mutex lock;
    static std::map<juce::String, FontFile> asked;

    const auto key = family + "\n" + style;
    const std::lock_guard<std::mutex> hold (lock);
    if (auto known = asked.find (key); known != asked.end())
        return known->second;
    return asked.emplace (key, askFontconfigForFile (family, style)).first->second;
}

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
