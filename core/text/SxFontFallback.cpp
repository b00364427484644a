#include "core/text/SxFontFallback.h"

#include "platform/FontFallback.h"

#include <hb.h>

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace
{
// Glyph numbers of a font with fallback: a letter of the font's own typeface
// keeps that typeface's number (a character code, below 2^21); a letter of
// another face is that face's number with the face's id above it. Face ids
// are the process's, never reused: a glyph number means the same outline in
// every font of one name and style, as the framework's glyph cache (which
// tells fonts apart by name, style and size) takes it to.
constexpr int fallbackCodeBits = 21;
constexpr int fallbackCodeMask = (1 << fallbackCodeBits) - 1;
constexpr int maxFallbackFaceId = 1023;

// Everything below is used under this one lock: the typefaces the fonts
// draw from are instances of their own (not the framework's shared ones),
// and the framework's typefaces load glyphs on first use without a lock.
juce::CriticalSection& fallbackLock()
{
    static auto* lock = new juce::CriticalSection(); // never destroyed: fonts may outlive static data
    return *lock;
}

int nextFallbackFaceId()
{
    static int last = 0;
    return last < maxFallbackFaceId ? ++last : 0;
}

// One typeface a font draws from, with what it knows of its letters.
struct FallbackFace : juce::ReferenceCountedObject
{
    using Ptr = juce::ReferenceCountedObjectPtr<FallbackFace>;

    FallbackFace (juce::Typeface::Ptr t, int faceId) : typeface (std::move (t)), id (faceId) {}

    bool has (juce::juce_wchar c)
    {
        if (typeface == nullptr)
            return false;
        if (auto known = letters.find (c); known != letters.end())
            return known->second;
        const bool found = typefaceHasGlyph (*typeface, c);
        letters.emplace (c, found);
        return found;
    }

    const juce::Typeface::Ptr typeface;
    const int id; // 0: none (past the last id): used only as a font's own typeface
    std::unordered_map<juce::juce_wchar, bool> letters;
};

//==============================================================================
class FallbackTypeface final : public juce::Typeface
{
public:
    FallbackTypeface (const juce::String& name, const juce::String& style, std::vector<FallbackFace::Ptr> faces)
        : juce::Typeface (name, style), chain (std::move (faces))
    {
        jassert (! chain.empty());
    }

    float getAscent() const override { return own().getAscent(); }
    float getDescent() const override { return own().getDescent(); }
    float getHeightToPointsFactor() const override { return own().getHeightToPointsFactor(); }
    bool isHinted() const override { return own().isHinted(); }

    float getStringWidth (const juce::String& text) override
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        getGlyphPositions (text, glyphs, offsets);
        return offsets.isEmpty() ? 0.0f : offsets.getLast();
    }

    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& offsets) override
    {
        const juce::ScopedLock hold (fallbackLock());

        // A layout that fits text to a box asks for one text at one height
        // after another: the positions (in units of the height) of the last
        // text are kept.
        if (text != lastText || lastOffsets.isEmpty())
        {
            lastText = text;
            lastGlyphs.clearQuick();
            lastOffsets.clearQuick();
            layOut (text, lastGlyphs, lastOffsets);
        }
        glyphs.addArray (lastGlyphs);
        offsets.addArray (lastOffsets);
    }

    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override
    {
        const juce::ScopedLock hold (fallbackLock());
        int code = 0;
        if (auto* face = faceOfNumber (glyphNumber, code))
            return face->typeface->getOutlineForGlyph (code, path);
        return false;
    }

    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight) override
    {
        const juce::ScopedLock hold (fallbackLock());
        int code = 0;
        if (auto* face = faceOfNumber (glyphNumber, code))
            return face->typeface->getEdgeTableForGlyph (code, transform, fontHeight);
        return nullptr;
    }

    // Whether a face of the chain has the letter (under the lock).
    bool canDraw (juce::juce_wchar c)
    {
        const juce::ScopedLock hold (fallbackLock());
        for (auto& face : chain)
            if (face->has (c))
                return true;
        return false;
    }

