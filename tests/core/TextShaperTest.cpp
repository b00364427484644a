// Text shaped and laid out: the glyphs and clusters of each script as
// HarfBuzz shapes the same text with the same font file, the fallback of a
// cluster to a font that has it, letters no font has, the order of mixed
// lines, and Latin laid out exactly as the framework lays it out.
#include "core/text/SxTextShaper.h"
#include "platform/FontFallback.h"

#include <fribidi.h>
#include <hb.h>

#include <gtest/gtest.h>

namespace shapertest
{
juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

const char* const hindiText = "\xe0\xa4\x95\xe0\xa4\xbf\xe0\xa4\xa4\xe0\xa4\xbe\xe0\xa4\xac \xe0\xa4\xb9\xe0\xa4\xbf\xe0\xa4\xa8"
                          "\xe0\xa5\x8d\xe0\xa4\xa6\xe0\xa5\x80"; // "किताब हिन्दी"
const char* const arabicText = "\xd9\x84\xd8\xa7 \xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xd8\xa8\xd8\xa7\xd9\x84\xd8\xb9\xd8\xa7\xd9\x84\xd9\x85";
const char* const hebrewText = "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d"; // "שלום עולם"

struct ShownGlyph
{
    juce::String file;
    uint32_t glyph = 0;
    int cluster = 0;
    bool operator== (const ShownGlyph& o) const { return file == o.file && glyph == o.glyph && cluster == o.cluster; }
};

std::ostream& operator<< (std::ostream& out, const ShownGlyph& g)
{
    return out << juce::File (g.file).getFileName() << ":" << g.glyph << "@" << g.cluster;
}

// Our glyphs of a one-line text, left to right.
std::vector<ShownGlyph> ourGlyphs (const juce::String& text, const juce::Font& font)
{
    std::vector<ShownGlyph> out;
    const auto shaped = shapeText (text, font);
    for (const auto& line : showLines (shaped, 40.0f))
        for (const auto& piece : line.pieces)
            for (const auto& glyph : piece.cluster->glyphs)
            {
                const auto source = glyphSourceOf (font, glyph.number);
                out.push_back ({ source.file, source.glyph, piece.cluster->start });
            }
    return out;
}

// HarfBuzz's own shaping of the text with the file, in the order it shows
// (a text of one script and one direction).
std::vector<ShownGlyph> harfBuzzGlyphs (const juce::String& text, const juce::String& file)
{
    std::vector<uint32_t> codes;
    for (auto c : text)
        codes.push_back ((uint32_t) c);
    hb_blob_t* blob = hb_blob_create_from_file (file.toRawUTF8());
    hb_face_t* face = hb_face_create (blob, 0);
    hb_font_t* font = hb_font_create (face);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf32 (buffer, codes.data(), (int) codes.size(), 0, -1);
    hb_buffer_guess_segment_properties (buffer);
    hb_shape (font, buffer, nullptr, 0);
    unsigned int count = 0;
    const auto* infos = hb_buffer_get_glyph_infos (buffer, &count);
    std::vector<ShownGlyph> out;
    for (unsigned int i = 0; i < count; ++i)
        out.push_back ({ file, infos[i].codepoint, (int) infos[i].cluster });
    hb_buffer_destroy (buffer);
    hb_font_destroy (font);
    hb_face_destroy (face);
    hb_blob_destroy (blob);
    return out;
}
// Cases are written with capitals for Hebrew letters (A is alef, B bet ...),
// so that they read in a test's source as the text reads logically.
juce::String hebrewOf (const juce::String& text)
{
    juce::String out;
    for (auto c : text)
        out += juce::String::charToString (c >= 'A' && c <= 'Z' ? (juce::juce_wchar) (0x05d0 + (c - 'A')) : c);
    return out;
}

// The characters of a one-line text in the order they show, a bracket
// where it reads right to left as its mirror image.
juce::String shownCharacters (const juce::String& text)
{
    const juce::Font sans ("DejaVu Sans", 40.0f, juce::Font::plain);
    const auto shaped = shapeText (text, sans);
    juce::String out;
    for (const auto& line : showLines (shaped, 40.0f))
        for (const auto& piece : line.pieces)
            for (int i = piece.cluster->start; i < piece.cluster->end; ++i)
            {
                FriBidiChar c = (FriBidiChar) text[i];
                if ((piece.cluster->level & 1) != 0)
                    fribidi_get_mirror_char (c, &c);
                out += juce::String::charToString ((juce::juce_wchar) c);
            }
    return out;
}
} // namespace shapertest

