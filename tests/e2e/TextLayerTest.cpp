// A new Text layer shows its text: whatever font it draws at random can draw
// the letters, and a line too long for its box is drawn small rather than
// not at all. Judged by the pictures the user saves: the one with the text
// layer differs from the one before it wherever the letters and their paper
// are.

#include "tests/e2e/support/DocumentSteps.h"

namespace lumetra::e2e
{
namespace
{
// The URW fonts as the program takes them where their package is installed:
// its Type 1 files (their folder sorts before the OpenType one).
const char* const urwFontFolder = "/usr/share/fonts/X11/Type1";
const char* const dejaVuFolder = "/usr/share/fonts/truetype/dejavu";

// A folder of fonts the user has installed, of the test's own: copies of
// the named font files.
juce::File installFonts (const ProgramUser& user, const juce::File& from, const juce::StringArray& files)
{
    const auto folder = user.dataFolder().getChildFile ("fonts");
    folder.createDirectory();
    for (const auto& name : files)
    {
        const auto font = from.getChildFile (name);
        if (! font.existsAsFile())
            ADD_FAILURE() << font.getFullPathName() << " is missing (tools/dev installs the fonts)";
        font.copyFileTo (folder.getChildFile (name));
    }
    return folder;
}

// The program with a photo, under a user whose only fonts are in `fonts`
// (the framework reads the fonts of the folders JUCE_FONT_PATH names).
std::unique_ptr<ProgramRun> startWithFonts (ProgramUser& user, const juce::File& photo, const juce::File& fonts)
{
    juce::StringPairArray variables;
    variables.set ("JUCE_FONT_PATH", fonts.getFullPathName());
    return startAndTakeTheWindow (user, { photo.getFullPathName() }, variables);
}

// Pixels that differ by more than a little between the pictures: where a
// text layer shows.
int pixelsShowingText (const juce::File& before, const juce::File& after)
{
    return countDifferentPixels (readPicture (before), readPicture (after), 24);
}

// The letters of a new Text layer with its paper cover a few thousand pixels
// of a 640 x 480 document at least.
constexpr int textShows = 3000;

TEST (TextLayerShows, ANewTextLayerDrawsItsTextWhenMostFontsAreSymbolFonts)
{
    // The user's fonts: two symbol fonts and one script font. The layer
    // draws its font at random from the list (the framework's default font
    // among them, which here has no font file to draw with); whatever it
    // draws, only the script font can draw its text.
    ProgramUser user;
    ASSERT_TRUE (user.isReady());
    const auto fonts = installFonts (user, juce::File (urwFontFolder),
                                     { "D050000L.pfb", "StandardSymbolsPS.pfb", "Z003-MediumItalic.pfb" });
    const auto photo = writePhoto (user.pictures().getChildFile ("photo.png"), 640, 480);
    auto run = startWithFonts (user, photo, fonts);
    ASSERT_NE (run, nullptr);

    const auto before = user.pictures().getChildFile ("before.png");
    ASSERT_TRUE (savePicture (*run, before));

    ASSERT_TRUE (addLayer (*run, "Text"));
    run->keepScreenshot ("text-layer-added");
    const auto withText = user.pictures().getChildFile ("with-text.png");
    ASSERT_TRUE (savePicture (*run, withText));

    EXPECT_GT (pixelsShowingText (before, withText), textShows)
        << "the new Text layer shows nothing: its font draws none of its letters";
}

TEST (TextLayerShows, ALineTooLongForTheBoxIsDrawnAfterApplyText)
{
    // One text font: the layer's font draws the letters whatever is drawn.
    ProgramUser user;
    ASSERT_TRUE (user.isReady());
    const auto fonts = installFonts (user, juce::File (dejaVuFolder), { "DejaVuSans.ttf" });
    const auto photo = writePhoto (user.pictures().getChildFile ("photo.png"), 640, 480);
    auto run = startWithFonts (user, photo, fonts);
    ASSERT_NE (run, nullptr);
    auto& screen = user.screen();

    const auto before = user.pictures().getChildFile ("before.png");
    ASSERT_TRUE (savePicture (*run, before));
    ASSERT_TRUE (addLayer (*run, "Text"));

    // A line far too long for the box at any height the fitting tries (the
    // report had 741 characters; 240 take a third of the typing), in place
    // of the layer's phrase, then Apply Text.
    juce::String line;
    while (line.length() < 240)
        line << "Back in a bit, went shopping for bread and milk. ";
    line = line.substring (0, 240);
    ASSERT_TRUE (scrollIntoView (*run, screen, "ripTextItemApplyButton"));
    ASSERT_TRUE (run->clickNamed ("SxRipTextItemTextEditor", 30s));
    screen.key ("ctrl+a");
    screen.type (line);
    ASSERT_TRUE (run->waitForScreen ([&] (const ScreenMap& m) {
        const auto* editor = m.named ("SxRipTextItemTextEditor");
        return editor != nullptr && editor->text == line;
    }, 30s)) << "the text box did not take the typed line";
    ASSERT_TRUE (run->clickNamed ("ripTextItemApplyButton", 30s));
    ASSERT_TRUE (run->waitUntilIdle (60s));
    run->keepScreenshot ("long-line-applied");

    const auto applied = user.pictures().getChildFile ("long-line.png");
    ASSERT_TRUE (savePicture (*run, applied));
    EXPECT_GT (pixelsShowingText (before, applied), textShows)
        << "the applied line shows nothing: it fits at no height the fitting tries";
}
} // namespace
} // namespace lumetra::e2e