private:
    juce::Typeface& own() const { return *chain.front()->typeface; }

    // Runs of letters from one face, each laid out by that face (its spacing
    // and kerning inside the run), one after another. A text all of one face
    // is that face's layout as it is.
    void layOut (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& offsets)
    {
        std::vector<std::pair<int, juce::juce_wchar>> letters; // face, character
        int previousFace = 0;
        bool oneFace = true;
        for (auto t = text.getCharPointer(); ! t.isEmpty();)
        {
            const auto c = t.getAndAdvance();
            int face = faceFor (c);
            // A combining mark stays with its letter's face where that has it.
            if (face != previousFace && hb_unicode_general_category (hb_unicode_funcs_get_default(), (hb_codepoint_t) c) == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK && chain[(size_t) previousFace]->has (c))
                face = previousFace;
            oneFace = oneFace && (letters.empty() || face == letters.back().first);
            letters.push_back ({ face, c });
            previousFace = face;
        }

        offsets.add (0.0f);
        float x = 0.0f;
        auto addRun = [&] (int face, const juce::String& run, int length) {
            juce::Array<int> runGlyphs;
            juce::Array<float> runOffsets;
            chain[(size_t) face]->typeface->getGlyphPositions (run, runGlyphs, runOffsets);
            for (int i = 0; i < runGlyphs.size() && i < length; ++i)
            {
                glyphs.add (numberOf (face, runGlyphs.getUnchecked (i)));
                offsets.add (x + runOffsets[i + 1]);
            }
            // A face that gives fewer glyphs than letters leaves the rest
            // without width (the framework's layout takes one glyph a letter).
            for (int i = runGlyphs.size(); i < length; ++i)
            {
                glyphs.add (0);
                offsets.add (offsets.getLast());
            }
            x = offsets.getLast();
        };

        if (oneFace)
        {
            if (! letters.empty())
                addRun (letters.front().first, text, (int) letters.size());
            return;
        }
        for (size_t start = 0; start < letters.size();)
        {
            size_t end = start;
            std::vector<juce::juce_wchar> run;
            while (end < letters.size() && letters[end].first == letters[start].first)
                run.push_back (letters[end++].second);
            run.push_back (0);
            addRun (letters[start].first, juce::String (juce::CharPointer_UTF32 (reinterpret_cast<const juce::CharPointer_UTF32::CharType*> (run.data()))),
                    (int) (end - start));
            start = end;
        }
    }

    // The first face of the chain that has the letter; the own face for
    // white space, controls and letters no face has.
    int faceFor (juce::juce_wchar c)
    {
        if (c < 0x20 || juce::CharacterFunctions::isWhitespace (c))
            return 0;
        if (auto known = faces.find (c); known != faces.end())
            return known->second;
        int found = 0;
        for (size_t i = 0; i < chain.size(); ++i)
            if (chain[i]->has (c))
            {
                found = (int) i;
                break;
            }
        faces.emplace (c, found);
        return found;
    }

    int numberOf (int chainIndex, int glyph) const
    {
        if (chainIndex == 0)
            return glyph;
        return (chain[(size_t) chainIndex]->id << fallbackCodeBits) | (glyph & fallbackCodeMask);
    }

    FallbackFace* faceOfNumber (int glyphNumber, int& code) const
    {
        const int id = (int) ((unsigned int) glyphNumber >> fallbackCodeBits);
        if (id == 0)
        {
            code = glyphNumber;
            return chain.front().get();
        }
        code = glyphNumber & fallbackCodeMask;
        for (size_t i = 1; i < chain.size(); ++i)
            if (chain[i]->id == id)
                return chain[i].get();
        return nullptr;
    }

    const std::vector<FallbackFace::Ptr> chain; // the font's own face first
    std::unordered_map<juce::juce_wchar, int> faces;
    juce::String lastText;
    juce::Array<int> lastGlyphs;
    juce::Array<float> lastOffsets;
};

//==============================================================================
// The faces and fonts made so far (under the lock), let go at shutdown.
class FallbackRegistry final : private juce::DeletedAtShutdown
{
public:
    ~FallbackRegistry() override { clearSingletonInstance(); }

    juce::Typeface::Ptr fallbackFor (const juce::Font& font)
    {
        const auto name = font.getTypefaceName(), style = font.getTypefaceStyle();
        const auto key = name + "\n" + style;
        if (auto made = fonts.find (key); made != fonts.end())
            return made->second;

        // The font's own typeface: an instance of our own for an installed
        // family (the font itself is left as it is, with no typeface loaded
        // into it), the framework's choice for a generic name, or else the
        // font's own (a typeface made from font data has no family to find
        // it by again).
        const auto installed = installedFamilies();
        std::vector<FallbackFace::Ptr> chain;
        juce::String ownFamily = name;
        if (installed.contains (name))
            chain.push_back (faceFor (name, style, true));
        else
        {
            const bool generic = systemNameOf (name) != name;
            auto typeface = generic ? juce::Font::getDefaultTypefaceForFont (font) : font.getTypefacePtr();
            if (typeface == nullptr || dynamic_cast<FallbackTypeface*> (typeface.get()) != nullptr)
                return typeface;
            ownFamily = typeface->getName();
            if (installed.contains (ownFamily))
                chain.push_back (faceFor (ownFamily, typeface->getStyle(), true));
            else
                chain.push_back (new FallbackFace (typeface, 0));
        }

        for (const auto& family : fallbackOrder (systemNameOf (name)))
        {
            if (family == ownFamily || family == name || ! installed.contains (family))
                continue;
            auto face = faceFor (family, {}, false);
            if (face->typeface != nullptr && face->id != 0)
                chain.push_back (face);
        }

        juce::Typeface::Ptr made (new FallbackTypeface (name, style, std::move (chain)));
        fonts.emplace (key, made);
        return made;
    }

