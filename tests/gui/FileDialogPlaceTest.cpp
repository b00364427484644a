// The framework's file dialog, as the program shows it where the desktop has
// no dialog program of its own, stands where the program put it (in the
// middle of the screen), however the window manager goes about framing it:
// one that puts a new window into a frame made in the screen's corner, and
// moves the frame where the window is to be only after the program has read
// its window's place there, tells the window nothing more (the window stands
// where it asked to be). The program asks for the place it holds again at
// each fresh picture of the window, so the place it holds is the one that
// counts: the dialog went to the corner.

#include "StandInWindowManager.h"
#include "WhileModal.h"

#include "platform/gui/FileDialogs.h"
#include "platform/gui/XEventDispatch.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
TEST (FileDialogPlace, StandsWhereItWasPutAfterTheWindowManagerFramedItInTheCorner)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the desktop has a dialog program of its own";

    lumetra::test::StandInWindowManager::Behaviour behaviour;
    // The dialog draws its own frame: the window manager's has no border.
    behaviour.frame = {};
    behaviour.framesInTheCornerFirst = true;
    lumetra::test::StandInWindowManager manager (behaviour);
    ASSERT_TRUE (manager.isManaging());
    // The X events reach the program at once, as its window sees to.
    lumetra::platform::dispatchHeldXEventsPromptly();

    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    juce::Rectangle<int> middle, held, onScreen;
    bool readTheCorner = false;
    int ticks = 0;
    // Inside the dialog's modal loop: the manager lets the frame go once the
    // program has read its window's place in the corner; then, once the
    // window is shown, until the program holds the place where the window
    // stands (at most about three seconds), and the dialog is cancelled.
    WhileModal driver ([&]
    {
        auto* box = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent());
        if (box == nullptr || box->getPeer() == nullptr)
            return false;
        auto& peer = *box->getPeer();
        middle = juce::Rectangle<int> (box->getWidth(), box->getHeight()).withCentre (screen.getCentre());
        const bool giveUp = ++ticks > 250;
        if (! readTheCorner && ! giveUp)
        {
            if (manager.holdsInTheCorner (peer) && box->getScreenPosition() == juce::Point<int>())
            {
                readTheCorner = true;
                manager.letFramesGo();
            }
            return false;
        }
        if (! giveUp && (! manager.hasShown (peer) || (box->getScreenBounds() != middle && ticks < 150)))
            return false;
        held = box->getScreenBounds();
        onScreen = manager.screenBoundsOf (peer);
        box->exitModalState (0);
        return true;
    });

    lumetra::platform::JuceFileDialogs dialogs;
    EXPECT_EQ (dialogs.browseForFileToOpen ({ "Image Selection", "*.png" }), juce::File());

    ASSERT_TRUE (readTheCorner) << "the program never read its dialog's place in the corner";
    EXPECT_TRUE (screen.contains (middle)) << middle.toString();
    EXPECT_EQ (onScreen, middle) << "the dialog stands at " << onScreen.toString();
    EXPECT_EQ (held, middle) << "the program holds the dialog's place as " << held.toString();
}
} // namespace
