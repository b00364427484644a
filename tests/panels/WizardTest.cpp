// The start screen: its first-start state, the settings it keeps, the size
// tiles and the size boxes (character filter, reading, limits), the tips,
// the background choice and the ways it starts a project or closes.

#include "panels/wizard/SxNewProjectWizard.h"
#include "platform/gui/FileDialogs.h"
#include "tests/panels/WizardCropTestSupport.h"
#include "tests/support/TestSupport.h"
#include "widgets/GenericImageList.h"
#include "widgets/SxColorPicker.h"
#include "widgets/SxCustomImageComponent.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxLabelRows.h"
#include "widgets/SxSegmentController.h"
#include "widgets/SxSimpleComponents.h"

using namespace lumetra::test;

namespace
{
// Records what the wizard asks for instead of acting on it. The fixture owns it and deletes the
// wizard in TearDown, so it outlives every wizard that calls it.
struct RecordingOwner : SxNewProjectWizardCallback
{
    bool newProjectRequested (const SxNewProjectSettings& s) override
    {
        requests.push_back (s);
        // Reports the project as started; in the tests below the wizard closes itself after this
        // answer.
        return true;
    }
    void wizardClosed (juce::Component* w) override { closed.add (w); }
    void openProjectRequested (juce::Component*) override { ++openRequests; }

    // Copies of the settings, so they can still be read after the wizard that sent them is gone.
    std::vector<SxNewProjectSettings> requests;
    // Addresses to count or compare. The components behind them may already be deleted, so they
    // must not be dereferenced.
    juce::Array<juce::Component*> closed;
    int openRequests = 0;
};

juce::Array<juce::Image> tipPictures (int count)
{
    juce::Array<juce::Image> pictures;
    for (int i = 0; i < count; ++i)
    {
        juce::Image picture (juce::Image::ARGB, 40, 30, true);
        // Hue i / 13 gives each of the 13 default tips its own colour: tip 0 has hue 0, tip 12
        // about 0.92.
        picture.clear (picture.getBounds(), juce::Colour::fromHSV ((float) i / 13.0f, 0.8f, 0.9f, 1.0f));
        pictures.add (picture);
    }
    return pictures;
}

// Numbered from 0, so the caption of the tip at index 2 is "Tip 2" and can be compared directly
// with getCurrentTip().
juce::StringArray tipTexts (int count)
{
    juce::StringArray texts;
    for (int i = 0; i < count; ++i)
        texts.add ("Tip " + juce::String (i));
    return texts;
}

class WizardTest : public PanelWindowTest
{
protected:
    void TearDown() override
    {
        // Does nothing when the test already closed the wizard. It comes before the base TearDown,
        // so the wizard leaves a window that is still set up.
        delete wizard.getComponent();
        PanelWindowTest::TearDown();
    }

    SxNewProjectWizard& open (int tips = 13)
    {
        auto* w = new SxNewProjectWizard (&owner, tipPictures (tips), "infoPage", tipTexts (tips));
        // Links are collected in a list, so a click on the info button opens no browser during the
        // test.
        w->openInfoLink = [this] (const juce::String& link) { openedLinks.add (link); };
        host.addAndMakeVisible (w);
        // Covers x 100 to 968 and y 60 to 604 of the 1200 x 800 window, leaving a strip of canvas
        // all round for clicks outside the page.
        w->setBounds (100, 60, 868, 544);
        w->buildPage();
        wizard = w;
        pump();
        return *w;
    }

    // Asks the host on each call instead of keeping a reference, so tests can go on using it after
    // host.reloadSettings().
    juce::PropertiesFile& settings() { return *host.getSettingsFile(); }

    // Clicks the left arrow until it disables itself: the first tip.
    void pageToFirstTip()
    {
        for (int clicks = 0; wizard->getLeftButton()->isEnabled(); ++clicks)
        {
            // Bounds the loop if the arrow stays enabled. ASSERT leaves just this helper, not the
            // calling test, which goes on after the recorded failure.
            ASSERT_LT (clicks, 100) << "the left arrow never disables itself";
            clickOn (*wizard->getLeftButton());
        }
    }

