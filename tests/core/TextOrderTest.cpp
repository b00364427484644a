// Text in the order and forms it shows: the bidirectional order of mixed
// right-to-left and left-to-right lines, Arabic letters joined, and whole
// texts made ready for the framework's left-to-right layout.
#include "core/text/SxArabicJoining.h"
#include "core/text/SxBidi.h"
#include "core/text/SxShownText.h"

#include <gtest/gtest.h>

namespace
{
// Cases are written with capitals for Hebrew letters (A is alef, B bet ...),
// so that they read in a test's source as the text reads logically.
juce::String hebrew (const juce::String& text)
{
    juce::String out;
    for (auto c : text)
        out += juce::String::charToString (c >= 'A' && c <= 'Z' ? (juce::juce_wchar) (0x05d0 + (c - 'A')) : c);
    return out;
}

juce::String codesOf (const juce::String& text)
{
    juce::String out;
    for (auto c : text)
        out << juce::String::toHexString ((int) c).toUpperCase() << " ";
    return out.trimEnd();
}

// One line through the bidirectional algorithm, mirrored where it reads
// right to left.
juce::String lineInOrder (const juce::String& text)
{
    std::vector<juce::juce_wchar> codes;
    std::vector<SxBidiClass> types;
    for (auto c : text)
    {
        codes.push_back (c);
        types.push_back (bidiClassOf (c));
    }
    const int level = paragraphLevelOf (types);
    const auto levels = resolveBidiLevels (types, level, codes);
    juce::String out;
    for (int i : reorderBidiLine (types, levels, level, 0, (int) codes.size()))
        out += juce::String::charToString (levels[(size_t) i] % 2 == 1 ? bidiMirrorOf (codes[(size_t) i]) : codes[(size_t) i]);
    return out;
}

juce::String fromCodes (std::initializer_list<juce::juce_wchar> codes)
{
    juce::String out;
    for (auto c : codes)
        out += juce::String::charToString (c);
    return out;
}
} // namespace

TEST (BidiOrder, LinesShowInTheirReadingOrder)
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
        { "abc!", "abc!" },
        { "ABC (def)", "(def) CBA" },                  // brackets mirrored where they read right to left
        { "ABC (def) 12", "12 (def) CBA" },            // a pair of brackets takes its text's side
        { "abc (DEF) ghi", "abc (FED) ghi" },
        { "ABC [de(f] GH)", "(HG [de(f] CBA" },        // a bracket that closes no pair is a neutral
        { "ABC\tDEF", "FED\tCBA" },                    // a tab keeps the line's direction
        { "12 ABC", "CBA 12" },                        // the first letter decides, not the digits
        { "", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.logical);
        EXPECT_EQ (codesOf (lineInOrder (hebrew (c.logical))), codesOf (hebrew (c.shown)));
    }
}

TEST (BidiOrder, MarksStayAfterTheirLettersAndArabicDigitsReadLeftToRight)
{
    // Alef with qamats, then bet: the mark follows its letter in the drawn
    // order too (drawn at the letter's end, over it).
    EXPECT_EQ (codesOf (lineInOrder (fromCodes ({ 0x05d0, 0x05b8, 0x05d1 }))), codesOf (fromCodes ({ 0x05d1, 0x05d0, 0x05b8 })));
    // Meem, a space, Arabic-Indic one and two: the number reads 12.
    EXPECT_EQ (codesOf (lineInOrder (fromCodes ({ 0x0645, ' ', 0x0661, 0x0662 }))),
               codesOf (fromCodes ({ 0x0661, 0x0662, ' ', 0x0645 })));
    // European digits after an Arabic letter read the same way.
    EXPECT_EQ (codesOf (lineInOrder (fromCodes ({ 0x0645, ' ', '1', '2' }))), codesOf (fromCodes ({ '1', '2', ' ', 0x0645 })));
}

TEST (BidiOrder, TypesOfCharacters)
{
    EXPECT_EQ (bidiClassOf ('a'), SxBidiClass::L);
    EXPECT_EQ (bidiClassOf (0x4f60), SxBidiClass::L); // a Chinese letter
    EXPECT_EQ (bidiClassOf (0x05e9), SxBidiClass::R);
    EXPECT_EQ (bidiClassOf (0x0645), SxBidiClass::AL);
    EXPECT_EQ (bidiClassOf (0xfefb), SxBidiClass::AL); // a presentation form
    EXPECT_EQ (bidiClassOf (0x05ff), SxBidiClass::R);  // unassigned in the Hebrew block
    EXPECT_EQ (bidiClassOf (0x0661), SxBidiClass::AN);
    EXPECT_EQ (bidiClassOf ('7'), SxBidiClass::EN);
    EXPECT_EQ (bidiClassOf (0x064e), SxBidiClass::NSM);
    EXPECT_EQ (bidiClassOf (0x200d), SxBidiClass::BN);
    EXPECT_EQ (bidiClassOf (0x202e), SxBidiClass::BN); // an override counts as ignorable
    EXPECT_EQ (bidiClassOf (' '), SxBidiClass::WS);
    EXPECT_EQ (bidiClassOf (0x10ffff), SxBidiClass::BN);
    EXPECT_EQ (bidiClassOf (0x1f600), SxBidiClass::ON);
    EXPECT_TRUE (hasRightToLeftLetters (hebrew ("abc D")));
    EXPECT_FALSE (hasRightToLeftLetters (juce::CharPointer_UTF8 ("abc 123 \xe4\xbd\xa0")));
}

