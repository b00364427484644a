/*
 * Drives the e-mail sign-up dialog through its whole life: sliding in, taking an address, then
 * being answered by button or by key. The fixture swaps the dialog's shared submitter for a
 * recorder, so an accepted address lands in `sent`. Each test settles the dialog twice, once to
 * finish the slide in and once after the answer, when it must have deleted itself.
 */
#include "online/SxEmailSignupDialog.h"
#include "tests/gui/GuiWidgetTestSupport.h"

using namespace lumetra::test;

namespace
{
class EmailSignup : public WidgetWindowTest
{
protected:
    void SetUp() override
    {
        WidgetWindowTest::SetUp();
        // The lambda captures the fixture, so TearDown has to clear the submitter before the
        // fixture goes away.
        SxEmailSignupDialog::setSubmitter ([this] (const juce::String& address) { sent.add (address); });
    }

    void TearDown() override
    {
        SxEmailSignupDialog::setSubmitter ({});
        WidgetWindowTest::TearDown();
    }

    // Runs the dialog's animation to its end and the messages it posts.
    void settle (SxEmailSignupDialog* dialog)
    {
        // Bounded so that an animation that never ends cannot hang the test: 100 steps of 20
        // advance the clock by 2000 at most.
        for (int i = 0; i < 100 && dialog != nullptr && dialog->getAnimator().isAnimatingAnything(); ++i)
        {
            clock.advance (20);
            dialog->getAnimator().tick();
        }
        pump (50);
    }

    juce::StringArray sent;
};
} // namespace

TEST_F (EmailSignup, SlidesInAndOkSendsTheTextAsTyped)
{
    juce::Component::SafePointer<SxEmailSignupDialog> dialog (new SxEmailSignupDialog());
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (250, -201, 300, 200));
    settle (dialog);
    // -201 + 200 - 24 = -25, so the dialog's top 25 pixels stay above the host's edge.
    EXPECT_EQ (dialog->getY(), -201 + 200 - 24);
    EXPECT_EQ (dialog->getEmailField()->getBounds(), juce::Rectangle<int> (75, 100, 150, 25));
    EXPECT_EQ (dialog->getOkButton()->getBounds(), juce::Rectangle<int> (155, 137, 71, 22));
    EXPECT_EQ (dialog->getCancelButton()->getBounds(), juce::Rectangle<int> (74, 137, 71, 22));

    dialog->getEmailField()->setText ("first.o'last+tag@mail.example.com");
    dialog->buttonClicked (dialog->getOkButton());
    dialog->buttonClicked (dialog->getCancelButton()); // ignored while sliding out
    settle (dialog);

    EXPECT_EQ (sent, juce::StringArray ("first.o'last+tag@mail.example.com"));
    // The SafePointer turns null by itself once the dialog is deleted.
    EXPECT_EQ (dialog, nullptr);
    EXPECT_EQ (host.canvasFocus, 1);
}

TEST_F (EmailSignup, ReturnSendsAndEscapeCancels)
{
    for (bool useReturn : { true, false })
    {
        sent.clear();
        juce::Component::SafePointer<SxEmailSignupDialog> dialog (new SxEmailSignupDialog());
        settle (dialog);
        dialog->getEmailField()->setText ("a@b.c");
        EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (useReturn ? juce::KeyPress::returnKey
                                                                   : juce::KeyPress::escapeKey)));
        settle (dialog);
        EXPECT_EQ (dialog, nullptr);
        EXPECT_EQ (sent.size(), useReturn ? 1 : 0);
    }
}
