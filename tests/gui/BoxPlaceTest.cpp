// The program's boxes (the framework's file dialog, as the program shows it
// where the desktop has no dialog program of its own, and its question
// boxes, as the program asks "Save Image?") stand where they were put, in
// the middle of the screen, however the window manager goes about framing
// them: one that puts a new window into a frame made in the screen's corner,
// and moves the frame where the window is to be only after the program has
// read its window's place there, tells the window nothing more (the window
// stands where it asked to be). The program asks for the place and size it
// holds at each fresh picture of the window, so the place it holds is the
// one that counts: on a busy desktop a dialog went to the corner, and a
// question to the corner or too small to show its buttons.

#include "StandInWindowManager.h"
#include "WhileModal.h"

#include "platform/gui/FileDialogs.h"
#include "platform/gui/XEventDispatch.h"
#include "widgets/SxAlertSound.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
struct BoxPlace
{
    bool readTheCorner = false;
    juce::Rectangle<int> screen, middle, held, onScreen;
};

// Runs `show`, which shows a box of type Box and waits in its modal loop,
// under a window manager that frames new windows in the screen's corner
// first. Inside the box's modal loop the manager lets the frame go once the
// program has read its window's place in the corner; then, once the window
// is shown, until the program holds the place where the window stands (at
// most about three seconds, past the framework's fresh picture), and the box
// is closed.
template <typename Box>
BoxPlace placeOfABoxFramedInTheCorner (const std::function<void()>& show)
{
    BoxPlace place;
    lumetra::test::StandInWindowManager::Behaviour behaviour;
    // The box draws its own frame: the window manager's has no border.
    behaviour.frame = {};
    behaviour.framesInTheCornerFirst = true;
    lumetra::test::StandInWindowManager manager (behaviour);
    EXPECT_TRUE (manager.isManaging());
    if (! manager.isManaging())
        return place;
    // The X events reach the program at once, as its window sees to.
    lumetra::platform::dispatchHeldXEventsPromptly();

    place.screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    int ticks = 0;
    WhileModal driver ([&]
    {
        auto* box = dynamic_cast<Box*> (juce::Component::getCurrentlyModalComponent());
        if (box == nullptr || box->getPeer() == nullptr)
            return false;
        auto& peer = *box->getPeer();
        place.middle = juce::Rectangle<int> (box->getWidth(), box->getHeight()).withCentre (place.screen.getCentre());
        const bool giveUp = ++ticks > 250;
        if (! place.readTheCorner && ! giveUp)
        {
            if (manager.holdsInTheCorner (peer) && box->getScreenPosition() == juce::Point<int>())
            {
                place.readTheCorner = true;
                manager.letFramesGo();
            }
            return false;
        }
        if (! giveUp && (! manager.hasShown (peer) || (box->getScreenBounds() != place.middle && ticks < 150)))
            return false;
        place.held = box->getScreenBounds();
        place.onScreen = manager.screenBoundsOf (peer);
        box->exitModalState (0);
        return true;
    });
    show();
    return place;
}

void expectInTheMiddle (const BoxPlace& place)
{
    ASSERT_TRUE (place.readTheCorner) << "the program never read its box's place in the corner";
    EXPECT_TRUE (place.screen.contains (place.middle)) << place.middle.toString();
    EXPECT_EQ (place.onScreen, place.middle) << "the box stands at " << place.onScreen.toString();
    EXPECT_EQ (place.held, place.middle) << "the program holds the box's place as " << place.held.toString();
}

TEST (FileDialogPlace, StandsWhereItWasPutAfterTheWindowManagerFramedItInTheCorner)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the desktop has a dialog program of its own";

    const auto place = placeOfABoxFramedInTheCorner<juce::FileChooserDialogBox> ([]
    {
        lumetra::platform::JuceFileDialogs dialogs;
        EXPECT_EQ (dialogs.browseForFileToOpen ({ "Image Selection", "*.png" }), juce::File());
    });
    expectInTheMiddle (place);
}

TEST (QuestionBoxPlace, StandsWhereItWasLaidOutAfterTheWindowManagerFramedItInTheCorner)
{
    // The program's look, as its components install it.
    sxInstallQuietDefaultLookAndFeel();

    const auto place = placeOfABoxFramedInTheCorner<juce::AlertWindow> ([]
    {
        juce::NativeMessageBox::showYesNoCancelBox (juce::MessageBoxIconType::QuestionIcon, "Save Image?",
                                                    "You have unsaved changes. Would you like to save?", nullptr,
                                                    nullptr);
    });
    expectInTheMiddle (place);
}
} // namespace