    // Replaces the whole text of a box by keyboard. Selecting all and pressing backspace empties
    // it first, so typing "" leaves an empty box, and sending the characters one by one puts each
    // through the box's filter. The editor is left open: the caller ends the edit with a key or a
    // focus change.
    void typeIntoBox (SxNewProjectTextBoxItem& box, const juce::String& text)
    {
        box.beginEditing();
        pump();
        box.getEditor()->selectAll();
        key (juce::KeyPress (juce::KeyPress::backspaceKey));
        for (auto c : text)
            type (c);
    }

    // Gives the keyboard focus to the canvas stand-in.
    void moveFocusAway()
    {
        // A plain juce::Component does not accept the keyboard focus by default; without this flag
        // the grab would not take the focus to the canvas.
        canvas.setWantsKeyboardFocus (true);
        canvas.grabKeyboardFocus();
        pump();
    }

    RecordingOwner owner;
    juce::Component::SafePointer<SxNewProjectWizard> wizard;
    juce::StringArray openedLinks;
};
} // namespace

TEST_F (WizardTest, FirstStartShowsColourWideAndTheDefaultPaper)
{
    auto& w = open();

    EXPECT_TRUE (w.isPageBuilt());
    EXPECT_EQ (w.getBackgroundMode(), 1);
    EXPECT_EQ (w.getColour(), SxPixel (255, 255, 255, 255));
    EXPECT_EQ (w.getSizeMode(), 2);
    // The size that belongs to tile 2, the tile selected on a first start.
    EXPECT_EQ (w.getDocumentWidth(), 3360);
    EXPECT_EQ (w.getDocumentHeight(), 2376);
    EXPECT_EQ (w.getPaperName(), "sketch01");

    for (int mode = 0; mode < 4; ++mode)
        EXPECT_EQ (w.getSizeTile (mode)->isSelected(), mode == 2) << mode;

    EXPECT_FALSE (w.getCustomSizeGroup()->isVisible());
    // The hint sits at 343 while the custom size group is hidden and at 403, 60 lower, while it is
    // shown; later tests check both.
    EXPECT_EQ (w.getStartHintGroup()->getY(), 343);
    EXPECT_TRUE (w.getColourPicker()->isVisible());
    EXPECT_FALSE (w.getPaperList()->isVisible());
    EXPECT_FALSE (w.getPictureBox()->isVisible());
    EXPECT_EQ (w.getBackgroundSegments()->getRow()->getSelectedIndex(), 1);
    // The starting tip is not assumed to be tip 0: the caption just has to match whichever tip is
    // current.
    EXPECT_EQ (w.getTipCaption()->getText(), "Tip " + juce::String (w.getCurrentTip()));
}

TEST_F (WizardTest, PageDotsAndArrowsFollowTheNumberOfTips)
{
    struct Case
    {
        int tips;
        int holderWidth;
    };

    // Dots start 19 apart and the last one adds 9, so n tips need 19 * (n - 1) + 9: 13 tips give
    // 228 + 9 = 237, 2 give 28, 1 gives 9. No tips give an empty holder.
    for (auto c : { Case { 13, 237 }, Case { 2, 28 }, Case { 1, 9 }, Case { 0, 0 } })
    {
        SCOPED_TRACE (c.tips);
        // Removes the wizard of the previous case; on the first pass the pointer is null and
        // nothing happens.
        delete wizard.getComponent();
        auto& w = open (c.tips);

        EXPECT_EQ (w.getPageHolder()->getWidth(), c.holderWidth);
        for (int i = 0; i < c.tips; ++i)
            EXPECT_EQ (w.getPageDot (i)->getX(), 19 * i);

        pageToFirstTip();
        EXPECT_EQ (w.getCurrentTip(), 0);
        EXPECT_FALSE (w.getLeftButton()->isEnabled());
        // With one tip or none both arrows are off, as the first tip is also the last.
        EXPECT_EQ (w.getRightButton()->isEnabled(), c.tips > 1);
    }
}

