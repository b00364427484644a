// A project renders, reopened, the picture it rendered before it was saved:
// the numbers it stores read back as they were, so no strip, crease or paper
// setting moves by a last digit. Judged by the pictures the user saves before
// the project and after reopening it in a new start of the program.

#include "tests/e2e/support/DocumentSteps.h"
#include "tests/e2e/support/UserSteps.h"

namespace lumetra::e2e
{
namespace
{
struct ReopenCase
{
    const char* label;
    int width, height;
    bool crease, tape;
};

class ReopenedProject : public ::testing::TestWithParam<ReopenCase>
{
};

// Ends the run as a user does, by the quit key, answering no question.
bool quit (ProgramRun& run, Desktop& screen)
{
    screen.key ("ctrl+q");
    return run.waitForEnd (30s).shellStatus() == 0;
}

TEST_P (ReopenedProject, RendersThePictureItRenderedBeforeItWasSaved)
{
    ProgramUser user;
    ASSERT_TRUE (user.isReady());
    auto& screen = user.screen();
    const auto photo = writePhoto (user.pictures().getChildFile ("photo.png"), GetParam().width, GetParam().height);
    const auto before = user.pictures().getChildFile ("before.png");
    const auto project = user.pictures().getChildFile ("saved.qrp");
    const auto after = user.pictures().getChildFile ("reopened.png");
    {
        auto run = startAndTakeTheWindow (user, { photo.getFullPathName() });
        ASSERT_NE (run, nullptr);

        if (GetParam().crease)
        {
            // A crease drawn across the photo with the paper layer's crease tool.
            ASSERT_TRUE (run->clickNamed ("creaseTool", 30s));
            const auto map = run->waitForScreen ([] (const ScreenMap& m) { return m.named ("GenericAppDocument") != nullptr; }, 30s);
            ASSERT_TRUE (map);
            const auto& canvas = *map->named ("GenericAppDocument");
            const auto centre = run->whereOnTheScreen (*map, canvas);
            ASSERT_TRUE (centre);
            const auto area = canvas.bounds.reduced (canvas.bounds.getWidth() / 5, canvas.bounds.getHeight() / 5)
                                  + (*centre - canvas.centre());
            ASSERT_TRUE (run->waitUntilIdle());
            const auto unfolded = screen.grab (area);
            screen.drag (area.getTopLeft(), area.getBottomRight());
            ASSERT_TRUE (run->waitUntilIdle (60s));
            // The crease shows along the line dragged, a quarter of the way
            // in from either end.
            const auto creased = screen.grab (area);
            for (const float along : { 0.25f, 0.75f })
            {
                const auto at = (juce::Point<float> ((float) area.getWidth(), (float) area.getHeight()) * along).roundToInt();
                const auto around = juce::Rectangle<int> (13, 13).withCentre (at);
                EXPECT_LT (shareAlike (unfolded, creased, around, 8), 0.9)
                    << "no crease shows along the line dragged, " << along << " of the way";
            }
        }
        if (GetParam().tape)
        {
            ASSERT_TRUE (addLayer (*run, "Tape"));
        }

        ASSERT_TRUE (savePicture (*run, before));
        ASSERT_TRUE (saveProject (*run, project));
        run->keepScreenshot ("before-saving");
        ASSERT_TRUE (quit (*run, screen));
    }

    auto run = startAndTakeTheWindow (user, { project.getFullPathName() });
    ASSERT_NE (run, nullptr);
    run->keepScreenshot ("reopened");
    ASSERT_TRUE (savePicture (*run, after));

    const auto first = readPicture (before), second = readPicture (after);
    ASSERT_TRUE (first.isValid() && second.isValid());
    EXPECT_EQ (countDifferentPixels (first, second), 0)
        << "the reopened project renders otherwise, by up to " << largestDifference (first, second) << " levels";
}

INSTANTIATE_TEST_SUITE_P (Documents, ReopenedProject,
                          // The photo alone moves fewer pixels by a last digit (a few
                          // dozen at 1200 x 900, where the paper's random settings
                          // light it); the tape strip's relief moves hundreds.
                          ::testing::Values (ReopenCase { "photo", 1200, 900, false, false },
                                             ReopenCase { "creaseAndTape", 800, 600, true, true }),
                          [] (const auto& info) { return std::string (info.param.label); });
} // namespace
} // namespace lumetra::e2e
