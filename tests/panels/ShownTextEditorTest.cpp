// The text box that shows text as it reads: Hebrew and Arabic right to left
// and flush left as the canvas draws them, Hindi shaped, the caret, the
// selection and the mouse where the clusters show, and Latin text left to
// the framework's own editor.
#include "panels/text/ShownTextEditor.h"

#include "core/text/SxFontFallback.h"
#include "tests/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
juce::String fromCodes (std::initializer_list<juce::juce_wchar> codes)
{
    juce::String out;
    for (auto c : codes)
        out += juce::String::charToString (c);
    return out;
}

const juce::juce_wchar shin = 0x05e9, vav = 0x05d5;

struct Box
{
    Box()
    {
        for (auto* e : { static_cast<juce::TextEditor*> (&editor), &plain })
        {
            e->setMultiLine (true, true);
            e->setFont (withFontFallback (juce::Font ("DejaVu Sans", 32.0f, juce::Font::plain)));
            e->setBounds (0, 0, 300, 90);
        }
    }

    // The columns of the picture with ink of the text's colour, as runs
    // (first column, width), left to right.
    static std::vector<std::pair<int, int>> inkRuns (const juce::Image& picture, juce::Colour background)
    {
        std::vector<std::pair<int, int>> runs;
        bool inRun = false;
        for (int x = 4; x < picture.getWidth() - 4; ++x)
        {
            bool ink = false;
            for (int y = 4; y < 40 && ! ink; ++y)
                ink = picture.getPixelAt (x, y).getBrightness() + 0.3f < background.getBrightness()
                      || picture.getPixelAt (x, y).getBrightness() > background.getBrightness() + 0.3f;
            if (ink && ! inRun)
                runs.push_back ({ x, 0 });
            if (ink)
                ++runs.back().second;
            inRun = ink;
        }
        return runs;
    }

    juce::Image picture() { return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f); }

    ShownTextEditor editor { "box" };
    juce::TextEditor plain { "plain" };
};
} // namespace

TEST (ShownTextEditor, LatinTextIsTheFrameworksOwn)
{
    Box b;
    b.editor.setText ("Hello world");
    b.plain.setText ("Hello world");
    EXPECT_FALSE (b.editor.showsTextInReadingOrder());
    for (int i : { 0, 3, 11 })
        EXPECT_EQ (b.editor.getCaretRectangleForCharIndex (i), b.plain.getCaretRectangleForCharIndex (i));
    EXPECT_EQ (b.editor.getCharIndexForPoint ({ 40, 20 }), b.plain.getCharIndexForPoint ({ 40, 20 }));
}

TEST (ShownTextEditor, HebrewShowsRightToLeftFlushLeft)
{
    Box b;
    // Shin then vav: the shin (wide) shows right of the vav (narrow), both at
    // the box's left, where the canvas puts a line of a text aligned left.
    b.editor.setText (fromCodes ({ shin, vav }));
    ASSERT_TRUE (b.editor.showsTextInReadingOrder());
    const auto background = b.editor.findColour (juce::TextEditor::backgroundColourId);
    const auto runs = Box::inkRuns (b.picture(), background);
    ASSERT_EQ (runs.size(), 2u) << "the letters do not show, or show twice";
    EXPECT_LT (runs[0].second * 2, runs[1].second) << "the first letter is not the one on the right";
    EXPECT_LT (runs[0].first, 20) << "the line does not start at the left";

    // The caret before the first letter is at its right; at the end, left
    // of the last.
    const auto start = b.editor.getCaretRectangleForCharIndex (0), end = b.editor.getCaretRectangleForCharIndex (2);
    EXPECT_NEAR (start.getX(), runs[1].first + runs[1].second, 4);
    EXPECT_NEAR (end.getX(), runs[0].first, 4);

    // The mouse at the shin's right side is before it; at the vav's left
    // side, after it (the text's end).
    EXPECT_EQ (b.editor.getCharIndexForPoint ({ runs[1].first + runs[1].second - 2, 20 }), 0);
    EXPECT_EQ (b.editor.getCharIndexForPoint ({ runs[0].first + 1, 20 }), 2);
    EXPECT_EQ (b.editor.getCharIndexForPoint ({ 1, 20 }), 2);
    EXPECT_EQ (b.editor.getCharIndexForPoint ({ 280, 20 }), 0);

    // The selection of the first letter covers the shin.
    const auto selected = b.editor.getTextBounds ({ 0, 1 }).getBounds();
    EXPECT_NEAR (selected.getX(), runs[1].first, 4);
    EXPECT_NEAR (selected.getRight(), runs[1].first + runs[1].second, 4);
}