TEST_F (WizardTest, PagingStepsThroughTheTipsAndStopsAtTheEnds)
{
    auto& w = open (3);
    pageToFirstTip();

    struct Step
    {
        const char* arrow;
        int tip;
        bool leftEnabled, rightEnabled;
    };

    // With three tips the walk is 0, 1, 2, 1, 0, so each arrow is seen disabled at its own end and
    // enabled again one step away from it.
    for (auto s : { Step { "right", 1, true, true }, Step { "right", 2, true, false }, Step { "left", 1, true, true },
                    Step { "left", 0, false, true } })
    {
        SCOPED_TRACE (juce::String (s.arrow) + " to " + juce::String (s.tip));
        clickOn (juce::String (s.arrow) == "right" ? *w.getRightButton() : *w.getLeftButton());

        EXPECT_EQ (w.getCurrentTip(), s.tip);
        EXPECT_EQ (w.getTipCaption()->getText(), "Tip " + juce::String (s.tip));
        EXPECT_EQ (w.getLeftButton()->isEnabled(), s.leftEnabled);
        EXPECT_EQ (w.getRightButton()->isEnabled(), s.rightEnabled);
        // juce::Image compares equal when both sides share the same pixel data, so this relies on
        // standInPicture() returning one shared image per name.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (w.getPageDot (i)->getImage(), standInPicture (i == s.tip ? "BlueButton" : "BlueButtonDisabled"));
    }

    // At an end the arrow changes nothing and writes nothing.
    settings().clear();
    // Called directly because the left arrow is disabled here and a click would not reach the
    // handler. The settings were emptied just before, so anything written would show up.
    w.controlChanged (w.getLeftButton());
    EXPECT_EQ (w.getCurrentTip(), 0);
    EXPECT_TRUE (settings().getAllProperties().size() == 0);
}

TEST_F (WizardTest, SavedChoicesComeBackAndDamagedOnesFallBack)
{
    struct Case
    {
        const char* label;
        int background, sizeMode, customWidth, customHeight;
        int expectedBackground, expectedSizeMode, expectedWidth, expectedHeight, hintY;
    };

    // A preset mode ignores the saved custom size: mode 0 with 1200 x 800 saved still gives 3000 x
    // 3000. Background 7 falls back to 1 and size mode 9 to 2, the first-start values. In custom
    // mode each side is limited separately: 999999 becomes the maximum side and -4 becomes 1.
    for (auto c : { Case { "custom paper", 2, 3, 1200, 800, 2, 3, 1200, 800, 403 },
                    Case { "square keeps its preset size", 1, 0, 1200, 800, 1, 0, 3000, 3000, 343 },
                    Case { "tall", 1, 1, 5, 5, 1, 1, 2376, 3360, 343 },
                    Case { "out-of-range modes", 7, 9, 10, 10, 1, 2, 3360, 2376, 343 },
                    Case { "custom sizes beyond the limits", 1, 3, 999999, -4, 1, 3, SxNewProjectWizard::getMaximumSide(), 1,
                           403 } })
    {
        SCOPED_TRACE (c.label);
        delete wizard.getComponent();
        // Clears what the previous case left behind; the new values must be stored before open(),
        // which builds the page from them.
        settings().clear();
        settings().setValue ("newProjectWizardBackgroundMode", c.background);
        settings().setValue ("newProjectWizardCurrentSelectedSizeMode", c.sizeMode);
        settings().setValue ("newProjectWizardCustomWidth", c.customWidth);
        settings().setValue ("newProjectWizardCustomHeight", c.customHeight);
        settings().setValue ("newProjectWizardImageColor.red", 10);
        settings().setValue ("newProjectWizardImageColor.green", 20);
        settings().setValue ("newProjectWizardImageColor.blue", 300);
        settings().setValue ("newProjectWizardTextureImage", "kraft02");

        auto& w = open();
        EXPECT_EQ (w.getBackgroundMode(), c.expectedBackground);
        EXPECT_EQ (w.getSizeMode(), c.expectedSizeMode);
        EXPECT_EQ (w.getDocumentWidth(), c.expectedWidth);
        EXPECT_EQ (w.getDocumentHeight(), c.expectedHeight);
        EXPECT_EQ (w.getStartHintGroup()->getY(), c.hintY);
        EXPECT_EQ (w.getCustomSizeGroup()->isVisible(), c.expectedSizeMode == 3);
        EXPECT_EQ (w.getPaperList()->isVisible(), c.expectedBackground == 2);
        // SxPixel takes alpha, red, green, blue. The saved blue of 300 is limited to 255, while 10
        // and 20 come back unchanged.
        EXPECT_EQ (w.getColour(), SxPixel (255, 10, 20, 255));
        EXPECT_EQ (w.getPaperName(), "kraft02");
        EXPECT_EQ (w.getWidthBox()->getText(), juce::String (c.expectedWidth));
    }
}

