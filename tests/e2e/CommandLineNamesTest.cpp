// The names on the command line of the program a user runs, at its start and
// at a second start: each argument is one file, blanks and all; several are
// taken as a drop of the same files is (a project among them opens as a
// project); a name that is not there, or that does not open, is said in
// words. A start whose names all fail keeps the start screen, and the preset
// strip's hover preview does not come over it.

#include "tests/e2e/support/UserSteps.h"

namespace lumetra::e2e
{
namespace
{
// The start with these names, once its window shows, the pointer resting
// on the window.
std::unique_ptr<ProgramRun> startNaming (ProgramUser& user, const juce::StringArray& names)
{
    auto run = user.start (names);
    const auto window = run->waitForMainWindow();
    if (! window)
    {
        tellHowItEnded (*run);
        return nullptr;
    }
    user.screen().moveTo (window->content.getCentre());
    return run;
}

// What the notice of that title says, once it shows; empty (and a failure)
// when it never does.
juce::String noticeSaying (ProgramRun& run, const juce::String& title)
{
    const auto map = run.waitForScreen ([&] (const ScreenMap& m) { return windowTitled (m, title) != nullptr; });
    if (! map)
    {
        ADD_FAILURE() << "no notice '" << title << "' showed";
        return {};
    }
    return textOf (*map, *windowTitled (*map, title));
}

bool rowsShow (ProgramRun& run, const juce::String& names)
{
    const auto shown = run.waitForScreen ([&] (const ScreenMap& m) { return layerRowNames (m) == names; });
    if (! shown)
        ADD_FAILURE() << "the layers panel never showed " << names;
    return shown.has_value();
}

TEST (CommandLineNames, SeveralNamesComeInAsOneDropAndWhatDoesNotOpenIsSaidInWords)
{
    ProgramUser user;
    ASSERT_TRUE (user.isReady());
    const auto first = writePhoto (user.pictures().getChildFile ("first.jpg"), 320, 240);
    const auto second = writePhoto (user.pictures().getChildFile ("my second.png"), 160, 120);

    // Two names at the start: the first starts the document, the second (a
    // name with a blank) comes in on it.
    auto run = startNaming (user, { first.getFullPathName(), second.getFullPathName() });
    ASSERT_TRUE (run);
    Hand hand (user, *run);
    ASSERT_TRUE (rowsShow (*run, "my second | Background"));
    ASSERT_TRUE (run->waitUntilIdle());
    ASSERT_TRUE (run->waitUntilIdle());

    // A second start naming a file that is not there.
    const auto missing = user.pictures().getChildFile ("missing.jpg");
    ASSERT_EQ (user.handOver ({ missing.getFullPathName() }), 0);
    const auto notFound = noticeSaying (*run, "Photo Not Opened");
    EXPECT_TRUE (notFound.contains (missing.getFullPathName() + ": not found")) << notFound;
    ASSERT_TRUE (answer (hand, "Photo Not Opened", "OK"));
    ASSERT_TRUE (run->waitUntilIdle());

    // The document as a project; then a change that is not saved.
    const auto project = user.home().getChildFile ("Documents").getChildFile ("names.qrp");
    ASSERT_TRUE (project.getParentDirectory().createDirectory());
    ASSERT_TRUE (saveProject (hand, project));
    const auto third = writePhoto (user.pictures().getChildFile ("third.png"), 120, 90);
    ASSERT_EQ (user.handOver ({ third.getFullPathName() }), 0);
    ASSERT_TRUE (rowsShow (*run, "third | my second | Background"));
    ASSERT_TRUE (run->waitUntilIdle());

    // A second start naming a file that is no picture and the project: the
    // project opens in place of the document (after the question about the
    // change), and the other file is said not to open.
    const auto notPicture = user.pictures().getChildFile ("notpic.jpg");
    ASSERT_TRUE (notPicture.replaceWithText ("not a picture\n"));
    ASSERT_EQ (user.handOver ({ notPicture.getFullPathName(), project.getFullPathName() }), 0);
    ASSERT_TRUE (answer (hand, "Save Image?", "No"));
    const auto refused = noticeSaying (*run, "Photo Not Opened");
    EXPECT_TRUE (refused.contains (notPicture.getFullPathName() + ": not a picture this program can open")) << refused;
    EXPECT_TRUE (refused.contains ("The other files were opened.")) << refused;
    EXPECT_TRUE (rowsShow (*run, "my second | Background")) << "the project did not open";
    ASSERT_TRUE (answer (hand, "Photo Not Opened", "OK"));
    ASSERT_TRUE (run->waitUntilIdle());
}

// The tile of the preset strip numbered `index`, once it stands still.
std::optional<ScreenItem> presetTile (ProgramRun& run, int index)
{
    return waitForStill (run, [index] (const ScreenMap& m) -> const ScreenItem*
    {
        if (const auto* strip = m.named ("presetImageList"))
            for (const auto* item : m.inside (*strip))
                if (item->role == "button" && item->name == juce::String (index))
                    return item;
        return nullptr;
    });
}

TEST (CommandLineNames, AStartWhoseNamesDoNotOpenSaysWhyAndKeepsTheStartScreenClear)
{
    ProgramUser user;
    ASSERT_TRUE (user.isReady());
    const auto missing = user.pictures().getChildFile ("missing.jpg");
    const auto notPicture = user.pictures().getChildFile ("notpic.jpg");
    ASSERT_TRUE (notPicture.replaceWithText ("not a picture\n"));

    auto run = startNaming (user, { missing.getFullPathName(), notPicture.getFullPathName() });
    ASSERT_TRUE (run);
    Hand hand (user, *run);
    const auto said = noticeSaying (*run, "Photo Not Opened");
    EXPECT_TRUE (said.contains (missing.getFullPathName() + ": not found")) << said;
    EXPECT_TRUE (said.contains (notPicture.getFullPathName() + ": not a picture this program can open")) << said;
    EXPECT_TRUE (said.contains ("Nothing was changed.")) << said;
    ASSERT_TRUE (answer (hand, "Photo Not Opened", "OK"));
    ASSERT_TRUE (run->waitUntilIdle());

    // The start screen is there, as after a start with nothing named (not
    // the empty window of a document of no size).
    const auto startScreen = run->screen();
    ASSERT_TRUE (startScreen);
    if (startScreen->named ("projectWizardContainer") == nullptr)
        run->keepScreenshot ("no-start-screen");
    EXPECT_NE (startScreen->named ("projectWizardContainer"), nullptr) << "the start screen went";

    // The pointer on a preset's tile: no preview comes over the start
    // screen.
    const auto tile = presetTile (*run, 2);
    ASSERT_TRUE (tile);
    hand.moveTo (tile->centre());
    ASSERT_TRUE (run->waitUntilIdle());
    const auto hovered = run->screen();
    ASSERT_TRUE (hovered);
    if (hovered->named ("hoverOverComponent") != nullptr)
        run->keepScreenshot ("preview-over-the-start-screen");
    EXPECT_EQ (hovered->named ("hoverOverComponent"), nullptr) << "a preset's preview came over the start screen";

    // Once a document is open, the same tile shows its preview.
    const auto photo = writePhoto (user.pictures().getChildFile ("photo.jpg"), 320, 240);
    ASSERT_EQ (user.handOver ({ photo.getFullPathName() }), 0);
    ASSERT_TRUE (rowsShow (*run, "Background"));
    ASSERT_TRUE (run->waitUntilIdle());
    const auto again = presetTile (*run, 2);
    ASSERT_TRUE (again);
    hand.moveTo (again->centre() - juce::Point<int> (0, 200));
    hand.moveTo (again->centre());
    EXPECT_TRUE (run->waitForNamed ("hoverOverComponent", 10s, false)) << "no preview showed over the document";
}
} // namespace
} // namespace lumetra::e2e
