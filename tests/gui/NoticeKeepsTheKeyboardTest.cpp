// A notice that comes up while the main window is still settling in (the
// host's picture refused at the start) keeps the keyboard: the window's
// own later move of the keyboard to the canvas, 600 ms after it was built,
// does not take it from the notice, whose Return answers it.

#include "ProgramWindowStarts.h"

#include "app/window/MainWindowParts.h"
#include "app/window/UserAlerts.h"

#include <gtest/gtest.h>

namespace
{
using NoticeStarts = lumetra::test::ProgramWindowStarts;

juce::AlertWindow* modalNotice()
{
    return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
}

// The framework's own box, as the program shows it, for the object's life.
struct RealNotices
{
    RealNotices() : previous (lumetra::app::installAlertHandler ({})) {}
    ~RealNotices() { lumetra::app::installAlertHandler (previous); }
    lumetra::app::AlertHandler previous;
};
} // namespace

TEST (NoticeKeepsTheKeyboard, TheCanvasDoesNotTakeItWhileANoticeIsUp)
{
    lumetra::test::TemporaryHome home;
    lumetra::test::StandInWindowManager windowManager { {} };
    ASSERT_TRUE (windowManager.isManaging());
    RealNotices notices;

    NoticeStarts starts;
    auto& window = starts.start (windowManager);
    auto& c = starts.component();

    lumetra::app::showUserAlert ("Photo Not Opened", "Cannot open the host's picture.");
    for (int i = 0; i < 100 && modalNotice() == nullptr; ++i)
        NoticeStarts::pump (10);
    auto* notice = modalNotice();
    ASSERT_NE (notice, nullptr) << "no notice came up";
    // The keyboard reaches the notice once the server has given its window
    // the focus, which under load takes longer than a moment: till then it
    // is still where it was (the main window).
    notice->grabKeyboardFocus();
    for (int i = 0; i < 500 && ! notice->hasKeyboardFocus (true); ++i)
        NoticeStarts::pump (10);
    ASSERT_TRUE (notice->hasKeyboardFocus (true)) << "the notice never had the keyboard";

    c.timerCallback (timerFocusCanvas);

    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    EXPECT_FALSE (focused == &window || window.isParentOf (focused))
        << "the keyboard went to " << (focused != nullptr ? focused->getName() : juce::String ("nothing"))
        << " in the main window";

    notice->exitModalState (0);
    NoticeStarts::pump (20);
}