TEST_F (WizardTest, SizeTilesSetTheSizeAndRememberIt)
{
    struct Case
    {
        int mode, width, height;
    };

    auto& w = open();

    for (auto c : { Case { 0, 3000, 3000 }, Case { 1, 2376, 3360 }, Case { 2, 3360, 2376 } })
    {
        SCOPED_TRACE (c.mode);
        // Going through Custom first gives the preset click something to undo: the group is
        // visible and the hint is at 403 before it goes back to 343.
        clickOn (*w.getSizeTile (3));
        advance (&w.getAnimator(), 500);
        ASSERT_TRUE (w.getCustomSizeGroup()->isVisible());
        EXPECT_EQ (w.getStartHintGroup()->getY(), 403);

        clickOn (*w.getSizeTile (c.mode));
        // The clock is driven by hand, so the layout reaches its end position only after these 500
        // ms have been stepped through.
        advance (&w.getAnimator(), 500);

        EXPECT_EQ (w.getSizeMode(), c.mode);
        EXPECT_EQ (w.getDocumentWidth(), c.width);
        EXPECT_EQ (w.getDocumentHeight(), c.height);
        // Stays set after the click until a focus loss uses it up; see
        // AFocusLossRightAfterAPresetClickDoesNotReport.
        EXPECT_TRUE (w.presetSizeJustChosen);
        for (int mode = 0; mode < 4; ++mode)
            EXPECT_EQ (w.getSizeTile (mode)->isSelected(), mode == c.mode);
        EXPECT_FALSE (w.getCustomSizeGroup()->isVisible());
        EXPECT_EQ (w.getStartHintGroup()->getY(), 343);

        // Reloaded before reading, so the checks cover what was stored and not just values held in
        // memory. A preset also overwrites the custom width and height, which is why Custom later
        // starts from the preset's size.
        host.reloadSettings();
        EXPECT_EQ (settings().getIntValue ("newProjectWizardCurrentSelectedSizeMode", -1), c.mode);
        EXPECT_EQ (settings().getIntValue ("newProjectWizardCustomWidth", -1), c.width);
        EXPECT_EQ (settings().getIntValue ("newProjectWizardCustomHeight", -1), c.height);

        // Custom afterwards shows the preset's size in both boxes.
        clickOn (*w.getSizeTile (3));
        EXPECT_EQ (w.getSizeMode(), 3);
        EXPECT_EQ (w.getWidthBox()->getText(), juce::String (c.width));
        EXPECT_EQ (w.getHeightBox()->getText(), juce::String (c.height));
    }
}

TEST_F (WizardTest, SizeBoxesTakeFourDigitsOrSignsOnly)
{
    struct Case
    {
        const char* typed;
        const char* shown;
    };

    auto& w = open();
    // The boxes belong to the custom size group, which is hidden in the preset modes.
    clickOn (*w.getSizeTile (3));

    // The filter works on characters, not on the number: "12345" loses its fifth digit, "ab1c2"
    // its letters, and "1-2x" keeps the minus in the middle. Making sense of such a text is left
    // to the reading step, tested next.
    for (auto c : { Case { "1200", "1200" }, Case { "12345", "1234" }, Case { "ab1c2", "12" }, Case { "+5", "+5" },
                    Case { "1-2x", "1-2" }, Case { "xyz", "" } })
    {
        SCOPED_TRACE (c.typed);
        typeIntoBox (*w.getWidthBox(), c.typed);
        EXPECT_EQ (w.getWidthBox()->getEditor()->getText(), c.shown);
        // Ends the edit, so the next case opens the box afresh.
        key (juce::KeyPress (juce::KeyPress::escapeKey));
    }
}

