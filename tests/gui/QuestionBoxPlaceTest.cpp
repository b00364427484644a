// A question box (the framework's own, as the program asks "Save Image?")
// stands where it was laid out, however the window manager goes about
// framing it: one that puts a new window into a frame made in the screen's
// corner, and moves the frame where the window is to be only after the
// program has read its window's place there, tells the window nothing more.
// The program asks for the place and size it holds at each fresh picture of
// the window, so the place it holds is the one that counts: on a busy
// desktop a question went to the corner, or stayed too small to show its
// buttons.

#include "StandInWindowManager.h"
#include "WhileModal.h"

#include "platform/gui/XEventDispatch.h"
#include "widgets/SxAlertSound.h"

#include <gtest/gtest.h>

namespace
{
TEST (QuestionBoxPlace, StandsWhereItWasLaidOutAfterTheWindowManagerFramedItInTheCorner)
{
    // The program's look, as its components install it.
    sxInstallQuietDefaultLookAndFeel();

    lumetra::test::StandInWindowManager::Behaviour behaviour;
    // The box draws its own frame: the window manager's has no border.
    behaviour.frame = {};
    behaviour.framesInTheCornerFirst = true;
    lumetra::test::StandInWindowManager manager (behaviour);
    ASSERT_TRUE (manager.isManaging());
    lumetra::platform::dispatchHeldXEventsPromptly();

    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    juce::Rectangle<int> laidOut, held, onScreen;
    bool readTheCorner = false;
    int ticks = 0;
    // Inside the box's modal loop: the manager lets the frame go once the
    // program has read its window's place in the corner; then, once the
    // window is shown, until the program holds the place where the window
    // stands (at most about three seconds, past the framework's fresh
    // picture), and the question is answered.
    WhileModal driver ([&]
    {
        auto* box = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        if (box == nullptr || box->getPeer() == nullptr)
            return false;
        auto& peer = *box->getPeer();
        laidOut = juce::Rectangle<int> (box->getWidth(), box->getHeight()).withCentre (screen.getCentre());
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
        if (! giveUp && (! manager.hasShown (peer) || (box->getScreenBounds() != laidOut && ticks < 150)))
            return false;
        held = box->getScreenBounds();
        onScreen = manager.screenBoundsOf (peer);
        box->exitModalState (0);
        return true;
    });

    juce::NativeMessageBox::showYesNoCancelBox (juce::MessageBoxIconType::QuestionIcon, "Save Image?",
                                                "You have unsaved changes. Would you like to save?", nullptr, nullptr);

    ASSERT_TRUE (readTheCorner) << "the program never read its question's place in the corner";
    EXPECT_TRUE (screen.contains (laidOut)) << laidOut.toString();
    EXPECT_EQ (onScreen, laidOut) << "the question stands at " << onScreen.toString();
    EXPECT_EQ (held, laidOut) << "the program holds the question's place as " << held.toString();
}
} // namespace