    void setOrder (std::function<juce::StringArray (const juce::String&)> order)
    {
        testOrder = std::move (order);
        fonts.clear();
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (FallbackRegistry)

private:
    // The generic families under the names the system knows them by.
    static juce::String systemNameOf (const juce::String& name)
    {
        if (name == juce::Font::getDefaultSansSerifFontName())
            return "sans-serif";
        if (name == juce::Font::getDefaultSerifFontName())
            return "serif";
        if (name == juce::Font::getDefaultMonospacedFontName())
            return "monospace";
        return name;
    }

    juce::StringArray fallbackOrder (const juce::String& family) const
    {
        return testOrder ? testOrder (family) : lumetra::platform::getFallbackFamilies (family);
    }

    const juce::StringArray& installedFamilies()
    {
        if (installed.isEmpty())
            installed = juce::Font::findAllTypefaceNames();
        return installed;
    }

    // A typeface of the family of our own (the framework's lookup of the
    // family and style, the generic names included).
    FallbackFace::Ptr faceFor (const juce::String& family, const juce::String& style, bool own)
    {
        const auto key = family + "\n" + style + (own ? "\n1" : "\n0");
        if (auto made = faces.find (key); made != faces.end())
            return made->second;
        const juce::Font font = style.isEmpty() ? juce::Font (family, 16.0f, juce::Font::plain)
                                                : juce::Font (family, style, 16.0f);
        auto typeface = juce::Font::getDefaultTypefaceForFont (font);
        FallbackFace::Ptr face (new FallbackFace (typeface, own ? 0 : nextFallbackFaceId()));
        faces.emplace (key, face);
        return face;
    }

    std::map<juce::String, FallbackFace::Ptr> faces;
    std::map<juce::String, juce::Typeface::Ptr> fonts;
    juce::StringArray installed;
    std::function<juce::StringArray (const juce::String&)> testOrder;
};

JUCE_IMPLEMENT_SINGLETON (FallbackRegistry)
} // namespace

//==============================================================================
bool typefaceHasGlyph (juce::Typeface& typeface, juce::juce_wchar c)
{
    auto outlineOf = [&typeface] (juce::juce_wchar code, juce::Path& outline) {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface.getGlyphPositions (juce::String::charToString (code), glyphs, offsets);
        outline.clear();
        return ! glyphs.isEmpty() && typeface.getOutlineForGlyph (glyphs.getFirst(), outline) && ! outline.isEmpty();
    };
    juce::Path outline, standIn;
    if (! outlineOf (c, outline))
        return false;
    outlineOf ((juce::juce_wchar) 0xffff, standIn);
    return standIn.isEmpty() || outline != standIn;
}

juce::Font withFontFallback (const juce::Font& font)
{
    juce::Typeface::Ptr typeface;
    {
        const juce::ScopedLock hold (fallbackLock());
        typeface = FallbackRegistry::getInstance()->fallbackFor (font);
    }
    if (typeface == nullptr)
        return font;
    return juce::Font (typeface)
        .withHeight (font.getHeight())
        .withHorizontalScale (font.getHorizontalScale())
        .withExtraKerningFactor (font.getExtraKerningFactor());
}

bool fontCanDraw (const juce::Font& font, juce::juce_wchar c)
{
    const auto withFallback = withFontFallback (font);
    if (auto* typeface = dynamic_cast<FallbackTypeface*> (withFallback.getTypefacePtr().get()))
        return typeface->canDraw (c);
    return false;
}

void setFontFallbackOrderForTesting (std::function<juce::StringArray (const juce::String& family)> order)
{
    const juce::ScopedLock hold (fallbackLock());
    FallbackRegistry::getInstance()->setOrder (std::move (order));
}