TEST_F (WizardTest, ReturnInASizeBoxReadsItsNumberWithinTheLimits)
{
    struct Case
    {
        const char* typed;
        int width;
        bool told;
    };

    auto& w = open();

    // "1-2" is read up to the second sign and gives 1, which is within the limits, so no notice
    // appears. "0", "-5" and the empty text all end below 1, are raised to 1, and the user is
    // told.
    for (auto c : { Case { "1200", 1200, false }, Case { "+5", 5, false }, Case { "1-2", 1, false },
                    Case { "0", 1, true }, Case { "-5", 1, true }, Case { "", 1, true } })
    {
        SCOPED_TRACE (c.typed);
        clickOn (*w.getSizeTile (0)); // a known size first: 3000 x 3000
        clickOn (*w.getSizeTile (3));
        // The preset click above set this flag, which makes the wizard swallow a box's report;
        // cleared here so that the typed width counts.
        w.presetSizeJustChosen = false;
        for (auto* notice : host.getChildren())
            ASSERT_NE (notice->getName(), "wizardSizeNotice");

        typeIntoBox (*w.getWidthBox(), c.typed);
        key (juce::KeyPress (juce::KeyPress::returnKey));
        pump();

        EXPECT_EQ (w.getSizeMode(), 3);
        EXPECT_TRUE (w.getSizeTile (3)->isSelected());
        EXPECT_TRUE (w.getCustomSizeGroup()->isVisible());
        EXPECT_EQ (w.getDocumentWidth(), c.width);
        // The height box was not touched, so it keeps the 3000 of the square preset.
        EXPECT_EQ (w.getDocumentHeight(), 3000);
        EXPECT_FALSE (w.getWidthBox()->getEditor()->isVisible());
        EXPECT_EQ (settings().getIntValue ("newProjectWizardCustomWidth"), c.width);
        EXPECT_EQ (settings().getIntValue ("newProjectWizardCustomHeight"), 3000);

        juce::Component* notice = nullptr;
        for (auto* child : w.getChildren())
            if (child->getName() == "wizardSizeNotice")
                notice = child;
        EXPECT_EQ (notice != nullptr, c.told);
        // Takes the notice out of the wizard so the next case does not find it again; for cases
        // without one this deletes null.
        delete notice;
    }

    // Both boxes out of range: one notice.
    w.getWidthBox()->setText ("0");
    w.getHeightBox()->setText ("-3");
    w.controlChanged (w.getHeightBox());
    // Counted rather than searched for, because a second notice would go unnoticed in a plain
    // search.
    int notices = 0;
    for (auto* child : w.getChildren())
        notices += child->getName() == "wizardSizeNotice" ? 1 : 0;
    EXPECT_EQ (notices, 1);
    EXPECT_EQ (w.getDocumentWidth(), 1);
    EXPECT_EQ (w.getDocumentHeight(), 1);
}

TEST_F (WizardTest, AFocusLossRightAfterAPresetClickDoesNotReport)
{
    auto& w = open();
    clickOn (*w.getSizeTile (3));

    // Focus loss while editing reports the box: Custom with the typed width.
    typeIntoBox (*w.getWidthBox(), "777");
    moveFocusAway();
    EXPECT_EQ (w.getSizeMode(), 3);
    EXPECT_EQ (w.getDocumentWidth(), 777);

    // A preset click while the box is open wins, and the focus loss that
    // follows reports nothing.
    typeIntoBox (*w.getWidthBox(), "888");
    // The box still holds 888 in its open editor when the preset is chosen, so a late report from
    // it would bring back Custom with that width.
    clickOn (*w.getSizeTile (0));
    moveFocusAway();
    EXPECT_EQ (w.getSizeMode(), 0);
    EXPECT_EQ (w.getDocumentWidth(), 3000);
    // The swallowed focus loss cleared the flag, so it covers one report and the next edit is
    // heard again.
    EXPECT_FALSE (w.presetSizeJustChosen);
}