using namespace shapertest;

TEST (TextShaper, EachScriptShapesAsHarfBuzzShapesItsFont)
{
    struct Case { const char* family; const char* text; };
    const Case cases[] = {
        { "Lohit Devanagari", hindiText },
        { "DejaVu Sans", arabicText },
        { "DejaVu Sans", hebrewText },
        { "DejaVu Sans", "Torn Text, AV office" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.family);
        const auto file = lumetra::platform::findFontFile (c.family, {});
        ASSERT_TRUE (juce::File (file.path).existsAsFile()) << c.family << " is not installed";
        const juce::Font font (c.family, 40.0f, juce::Font::plain);
        const auto text = utf8 (c.text);
        EXPECT_EQ (ourGlyphs (text, font), harfBuzzGlyphs (text, file.path)) << text;
    }
}

TEST (TextShaper, HindiReordersAndJoinsIntoClusters)
{
    // In a font without Devanagari, the letters come from the font the
    // system falls back on, a cluster at a time.
    const juce::Font mono ("DejaVu Sans Mono", 40.0f, juce::Font::plain);
    const auto shaped = shapeText (utf8 (hindiText), mono);
    ASSERT_EQ (shaped.paragraphs.size(), 1u);
    EXPECT_TRUE (shaped.missing.isEmpty());
    std::vector<std::pair<int, int>> clusters;
    for (const auto& c : shaped.paragraphs[0].clusters)
        clusters.push_back ({ c.start, c.end });
    // कि ता ब _ हि न् दी: the vowel signs are each one cluster with their
    // consonants, and so is the virama with its (half) consonant.
    const std::vector<std::pair<int, int>> expected { { 0, 2 }, { 2, 4 }, { 4, 5 }, { 5, 6 }, { 6, 8 }, { 8, 10 }, { 10, 12 } };
    EXPECT_EQ (clusters, expected);
    const auto first = shaped.paragraphs[0].clusters[0];
    ASSERT_EQ (first.glyphs.size(), 2u);
    EXPECT_EQ (glyphSourceOf (mono, first.glyphs[0].number).file,
               lumetra::platform::findFontFile ("Lohit Devanagari", {}).path);
    // The vowel sign shows before its consonant: not the consonant's glyph first.
    EXPECT_EQ (ourGlyphs (utf8 (hindiText), mono).front().glyph,
               harfBuzzGlyphs (utf8 (hindiText), lumetra::platform::findFontFile ("Lohit Devanagari", {}).path).front().glyph);
}

TEST (TextShaper, LettersNoFontHasShowTheMissingGlyphAndAreNamed)
{
    const juce::Font sans ("DejaVu Sans", 40.0f, juce::Font::plain);
    // Old Hungarian: no font of the system has it.
    const auto text = juce::String ("a") + juce::String::charToString (0x10c80) + juce::String::charToString (0x10c80) + "b";
    const auto shaped = shapeText (text, sans);
    ASSERT_EQ (shaped.missing.size(), 1);
    EXPECT_EQ (shaped.missing[0], (juce::juce_wchar) 0x10c80);
    const auto glyphs = ourGlyphs (text, sans);
    ASSERT_EQ (glyphs.size(), 4u);
    EXPECT_EQ (glyphs[1].glyph, 0u); // the font's own missing-glyph box
    EXPECT_EQ (glyphs[1].file, lumetra::platform::findFontFile ("DejaVu Sans", {}).path);
    juce::Path box;
    EXPECT_TRUE (shapedFontFor (sans).getTypefacePtr()->getOutlineForGlyph (0, box));
    EXPECT_FALSE (box.isEmpty());
    EXPECT_GT (shaped.paragraphs[0].clusters[1].advance, 0.0f);

    // A font whose own box draws nothing shows the first fallback font's.
    for (const char* family : { "DejaVu Sans Mono", "Nimbus Mono PS" })
    {
        const juce::Font font (family, 40.0f, juce::Font::plain);
        const auto boxed = shapeText (text, font);
        ASSERT_EQ (boxed.paragraphs[0].clusters.size(), 4u);
        const int number = boxed.paragraphs[0].clusters[1].glyphs.at (0).number;
        EXPECT_EQ (glyphSourceOf (font, number).glyph, 0u) << family;
        juce::Path outline;
        shapedFontFor (font).getTypefacePtr()->getOutlineForGlyph (number, outline);
        EXPECT_FALSE (outline.isEmpty()) << family << ": the missing letter draws nothing";
    }
}