TEST (ShownTextEditor, EveryLineOfARightToLeftParagraphIsFlushLeft)
{
    Box b;
    // Four words of four letters: the box holds two of them a line.
    b.editor.setBounds (0, 0, 200, 120);
    juce::String text;
    for (int word = 0; word < 4; ++word)
    {
        for (int letter = 0; letter < 4; ++letter)
            text += juce::String::charToString (0x05d0 + word * 4 + letter);
        if (word < 3)
            text += " ";
    }
    b.editor.setText (text);
    ASSERT_TRUE (b.editor.showsTextInReadingOrder());
    const auto firstLine = b.editor.getCaretRectangleForCharIndex (0);
    const auto end = b.editor.getCaretRectangleForCharIndex (text.length());
    ASSERT_GT (end.getY(), firstLine.getY()) << "the paragraph does not wrap";
    // The first character of the last line (the framework's own line break).
    int lastLineStart = text.length();
    while (lastLineStart > 0 && b.editor.getCaretRectangleForCharIndex (lastLineStart - 1).getY() == end.getY())
        --lastLineStart;
    const auto lastLine = b.editor.getCaretRectangleForCharIndex (lastLineStart);
    EXPECT_EQ (lastLine.getY(), end.getY());
    // Each line's letters end at the left edge: the text's end, and the
    // first line's last letter (before the second line's start).
    EXPECT_LT (end.getX(), 20) << "the last line does not end at the left";
    EXPECT_LT (b.editor.getCaretRectangleForCharIndex (lastLineStart - 2).getX(), 40);
    EXPECT_GT (firstLine.getX(), 60) << "the first line does not run leftwards";
    EXPECT_LT (end.getX(), lastLine.getX() - 50) << "the last line does not run leftwards";
}

TEST (ShownTextEditor, ClicksAndArrowsMoveTheCaretWhereTheLettersShow)
{
    Box b;
    b.editor.setText (fromCodes ({ shin, vav, shin, vav }));
    ASSERT_TRUE (b.editor.showsTextInReadingOrder());

    // A click at the text's left end puts the caret at the text's end.
    b.editor.mouseDown (lumetra::test::makeMouseEvent (b.editor, { 1.0f, 20.0f }, 0, { 1.0f, 20.0f }));
    b.editor.mouseUp (lumetra::test::makeMouseEvent (b.editor, { 1.0f, 20.0f }, 10, { 1.0f, 20.0f }));
    EXPECT_EQ (b.editor.getCaretPosition(), 4);

    // A click at the right edge of the text puts it at the start.
    const auto startPlace = b.editor.getCaretRectangleForCharIndex (0).getX() - 2.0f;
    b.editor.mouseDown (lumetra::test::makeMouseEvent (b.editor, { startPlace, 20.0f }, 500, { startPlace, 20.0f }));
    b.editor.mouseUp (lumetra::test::makeMouseEvent (b.editor, { startPlace, 20.0f }, 510, { startPlace, 20.0f }));
    EXPECT_EQ (b.editor.getCaretPosition(), 0);

    // The left arrow moves it on towards the text's end, the right arrow back.
    b.editor.keyPressed (juce::KeyPress (juce::KeyPress::leftKey));
    EXPECT_EQ (b.editor.getCaretPosition(), 1);
    b.editor.keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
    EXPECT_EQ (b.editor.getCaretPosition(), 0);
}

TEST (ShownTextEditor, TheCaretMovesAClusterAtATime)
{
    Box b;
    // Ka with the vowel sign i, ta with aa, ba: three clusters, the vowel
    // sign i drawn before its consonant.
    b.editor.setText (fromCodes ({ 0x0915, 0x093f, 0x0924, 0x093e, 0x092c }));
    ASSERT_TRUE (b.editor.showsTextInReadingOrder());
    b.editor.setCaretPosition (0);
    std::vector<int> steps;
    for (int i = 0; i < 3; ++i)
    {
        b.editor.keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
        steps.push_back (b.editor.getCaretPosition());
    }
    EXPECT_EQ (steps, (std::vector<int> { 2, 4, 5 }));
    b.editor.keyPressed (juce::KeyPress (juce::KeyPress::leftKey));
    EXPECT_EQ (b.editor.getCaretPosition(), 4);
    b.editor.keyPressed (juce::KeyPress (juce::KeyPress::leftKey));
    EXPECT_EQ (b.editor.getCaretPosition(), 2);

    // No click puts the caret inside a cluster, and the caret's places rise
    // from left to right.
    int last = -1;
    for (int x = 0; x < 200; x += 3)
    {
        const int index = b.editor.getCharIndexForPoint ({ x, 20 });
        EXPECT_TRUE (index == 0 || index == 2 || index == 4 || index == 5) << x << ": " << index;
        EXPECT_GE (index, last);
        last = index;
    }
    EXPECT_LT (b.editor.getCaretRectangleForCharIndex (0).getX(), b.editor.getCaretRectangleForCharIndex (2).getX());
}

TEST (ShownTextEditor, BackToLatinTheFrameworkDrawsAgain)
{
    Box b;
    b.editor.setText (fromCodes ({ shin, vav }));
    b.picture();
    b.editor.setText ("Hello");
    b.plain.setText ("Hello");
    EXPECT_FALSE (b.editor.showsTextInReadingOrder());
    const auto ours = b.picture();
    const auto theirs = b.plain.createComponentSnapshot (b.plain.getLocalBounds(), true, 1.0f);
    int differing = 0;
    for (int y = 0; y < ours.getHeight(); ++y)
        for (int x = 0; x < ours.getWidth(); ++x)
            differing += ours.getPixelAt (x, y) != theirs.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0);
}