TEST (ArabicJoining, LettersTakeTheFormsTheirNeighboursGiveThem)
{
    struct Case { const char* what; std::vector<juce::juce_wchar> text, shown; };
    const Case cases[] = {
        { "beh yeh teh: initial, medial, final", { 0x0628, 0x064a, 0x062a }, { 0xfe91, 0xfef4, 0xfe96 } },
        { "salam: the lam-alef ligature joined to the seen", { 0x0633, 0x0644, 0x0627, 0x0645 }, { 0xfeb3, 0xfefc, 0xfee1 } },
        { "marhaba: reh joins only the letter before it", { 0x0645, 0x0631, 0x062d, 0x0628, 0x0627 },
          { 0xfee3, 0xfeae, 0xfea3, 0xfe92, 0xfe8e } },
        { "a mark between letters is passed over", { 0x0628, 0x064e, 0x062a }, { 0xfe91, 0x064e, 0xfe96 } },
        { "a non-joiner keeps letters apart", { 0x0628, 0x200c, 0x062a }, { 0xfe8f, 0x200c, 0xfe95 } },
        { "a tatweel joins", { 0x0628, 0x0640 }, { 0xfe91, 0x0640 } },
        { "lam-alef alone", { 0x0644, 0x0627 }, { 0xfefb } },
        { "hamza joins nothing", { 0x0628, 0x0621, 0x0628 }, { 0xfe8f, 0xfe80, 0xfe8f } },
        { "Persian peh and yeh", { 0x067e, 0x06cc }, { 0xfb58, 0xfbfd } },
        { "Latin stays", { 'a', 'b' }, { 'a', 'b' } },
        { "Hebrew stays", { 0x05e9, 0x05dc }, { 0x05e9, 0x05dc } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::String text;
        for (auto code : c.text)
            text += juce::String::charToString (code);
        const auto shaped = joinArabicLetters (text, {});
        std::vector<juce::juce_wchar> codes;
        for (const auto& s : shaped)
            codes.push_back (s.code);
        EXPECT_EQ (codes, c.shown);
    }
}

TEST (ArabicJoining, TheLigatureStandsForBothLettersAndFormsNoFontHasAreNotUsed)
{
    const auto salam = fromCodes ({ 0x0633, 0x0644, 0x0627, 0x0645 });
    const auto shaped = joinArabicLetters (salam, {});
    ASSERT_EQ (shaped.size(), 3u);
    EXPECT_EQ (shaped[1].source, 1);
    EXPECT_EQ (shaped[1].length, 2);
    EXPECT_EQ (shaped[2].source, 3);

    // No font has the presentation forms: the letters stay as they are.
    const auto unjoined = joinArabicLetters (salam, [] (juce::juce_wchar c) { return c < 0xfb50; });
    std::vector<juce::juce_wchar> codes;
    for (const auto& s : unjoined)
        codes.push_back (s.code);
    EXPECT_EQ (codes, (std::vector<juce::juce_wchar> { 0x0633, 0x0644, 0x0627, 0x0645 }));
}

//==============================================================================
class ShownText : public ::testing::Test
{
protected:
    const juce::Font font { "DejaVu Sans", 20.0f, juce::Font::plain };

    // A width that holds one three-letter word and the space after it, not
    // the first letter of the next.
    float withinOneWord() const { return font.getStringWidthFloat (hebrew ("ABC ")) + 2.0f; }
};

TEST_F (ShownText, TextWithoutRightToLeftLettersIsLeftAsItIs)
{
    for (const auto& text : { juce::String ("Torn\r\nText "), juce::String (juce::CharPointer_UTF8 ("\xe4\xbd\xa0\xe5\xa5\xbd ok")) })
    {
        EXPECT_EQ (textAsShown (text, font), text);
        EXPECT_EQ (textAsShown (text, font, 10.0f), text);
    }
}

TEST_F (ShownText, LinesReadRightToLeftWithArabicJoined)
{
    struct Case { const char* what; juce::String text, shown; };
    const Case cases[] = {
        { "Hebrew words", hebrew ("ABC DEF"), hebrew ("FED CBA") },
        { "each line on its own, the line breaks kept", hebrew ("AB\r\ncd EF\n"), hebrew ("BA\r\ncd FE\n") },
        { "marhaba bil-alam",
          fromCodes ({ 0x0645, 0x0631, 0x062d, 0x0628, 0x0627, ' ', 0x0628, 0x0627, 0x0644, 0x0639, 0x0627, 0x0644, 0x0645 }),
          fromCodes ({ 0xfee2, 0xfedf, 0xfe8e, 0xfecc, 0xfedf, 0xfe8e, 0xfe91, ' ', 0xfe8e, 0xfe92, 0xfea3, 0xfeae, 0xfee3 }) },
        { "direction marks and joiners draw nothing", hebrew ("A") + fromCodes ({ 0x200f, 0x200d }) + hebrew ("B"), hebrew ("BA") },
        { "white space at a line's end stays at its end", hebrew ("AB  "), hebrew ("BA  ") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (codesOf (textAsShown (c.text, font)), codesOf (c.shown));
    }
}

TEST_F (ShownText, AParagraphTooWideIsBrokenBeforeItIsOrdered)
{
    // Room for one word a line: each line reads right to left on its own,
    // the first word on the first line.
    const auto text = hebrew ("ABC DEF GHI");
    const float width = withinOneWord();
    EXPECT_EQ (codesOf (textAsShown (text, font, width)), codesOf (hebrew ("CBA \nFED \nIHG")));
    // Room for all: one line.
    EXPECT_EQ (codesOf (textAsShown (text, font, 1000.0f)), codesOf (hebrew ("IHG FED CBA")));
}