TEST (TextShaper, MixedLinesShowInReadingOrder)
{
    const juce::Font sans ("DejaVu Sans", 40.0f, juce::Font::plain);
    struct Case { const char* text; bool rightToLeft; std::vector<int> firsts; };
    // Cluster starts left to right.
    const Case cases[] = {
        // "ab שלום cd": the Hebrew word reversed in place.
        { "ab \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d cd", false, { 0, 1, 2, 6, 5, 4, 3, 7, 8, 9 } },
        // "שלום ab 12": a right-to-left paragraph, the Latin and the digits
        // in their own order at its left.
        { "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d ab 12", true, { 5, 6, 7, 8, 9, 4, 3, 2, 1, 0 } },
    };
    for (const auto& c : cases)
    {
        const auto shaped = shapeText (utf8 (c.text), sans);
        const auto lines = showLines (shaped, 40.0f);
        ASSERT_EQ (lines.size(), 1u);
        EXPECT_EQ (lines[0].rightToLeft, c.rightToLeft);
        std::vector<int> firsts;
        for (const auto& piece : lines[0].pieces)
            firsts.push_back (piece.cluster->start);
        EXPECT_EQ (firsts, c.firsts) << c.text;
    }

    // Flush left puts a right-to-left line at the left too.
    const auto shaped = shapeText (utf8 (hebrewText), sans);
    const auto lines = showLines (shaped, 40.0f);
    const auto glyphs = arrangeLines (shaped, lines, sans, 40.0f, 10.0f, 50.0f, 1000.0f, juce::Justification::left, 0.0f);
    EXPECT_NEAR (glyphs.getBoundingBox (0, -1, true).getX(), 10.0f, 0.01f);
    const auto right = arrangeLines (shaped, lines, sans, 40.0f, 10.0f, 50.0f, 1000.0f, juce::Justification::right, 0.0f);
    EXPECT_NEAR (right.getBoundingBox (0, -1, false).getRight(), 1010.0f, 0.01f);
}

TEST (TextShaper, LatinLaysOutAsTheFrameworkLaysItOut)
{
    // The glyphs' places and widths of a Latin text are the framework's
    // own, lines broken and aligned alike: stored documents draw as
    // before.
    const juce::Font sans ("DejaVu Sans", 1.0f, juce::Font::plain);
    const juce::String text ("Torn Text, AVAST ye\nWent Shopping Today\n\nBack In A Bit");
    for (const float height : { 17.0f, 123.5f, 400.0f })
        for (const float width : { 0.0f, 300.0f, 900.0f })
            for (const int justification : { juce::Justification::left, juce::Justification::centred, juce::Justification::right })
            {
                SCOPED_TRACE (juce::String (height) + " " + juce::String (width) + " " + juce::String (justification));
                const float maxWidth = width > 0.0f ? width : 500000.0f;
                juce::GlyphArrangement theirs;
                theirs.addJustifiedText (sans.withHeight (height), text, 7.25f, 30.0f, maxWidth, justification, 3.0f);
                const auto shaped = shapeText (text, sans);
                auto ours = arrangeLines (shaped, showLines (shaped, height, width), sans, height, 7.25f, 30.0f,
                                                maxWidth, justification, 3.0f);
                ASSERT_EQ (ours.getNumGlyphs(), theirs.getNumGlyphs());
                for (int i = 0; i < ours.getNumGlyphs(); ++i)
                {
                    const auto& a = ours.getGlyph (i);
                    const auto& b = theirs.getGlyph (i);
                    ASSERT_EQ (a.getCharacter(), b.getCharacter()) << i;
                    ASSERT_EQ (a.getLeft(), b.getLeft()) << i;
                    ASSERT_EQ (a.getRight(), b.getRight()) << i;
                    ASSERT_EQ (a.getBaselineY(), b.getBaselineY()) << i;
                    ASSERT_EQ (a.isWhitespace(), b.isWhitespace()) << i;
                }
                EXPECT_EQ (ours.getBoundingBox (0, -1, true), theirs.getBoundingBox (0, -1, true));
            }

    // And their outlines are the framework's.
    const auto shaped = shapeText ("Tg", sans);
    juce::Path ours, theirs;
    shapedFontFor (sans).getTypefacePtr()->getOutlineForGlyph (shaped.paragraphs[0].clusters[1].glyphs[0].number, ours);
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    sans.getGlyphPositions ("g", glyphs, offsets);
    sans.getTypefacePtr()->getOutlineForGlyph (glyphs[0], theirs);
    EXPECT_EQ (ours, theirs);
}

