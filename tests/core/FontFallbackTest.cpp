// Fonts that draw the letters they lack from the fonts the system falls back
// on. The tests see DejaVu's fonts only (the test main's font folder):
// DejaVu Sans Mono has no Hebrew and DejaVu Sans has, so Hebrew in the mono
// font must come out as DejaVu Sans draws it.
#include "core/text/SxFontFallback.h"

#include <gtest/gtest.h>

namespace
{
// DejaVu Sans Mono lacks this letter and DejaVu Sans has it, which the first test checks before
// the others rely on it.
const juce::juce_wchar shin = 0x05e9;
const juce::juce_wchar partyPopper = 0x1f389; // no DejaVu font has it

// Sets a fallback order for the whole program before each test and clears it afterwards. The
// helpers turn text into outlines or pixels, so a test can ask which font really drew a letter
// instead of trusting a font's name.
class FontFallback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The list mixes a family that isn't installed, one without Hebrew and one with it, so a
        // search that stops at the first name or the first installed font fails. Families other
        // than the mono font get an empty list.
        setFontFallbackOrderForTesting ([] (const juce::String& family) {
            return family == "DejaVu Sans Mono" ? juce::StringArray { "No Such Family", "DejaVu Serif", "DejaVu Sans" }
                                                : juce::StringArray();
        });
    }
    // An empty function brings back the system's own order. TearDown runs even when an ASSERT ends
    // a test early, so no test's order leaks into the next one.
    void TearDown() override { setFontFallbackOrderForTesting ({}); }

    const juce::Font mono { "DejaVu Sans Mono", 40.0f, juce::Font::plain };
    const juce::Font sans { "DejaVu Sans", 40.0f, juce::Font::plain };

    // The index counts glyphs, not bytes of the string. Outlines are compared rather than glyph
    // numbers because a number means something only within the typeface that gave it. An index
    // past the last glyph gives an empty path.
    static juce::Path outlineOf (const juce::Font& font, const juce::String& text, int index)
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        font.getGlyphPositions (text, glyphs, offsets);
        juce::Path path;
        if (index < glyphs.size())
            font.getTypefacePtr()->getOutlineForGlyph (glyphs[index], path);
        return path;
    }

    // Each picture has the same size, baseline (y = 45) and left edge (x = 10), so two of them can
    // be compared pixel by pixel. The software image type keeps the drawing off the platform's
    // native renderer.
    static juce::Image drawn (const juce::Font& font, const juce::String& text)
    {
        juce::Image picture (juce::Image::ARGB, 200, 60, true, juce::SoftwareImageType());
        juce::Graphics g (picture);
        g.setColour (juce::Colours::white);
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text, 10.0f, 45.0f);
        glyphs.draw (g);
        return picture;
    }

    // Walks the size of the first picture, so both should be equally large, as those from drawn()
    // are.
    static int differingPixels (const juce::Image& a, const juce::Image& b)
    {
        int n = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return n;
    }

    // Counts what was drawn at all, by comparing with a fully transparent picture of the same
    // size.
    static int litPixels (const juce::Image& a)
    {
        return differingPixels (a, juce::Image (juce::Image::ARGB, a.getWidth(), a.getHeight(), true));
    }
};
} // namespace

TEST_F (FontFallback, TheFixturesFontsLackAndHaveTheLetters)
{
    // An ASSERT, because without these fonts the framework would put another font in their place
    // and the checks below would be about that one.
    ASSERT_TRUE (juce::Font::findAllTypefaceNames().contains ("DejaVu Sans Mono")) << "DejaVu fonts are missing";
    EXPECT_FALSE (typefaceHasGlyph (*mono.getTypefacePtr(), shin));
    EXPECT_TRUE (typefaceHasGlyph (*mono.getTypefacePtr(), 'M'));
    EXPECT_TRUE (typefaceHasGlyph (*sans.getTypefacePtr(), shin));
    EXPECT_FALSE (typefaceHasGlyph (*sans.getTypefacePtr(), partyPopper));
    EXPECT_FALSE (typefaceHasGlyph (*sans.getTypefacePtr(), ' ')); // no outline
}

