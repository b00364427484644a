// The naming dialog: sliding in and out on the hand-driven clock, its keys,
// its character filter, and the name handed back after it has gone.

#include "tests/gui/GuiWidgetTestSupport.h"
#include "widgets/SxNamingDialog.h"

using namespace lumetra::test;

namespace
{
// Opens the naming dialog on a test host, moves its slide along by stepping a clock, and checks
// where it lies, which typed text it takes and what it reports. The fixture's helpers work in
// order: open ends the slide-in, typeText feeds the name box, and finishClosing ends the slide-out
// and delivers the message after which the dialog deletes itself. This log keeps what the callback
// was given; its dialog pointers must not be followed once the dialog has gone.
struct NameLog : SxNamingDialogCallback
{
    void nameEntered (juce::String name, SxNamingDialog* dialog) override
    {
        names.add (name);
        dialogs.add (dialog);
        childrenAtCall = dialog->getNumChildComponents();
    }

    juce::StringArray names;
    juce::Array<SxNamingDialog*> dialogs;
    // Stays at -1 until a call comes, so a dialog that never reported can't pass for one that was
    // empty.
    int childrenAtCall = -1;
};

class NamingDialogTest : public WidgetWindowTest
{
protected:
    SxNamingDialog* open (SxNamingDialogCallback* callback = nullptr)
    {
        // Passing null gives the fixture's log, so a test that wants a dialog with no callback has
        // to construct it itself. Nothing here deletes the dialog: it does that after its closing
        // slide.
        auto* dialog = new SxNamingDialog ("PresetSaveDialog", callback != nullptr ? callback : &log, "Save Preset");
        finishSlide (*dialog, 450);
        return dialog;
    }

    void finishSlide (SxNamingDialog& dialog, int ms)
    {
        // The clock goes first, since the tick places the dialog for the time it then reads.
        clock.advance (ms);
        dialog.getAnimator().tick();
    }

    // Ends the closing slide and delivers what it posts.
    void finishClosing (juce::Component::SafePointer<SxNamingDialog>& dialog)
    {
        if (dialog != nullptr)
        {
            finishSlide (*dialog, 400);
            // The slide's end is acted on only when this message arrives, so the dialog still
            // exists up to here but may be gone afterwards.
            dialog->getAnimator().dispatchPendingMessages();
        }
        pump();
    }

    void typeText (const juce::String& text)
    {
        for (auto c : text)
            type (c);
    }

    NameLog log;
};

TEST_F (NamingDialogTest, SlidesDownIntoAModalOverlay)
{
    auto* dialog = new SxNamingDialog ("PresetLayersSaveDialog", &log, "Save selected Layer(s) as Preset");
    EXPECT_EQ (dialog->getParentComponent(), &host);
    // With a height of 150, a top of -151 puts the bottom edge at -1, just out of sight above the
    // host.
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (200, -151, 400, 150));
    EXPECT_TRUE (dialog->isCurrentlyModal());
    EXPECT_FALSE (host.controlsEnabled);
    EXPECT_TRUE (host.beepOnOutsideClick);

    EXPECT_EQ (dialog->getPromptLabel()->getText(), "Save selected Layer(s) as Preset");
    EXPECT_EQ (dialog->getPromptLabel()->getBounds().getCentre(), juce::Point<int> (200, 45));
    EXPECT_EQ (dialog->getNameBox()->getName(), "presetNameBox");
    EXPECT_EQ (dialog->getNameBox()->getBounds(), juce::Rectangle<int> (125, 60, 150, 25));
    EXPECT_EQ (dialog->getOkButton()->getName(), "savePresetDoneButton");
    EXPECT_EQ (dialog->getOkButton()->getBounds(), juce::Rectangle<int> (205, 97, 71, 22));
    EXPECT_EQ (dialog->getCancelButton()->getName(), "cancelPresetDoneButton");
    EXPECT_EQ (dialog->getCancelButton()->getBounds(), juce::Rectangle<int> (124, 97, 71, 22));

    finishSlide (*dialog, 200);
    EXPECT_GT (dialog->getY(), -151); // on its way (the curve may overshoot)
    // 200 + 250 ms make the 450 that open uses. At rest the top 25 px stay above the host's edge,
    // leaving 125 in view.
    finishSlide (*dialog, 250);
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (200, -25, 400, 150));
}

struct CloseCase
{
    const char* name;
    enum How { okClick, cancelClick, returnKey, escapeKey } how;
    const char* typed;
    bool reported;
};

void PrintTo (const CloseCase& c, std::ostream* os)
{
    *os << c.name;
}

class NamingDialogClosing : public NamingDialogTest,
                            public ::testing::WithParamInterface<CloseCase>
{
};