TEST_F (WizardTest, TabMovesBetweenTheSizeBoxesOnlyWhileOneIsFocused)
{
    auto& w = open();
    clickOn (*w.getSizeTile (3));
    // Choosing Custom may not leave the focus in a known place, so it is moved to the canvas: with
    // neither editor focused the call must return false and move nothing.
    moveFocusAway();

    EXPECT_FALSE (w.moveFocusBetweenSizeEditors());

    // A click on a box opens its editor.
    clickOn (*w.getWidthBox());
    EXPECT_TRUE (w.getWidthBox()->getEditor()->isVisible());
    EXPECT_TRUE (w.moveFocusBetweenSizeEditors());
    EXPECT_TRUE (w.getHeightBox()->getEditor()->hasKeyboardFocus (false));

    // From the height box the move goes back to the width box, so repeated calls alternate between
    // the two.
    EXPECT_TRUE (w.moveFocusBetweenSizeEditors());
    EXPECT_TRUE (w.getWidthBox()->getEditor()->hasKeyboardFocus (false));
}

TEST_F (WizardTest, BackgroundChoicesShowTheirControlAndAreRemembered)
{
    auto& w = open();
    lumetra::platform::ScriptedFileDialogs dialogs; // the chooser is cancelled

    struct Case
    {
        int segment;
        int mode;
        bool picker, papers;
    };

    // The first start is in mode 1, so beginning with segment 2 makes the first two clicks real
    // changes. Segment 0 asks for a file, gets none and ends in mode 1 again, which is also the
    // mode stored.
    for (auto c : { Case { 2, 2, false, true }, Case { 1, 1, true, false }, Case { 0, 1, true, false } })
    {
        SCOPED_TRACE (c.segment);
        clickOn (*w.getBackgroundSegments()->getRow()->getSegment (c.segment));

        EXPECT_EQ (w.getBackgroundMode(), c.mode);
        EXPECT_EQ (w.getColourPicker()->isVisible(), c.picker);
        EXPECT_EQ (w.getPaperList()->isVisible(), c.papers);
        EXPECT_FALSE (w.getPictureBox()->isVisible());
        EXPECT_EQ (w.getBackgroundSegments()->getRow()->getSelectedIndex(), c.mode);
        EXPECT_EQ (settings().getIntValue ("newProjectWizardBackgroundMode", -1), c.mode);
    }

    // "Image" asked for a file once, and its cancel went back to "Color".
    EXPECT_EQ (dialogs.requests.size(), 1u);
}