TEST (TextShaper, LinesShowInTheirReadingOrder)
{
    struct Case { const char* logical; const char* shown; };
    const Case cases[] = {
        { "ABC", "CBA" },
        { "ABC DEF", "FED CBA" },
        { "abc DEF ghi", "abc FED ghi" },              // a Hebrew word inside a Latin line
        { "ABC def GHI", "IHG def CBA" },              // a Latin word inside a Hebrew line
        { "ABC 123", "123 CBA" },                      // numbers read left to right
        { "ABC 1,234.5 DEF", "FED 1,234.5 CBA" },      // separators inside a number belong to it
        { "abc DEF 123", "abc 123 FED" },              // a number after Hebrew in a Latin line
        { "ABC!", "!CBA" },                            // punctuation at the end of a Hebrew line
        { "ABC (def)", "(def) CBA" },                  // brackets mirrored where they read right to left
        { "ABC (def) 12", "12 (def) CBA" },            // a pair of brackets takes its text's side
        { "abc (DEF) ghi", "abc (FED) ghi" },
        { "ABC\tDEF", "FED\tCBA" },                    // a tab keeps the line's direction
        { "12 ABC", "CBA 12" },                        // the first letter decides, not the digits
        { "AB  ", "  BA" },                            // white space at the end shows where the line ends
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.logical);
        EXPECT_EQ (shownCharacters (hebrewOf (c.logical)), hebrewOf (c.shown));
    }
    // Meem, a space, Arabic-Indic one and two: the number reads 12.
    const auto arabicNumber = juce::String::charToString (0x0645) + " " + juce::String::charToString (0x0661)
                              + juce::String::charToString (0x0662);
    EXPECT_EQ (shownCharacters (arabicNumber), arabicNumber.substring (2) + " " + arabicNumber.substring (0, 1));
}

TEST (TextShaper, AFamilyWithType1FilesBesideItsOpenTypeOnesShapesFromTheOpenTypeOnes)
{
    // Nimbus Mono PS comes as Type 1 and as OpenType files: its Latin and
    // its spaces are its own, from the OpenType file.
    const juce::Font font ("Nimbus Mono PS", 40.0f, juce::Font::plain);
    const auto shaped = shapeText ("a b", font);
    ASSERT_EQ (shaped.paragraphs.at (0).clusters.size(), 3u);
    for (const auto& cluster : shaped.paragraphs[0].clusters)
    {
        ASSERT_EQ (cluster.glyphs.size(), 1u);
        EXPECT_FLOAT_EQ (cluster.advance, shaped.paragraphs[0].clusters[0].advance) << "a monospaced font";
        const auto file = glyphSourceOf (font, cluster.glyphs[0].number).file;
        EXPECT_TRUE (file.containsIgnoreCase ("NimbusMono") && file.endsWithIgnoreCase (".otf")) << file;
    }
}