TEST_P (NamingDialogClosing, ReportsTheNameOnlyForOk)
{
    const auto& c = GetParam();
    juce::Component::SafePointer<SxNamingDialog> dialog (open());
    ASSERT_TRUE (dialog->getNameBox()->hasKeyboardFocus (false));
    typeText (c.typed);
    EXPECT_EQ (dialog->getNameBox()->getText(), c.typed);

    switch (c.how)
    {
        case CloseCase::okClick: clickOn (*dialog->getOkButton()); break;
        case CloseCase::cancelClick: clickOn (*dialog->getCancelButton()); break;
        case CloseCase::returnKey: EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::returnKey))); break;
        case CloseCase::escapeKey: EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::escapeKey))); break;
    }

    // The overlay is left at once; the dialog slides up out of sight.
    EXPECT_FALSE (dialog->isCurrentlyModal());
    EXPECT_TRUE (host.controlsEnabled);
    EXPECT_TRUE (dialog->getAnimator().isAnimating (dialog));
    EXPECT_EQ (dialog->getAnimator().getComponentDestination (dialog), juce::Rectangle<int> (200, -222, 400, 150));

    // Nothing more starts while it slides.
    key (juce::KeyPress (juce::KeyPress::returnKey));
    // Calls the handler directly, as a second OK during the slide. It must neither report twice
    // nor turn a cancel into an OK; the checks after finishClosing show both.
    dialog->buttonClicked (dialog->getOkButton());
    pump();
    // Empty for the OK cases too: the name is handed over only at the end of the slide.
    EXPECT_TRUE (log.names.isEmpty());

    finishClosing (dialog);

    EXPECT_EQ (dialog.getComponent(), nullptr);
    if (c.reported)
    {
        ASSERT_EQ (log.names.size(), 1);
        EXPECT_EQ (log.names[0], c.typed);
        EXPECT_EQ (log.childrenAtCall, 0); // emptied before the name is handed back
        EXPECT_EQ (host.canvasFocus, 1);
    }
    else
    {
        EXPECT_TRUE (log.names.isEmpty());
    }

    EXPECT_EQ (host.getNumChildComponents(), 0);
}

// An empty name is still reported on OK. The lambda makes the case name part of the test's name,
// so case names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (
    Ways, NamingDialogClosing,
    ::testing::Values (CloseCase { "okClick", CloseCase::okClick, "My preset", true },
                       CloseCase { "okEmpty", CloseCase::okClick, "", true },
                       CloseCase { "returnKey", CloseCase::returnKey, "Warm_light-2", true },
                       CloseCase { "cancelClick", CloseCase::cancelClick, "x", false },
                       CloseCase { "escapeKey", CloseCase::escapeKey, "abc", false }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (NamingDialogTest, NameBoxRefusesOtherCharactersAndAnythingPastTwenty)
{
    struct Case
    {
        const char* typed;
        const char* kept;
    };

    // Letters, digits, spaces, underscores and hyphens stay; the other characters tried here are
    // dropped one by one while typing goes on.
    const Case cases[] = {
        { "a.b/c", "abc" },
        { "Preset: one!", "Preset one" },
        { "x_y-z 9", "x_y-z 9" },
        { "abcdefghijklmnopqrstu", "abcdefghijklmnopqrst" }, // the 21st is refused
        { "\xc3\xa9t\xc3\xa9", "t" },
    };

    auto* dialog = open();

    for (const auto& c : cases)
    {
        dialog->getNameBox()->clear();
        // Decoded first, so that an accented letter is typed as one character and not as two
        // bytes.
        typeText (juce::String::fromUTF8 (c.typed));
        EXPECT_EQ (dialog->getNameBox()->getText(), c.kept) << c.typed;
    }

    // Other keys are not the dialog's.
    EXPECT_FALSE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::tabKey)));
}

TEST_F (NamingDialogTest, ClicksWhileSlidingInAreIgnored)
{
    juce::Component::SafePointer<SxNamingDialog> dialog (
        new SxNamingDialog ("PresetSaveDialog", &log, "Save Preset"));
    dialog->buttonClicked (dialog->getOkButton());
    EXPECT_TRUE (dialog->isCurrentlyModal());

    finishSlide (*dialog, 450);
    dialog->getAnimator().dispatchPendingMessages(); // the end of the slide-in closes nothing
    pump();
    // Had the early click been remembered as a close, the message just delivered would have
    // deleted the dialog.
    EXPECT_NE (dialog.getComponent(), nullptr);
    EXPECT_EQ (dialog->getY(), -25);
}

TEST_F (NamingDialogTest, WithoutCallbackOkStillClosesAndDeletes)
{
    juce::Component::SafePointer<SxNamingDialog> dialog (
        new SxNamingDialog ("PresetSaveDialog", nullptr, "Save Preset"));
    finishSlide (*dialog, 450);
    dialog->buttonClicked (dialog->getOkButton());
    finishClosing (dialog);
    EXPECT_EQ (dialog.getComponent(), nullptr);
}
} // namespace