TEST_F (FontFallback, LettersTheFontHasAreItsOwnToTheLastBit)
{
    const auto withFallback = withFontFallback (mono);
    EXPECT_EQ (withFallback.getTypefaceName(), mono.getTypefaceName());
    EXPECT_EQ (withFallback.getHeight(), mono.getHeight());
    EXPECT_EQ (withFallback.getAscent(), mono.getAscent());
    // The texts include a line break and an empty string, whose glyph and offset lists must match
    // the plain font's as well.
    for (const auto& text : { juce::String ("Menu"), juce::String ("Back In A Bit\nCall Me"), juce::String() })
    {
        juce::Array<int> ownGlyphs, glyphs;
        // Offsets are compared exactly, without a tolerance: the fallback must not lay out the
        // font's own letters by a different sum.
        juce::Array<float> ownOffsets, offsets;
        mono.getGlyphPositions (text, ownGlyphs, ownOffsets);
        withFallback.getGlyphPositions (text, glyphs, offsets);
        EXPECT_EQ (glyphs, ownGlyphs);
        EXPECT_EQ (offsets, ownOffsets);
    }
    EXPECT_EQ (differingPixels (drawn (withFallback, "Menu"), drawn (mono, "Menu")), 0);
}

TEST_F (FontFallback, ALetterTheFontLacksComesFromTheFirstFallbackFontThatHasIt)
{
    // DejaVu Serif has no Hebrew either: the shin is DejaVu Sans's.
    const auto withFallback = withFontFallback (mono);
    // The shin stands between two letters the mono font has, so glyph 1 must come from the other
    // font and glyphs 0 and 2 must not.
    const juce::String text = juce::String ("a") + juce::String::charToString (shin) + "b";
    EXPECT_EQ (outlineOf (withFallback, text, 1), outlineOf (sans, juce::String::charToString (shin), 0));
    EXPECT_EQ (outlineOf (withFallback, text, 0), outlineOf (mono, "a", 0));
    EXPECT_EQ (outlineOf (withFallback, text, 2), outlineOf (mono, "b", 0));

    // Each letter takes its own font's width.
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    withFallback.getGlyphPositions (text, glyphs, offsets);
    // Three glyphs give four offsets: the start of each one and the end of the last. The
    // difference between neighbours is therefore a glyph's width.
    ASSERT_EQ (offsets.size(), 4);
    EXPECT_FLOAT_EQ (offsets[1], mono.getStringWidthFloat ("a"));
    EXPECT_FLOAT_EQ (offsets[2] - offsets[1], sans.getStringWidthFloat (juce::String::charToString (shin)));
    EXPECT_FLOAT_EQ (offsets[3] - offsets[2], mono.getStringWidthFloat ("b"));
    // Asked of the plain mono font, which has no shin itself: the answer counts the fallback fonts
    // too.
    EXPECT_TRUE (fontCanDraw (mono, shin));

    // Drawn by the framework, the shin is DejaVu Sans's, pixel for pixel.
    const auto shinAlone = juce::String::charToString (shin);
    // Two blank pictures would also differ in 0 pixels, so first make sure that something was
    // drawn.
    EXPECT_GT (litPixels (drawn (withFallback, shinAlone)), 100);
    EXPECT_EQ (differingPixels (drawn (withFallback, shinAlone), drawn (sans, shinAlone)), 0);
}

TEST_F (FontFallback, ALetterNoFontHasIsTheFontsOwnStandIn)
{
    // When the whole list has been searched in vain, the glyph must be the mono font's own for a
    // missing letter, not that of the last font tried.
    const auto withFallback = withFontFallback (mono);
    const auto popper = juce::String::charToString (partyPopper);
    EXPECT_FALSE (fontCanDraw (mono, partyPopper));
    EXPECT_EQ (outlineOf (withFallback, popper, 0), outlineOf (mono, popper, 0));
    EXPECT_EQ (differingPixels (drawn (withFallback, popper), drawn (mono, popper)), 0);
}

TEST_F (FontFallback, WithoutAFallbackOrderTheFontDrawsAsItself)
{
    // Replaces the order SetUp installed. With nothing to fall back on, the shin must look as the
    // mono font draws a letter it lacks.
    setFontFallbackOrderForTesting ([] (const juce::String&) { return juce::StringArray(); });
    const auto shinAlone = juce::String::charToString (shin);
    EXPECT_FALSE (fontCanDraw (mono, shin));
    EXPECT_EQ (differingPixels (drawn (withFontFallback (mono), shinAlone), drawn (mono, shinAlone)), 0);
}

TEST_F (FontFallback, TheSystemsOrderFindsHebrewForTheMonoFont)
{
    // Drops SetUp's order, so the answer now depends on the font setup of the machine that runs
    // the test.
    setFontFallbackOrderForTesting ({});
    const auto shinAlone = juce::String::charToString (shin);
    EXPECT_TRUE (fontCanDraw (mono, shin)) << "the system's fallback order for DejaVu Sans Mono has no DejaVu Sans";
    EXPECT_EQ (differingPixels (drawn (withFontFallback (mono), shinAlone), drawn (sans, shinAlone)), 0);
}