TEST_F (WizardTest, AChosenPictureStartsTheProjectOnTheTimer)
{
    TemporaryFolder folder;
    const auto file = folder.getChildFile ("photo.png");
    {
        // The inner block closes the stream at its end, so the PNG is completely written before
        // the wizard is given the file.
        juce::Image image (juce::Image::RGB, 8, 6, true);
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    auto& w = open();
    lumetra::platform::ScriptedFileDialogs dialogs ({ file });
    clickOn (*w.getBackgroundSegments()->getRow()->getSegment (0));

    // The click hides the page but leaves it alive; the request to the owner waits for a timer.
    ASSERT_NE (wizard.getComponent(), nullptr);
    EXPECT_FALSE (w.isVisible());
    EXPECT_TRUE (owner.requests.empty());

    // One 10 ms step is enough to fire the timer. No animator is passed, because this step deletes
    // the wizard and advance() would tick the animator afterwards.
    advance (nullptr, 10);

    EXPECT_EQ (wizard.getComponent(), nullptr);
    ASSERT_EQ (owner.requests.size(), 1u);
    EXPECT_EQ (owner.requests[0].backgroundMode, 0);
    EXPECT_EQ (owner.requests[0].imageFile, file);
    EXPECT_EQ (owner.closed.size(), 1);
    // Mode 0 is not stored, as it depends on a file chosen just now; the default of -1 covers the
    // case that nothing was stored at all.
    EXPECT_NE (settings().getIntValue ("newProjectWizardBackgroundMode", -1), 0);
}

TEST_F (WizardTest, NewProjectHandsOverTheChoicesAndCloses)
{
    settings().setValue ("newProjectWizardBackgroundMode", 2);
    settings().setValue ("newProjectWizardTextureImage", "kraft03");
    auto& w = open();
    clickOn (*w.getSizeTile (1));
    // The address is taken before the click deletes the wizard and is used for comparison alone.
    juce::Component* page = &w;

    clickOn (*w.getDoneButton());

    EXPECT_EQ (wizard.getComponent(), nullptr);
    ASSERT_EQ (owner.requests.size(), 1u);
    const auto& r = owner.requests[0];
    EXPECT_EQ (r.width, 2376);
    EXPECT_EQ (r.height, 3360);
    EXPECT_EQ (r.backgroundMode, 2);
    EXPECT_EQ (r.paperName, "kraft03");
    // No colour was stored, so the first-start white is handed over even though the background is
    // a paper.
    EXPECT_EQ (r.colour, SxPixel (255, 255, 255, 255));
    EXPECT_EQ (owner.closed, juce::Array<juce::Component*> { page });
    EXPECT_EQ (canvas.getNumChildComponents(), 0);
}

TEST_F (WizardTest, DropsOfPicturesStartAProjectWithTheFirstFile)
{
    struct Case
    {
        juce::StringArray names;
        bool interested;
    };

    auto& w = open();
    // One matching name among the files is enough, and upper and lower case do not matter:
    // "scan.TiFf" makes the second-to-last kind of list acceptable despite "notes.txt". A .gif or
    // an empty list is refused.
    for (auto& c : { Case { { "/a/b.JPG" }, true }, Case { { "/a/b.jpeg", "/c.txt" }, true },
                     Case { { "/a/notes.txt", "/a/scan.TiFf" }, true }, Case { { "/a/b.gif" }, false },
                     Case { {}, false } })
    {
        SCOPED_TRACE (c.names.joinIntoString (","));
        EXPECT_EQ (w.isInterestedInFileDrag (c.names), c.interested);
    }

    clickOn (*w.getSizeTile (0));
    w.filesDropped ({ "/photos/first.txt", "/photos/second.png" }, 10, 10);

    // Unlike a picture from the file dialog, a drop starts the project and closes the page at
    // once, with no timer step in between.
    EXPECT_EQ (wizard.getComponent(), nullptr);
    ASSERT_EQ (owner.requests.size(), 1u);
    EXPECT_EQ (owner.requests[0].backgroundMode, 0);
    EXPECT_EQ (owner.requests[0].imageFile, juce::File ("/photos/first.txt"));
    EXPECT_EQ (owner.requests[0].width, 3000);
}

TEST_F (WizardTest, OpenProjectAndMoreInfoLeaveItOpenWhileACanvasClickClosesIt)
{
    auto& w = open();

    clickOn (*w.getOpenProjectButton());
    clickOn (*w.getUrlButton());
    EXPECT_EQ (owner.openRequests, 1);
    EXPECT_EQ (openedLinks, juce::StringArray { "infoPage" });
    ASSERT_NE (wizard.getComponent(), nullptr);

    // A click on the page itself does nothing; one on the canvas closes it.
    click ({ 150, 120 });
    ASSERT_NE (wizard.getComponent(), nullptr);
    click ({ 20, 20 });

    EXPECT_EQ (wizard.getComponent(), nullptr);
    EXPECT_TRUE (owner.requests.empty());
    EXPECT_EQ (owner.closed.size(), 1);
}

TEST_F (WizardTest, ClosingWhileASizeBoxIsEditedIsQuiet)
{
    auto& w = open();
    clickOn (*w.getSizeTile (3));
    typeIntoBox (*w.getWidthBox(), "12");

    // The editor still has the focus here, so tearing it down must not lead to a project request
    // or a second closing call.
    w.close();

    EXPECT_EQ (wizard.getComponent(), nullptr);
    EXPECT_TRUE (owner.requests.empty());
    EXPECT_EQ (owner.closed.size(), 1);
}

TEST_F (WizardTest, APaperTheListDoesNotHoldKeepsThePaperChosenBefore)
{
    auto& w = open();
    // Both indexes lie outside the paper list, one past its end and one below 0, so the
    // first-start paper has to remain.
    w.itemChosen (w.getPaperList(), 5000);
    w.itemChosen (w.getPaperList(), -1);
    EXPECT_EQ (w.getPaperName(), "sketch01");
}
