// The document-size readout and its pop-over: the text and width of the
// readout, the editors' filter, reading the typed numbers, Apply, the range
// check and the owner's permission.

#include "core/files/SxPictureFiles.h"
#include "panels/document/DocumentSizeAddon.h"
#include "tests/panels/LayerPanelTestSupport.h"
#include "widgets/SxAlertComponent.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxMainLookAndFeel.h"
#include "widgets/SxSimpleComponents.h"

#include <optional>

using namespace lumetra::test;

namespace
{
// Plays the owner: it grants or refuses editing through `editable`, counts how often it was asked
// and keeps the applied sizes. It does not pass a size back to the control, so a readout that
// changes must have been changed by the test.
struct RecordingOwner : DocumentSizeAddonCallback
{
    void documentSizeApplied (DocumentSizeAddon*, SxFloatPoint size) override { applied.push_back (size); }
    bool canEditDocumentSize (DocumentSizeAddon*) override
    {
        ++questions;
        return editable;
    }

    bool editable = true;
    int questions = 0;
    std::vector<SxFloatPoint> applied;
};

class DocumentSize : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.addAndMakeVisible (strip);
        strip.setBounds (0, 0, 800, 30);
        // The strip has its bounds by now, which matters because the readout is placed from the
        // strip's right end.
        addon.buildReadout (&strip);
    }

    void TearDown() override { exitModalComponents(); }

    // Opens the pop-over, types into the editors and presses Apply.
    void apply (const juce::String& widthText, const juce::String& heightText)
    {
        addon.showSizePopover();
        ASSERT_NE (addon.getWidthEditor(), nullptr);
        addon.getWidthEditor()->setText (widthText);
        addon.getHeightEditor()->setText (heightText);
        addon.applyClicked();
    }

    // Looks among the window's direct children for the alert by its name, and returns null when
    // none is up.
    juce::Component* findAlert()
    {
        for (auto* c : host.getChildren())
            if (c->getName() == "DocumentSizeAddonRangeAlert")
                return c;
        return nullptr;
    }

    PanelPictures pictures;
    RecordingHost host;
    lumetra::test::ManualClock clock;
    SxComponent strip { "subToolInsideControlComponent" };
    RecordingOwner owner;
    // Declared last because it is built with a reference to `owner`, and members are destroyed in
    // reverse order: the control goes before its owner and the strip it put its readout into.
    DocumentSizeAddon addon { owner };
};

TEST_F (DocumentSize, ReadoutShowsTheSizeAndIsAsWideAsItsText)
{
    struct Case
    {
        float w, h;
        const char* text;
    };

    int lastWidth = 0;
    // The cases are ordered from the shortest text to the longest, which the comparison with
    // `lastWidth` relies on.
    for (const auto& c : { Case { 0, 0, "Doc Size: 0 x 0" }, Case { 3360, 2376, "Doc Size: 3360 x 2376" },
                           Case { 32767, 12000, "Doc Size: 32767 x 12000" } })
    {
        addon.setDocumentSize (c.w, c.h);
        auto* readout = addon.getReadout();
        auto* label = addon.getReadoutLabel();
        ASSERT_NE (readout, nullptr);
        EXPECT_EQ (readout->getName(), "DocumentSizeAddonContainer");
        EXPECT_EQ (readout->getParentComponent(), &strip);
        EXPECT_EQ (label->getText(), c.text);

        const int span = 5 + label->getPreferredWidth() + 14;
        // The readout ends 20 pixels before the strip's right end and grows to the left. A label
        // 100 wide gives a span of 119 and a left edge at 800 - 119 - 20 = 661.
        EXPECT_EQ (readout->getBounds(), juce::Rectangle<int> (800 - span - 20, 0, span, 30)) << c.text;
        EXPECT_GT (span, lastWidth) << "a longer text makes a wider readout";
        lastWidth = span;

        // Two dividers and the label, nothing left from before.
        EXPECT_EQ (readout->getNumChildComponents(), 3);
        // The last child stands 7 pixels before the readout's right end, as the span is the
        // label's width plus 19.
        EXPECT_EQ (readout->getChildComponent (2)->getX(), label->getPreferredWidth() + 12);
    }
}

TEST_F (DocumentSize, TypedNumbersAreReadUpToTheFirstOtherCharacter)
{
    struct Case
    {
        const char* text;
        int value;
    };

    // A sign counts only in front of the digits: "-5" stays negative and is left to the range
    // check, while the minus in "12-" ends the number. Text without a leading number reads as 0,
    // and a number too large for an int is capped at 1000000000 and does not overflow.
    for (const auto& c : { Case { "+120", 120 }, Case { "12-", 12 }, Case { "", 0 }, Case { "-5", -5 },
                           Case { "abc", 0 }, Case { "0042", 42 }, Case { "99999999999999", 1000000000 } })
        EXPECT_EQ (DocumentSizeAddon::readSizeText (c.text), c.value) << c.text;
}

TEST_F (DocumentSize, EditorsTakeFourDigitsOrSignsAtMost)
{
    addon.setDocumentSize (3000, 2000);
    addon.showSizePopover();

    for (auto* editor : { addon.getWidthEditor(), addon.getHeightEditor() })
    {
        ASSERT_NE (editor, nullptr);
        editor->setText ({});
        // Inserting at the caret passes through the editor's input filter, as typing does.
        editor->insertTextAtCaret ("12345");
        EXPECT_EQ (editor->getText(), "1234");
        editor->setText ({});
        editor->insertTextAtCaret ("1a2b-+x");
        // Letters are dropped before the length is cut to four. Cutting first would leave "1a2b"
        // and so just "12".
        EXPECT_EQ (editor->getText(), "12-+");
    }
}

TEST_F (DocumentSize, ApplyHandsTheSizeToTheOwnerAndLeavesTheReadout)
{
    addon.setDocumentSize (3000, 2000);
    // Both texts carry a sign that the filter lets through, so this covers the path from odd
    // typing to the numbers the owner receives.
    apply ("+120", "12-");

    ASSERT_EQ (owner.applied.size(), 1u);
    EXPECT_EQ (owner.applied[0].x, 120.0f);
    EXPECT_EQ (owner.applied[0].y, 12.0f);
    // The readout keeps the old size until the owner calls setDocumentSize(), so it cannot show a
    // size that the owner did not take up.
    EXPECT_EQ (addon.getReadoutLabel()->getText(), "Doc Size: 3000 x 2000");
    // A dismissed box may linger until its posted deletion runs, so both states are accepted.
    EXPECT_TRUE (addon.getCallOutBox() == nullptr || addon.getCallOutBox()->isDismissed());

    addon.setDocumentSize (120, 12);
    EXPECT_EQ (addon.getReadoutLabel()->getText(), "Doc Size: 120 x 12");
}

TEST_F (DocumentSize, SizesOutsideTheStoredRangeAreRefusedWithAMessage)
{
    struct Case
    {
        const char* w;
        const char* h;
    };

    addon.setDocumentSize (3000, 2000);

    // One bad side is enough for a refusal. The empty text and "-0" both read as 0, which is
    // already below the smallest size.
    for (const auto& c : { Case { "", "100" }, Case { "-5", "100" }, Case { "100", "0" }, Case { "0", "-0" } })
    {
        apply (c.w, c.h);
        EXPECT_TRUE (owner.applied.empty()) << c.w << " x " << c.h;
        auto* alert = findAlert();
        ASSERT_NE (alert, nullptr) << c.w << " x " << c.h;
        auto* alertComponent = dynamic_cast<SxAlertComponent*> (alert);
        ASSERT_NE (alertComponent, nullptr);
        EXPECT_EQ (alertComponent->getTitleLabel()->getText(), DocumentSizeAddon::rangeAlertTitle);
        exitModalComponents();
        // Deleted by hand once it is no longer modal; if it stayed in the window, findAlert()
        // would return it again and the next case would pass without a new alert.
        delete alert;
    }

    // The control's limit is tied to the picture files' own constant, and the message has to quote
    // that number.
    EXPECT_EQ (DocumentSizeAddon::maxSide, sxMaxPictureSide);
    EXPECT_TRUE (DocumentSizeAddon::rangeAlertText().contains (juce::String (sxMaxPictureSide)));
}

// Both boxes draw their number as the pop-over opens (the width box with
// the keyboard focus, its number selected; the height box without), not
// only once the box is clicked: in the main component's look (dark numbers
// in white boxes), which is not the framework's default one.
TEST_F (DocumentSize, BothEditorsShowTheirNumberAsThePopoverOpens)
{
    SxMainLookAndFeel mainLook;
    host.setLookAndFeel (&mainLook);

    // The pixels of the editor that are not its background (the colour at
    // its right end, past any number of up to four digits).
    auto inkedPixels = [] (juce::TextEditor& editor)
    {
        // A snapshot paints the editor into an image, so the drawing can be checked without a
        // visible window.
        const auto picture = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
        const auto background = picture.getPixelAt (picture.getWidth() - 2, picture.getHeight() / 2);
        int inked = 0;
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
            {
                const auto c = picture.getPixelAt (x, y);
                // The difference in brightness has to be clear, so faint edge smoothing does not
                // count as part of a number.
                if (std::abs (c.getBrightness() - background.getBrightness()) > 0.3f)
                    ++inked;
            }
        return inked;
    };

    for (const auto size : { juce::Point<float> (1200, 900), juce::Point<float> (4000, 3000) })
    {
        addon.setDocumentSize (size.x, size.y);
        addon.showSizePopover();
        ASSERT_NE (addon.getHeightEditor(), nullptr);
        EXPECT_GT (inkedPixels (*addon.getHeightEditor()), 20) << "the height box shows no number for " << size.y;
        EXPECT_GT (inkedPixels (*addon.getWidthEditor()), 20) << "the width box shows no number for " << size.x;
        // Closes this box so that the next pass opens a new one, with editors that have not been
        // drawn before.
        addon.getCallOutBox()->dismiss();
    }
    // The window belongs to the fixture and outlives `mainLook`, so it must let go of the look
    // before this function ends.
    host.setLookAndFeel (nullptr);
}

TEST_F (DocumentSize, NoPopoverWhileTheOwnerSaysNo)
{
    owner.editable = false;
    addon.showSizePopover();

    // The owner is asked once, and its refusal comes before any content or box is made.
    EXPECT_EQ (owner.questions, 1);
    EXPECT_EQ (addon.getPopoverContent(), nullptr);
    EXPECT_EQ (addon.getCallOutBox(), nullptr);
}

TEST_F (DocumentSize, EachOpeningShowsFreshEditorsWithTheCurrentSize)
{
    addon.setDocumentSize (3000, 2000);
    addon.showSizePopover();
    ASSERT_NE (addon.getCallOutBox(), nullptr);
    EXPECT_EQ (addon.getWidthEditor()->getName(), "DocumentSizeAddonWidthTextEditor");
    EXPECT_EQ (addon.getHeightEditor()->getName(), "DocumentSizeAddonHeightTextEditor");
    EXPECT_EQ (addon.getWidthEditor()->getText(), "3000");
    EXPECT_EQ (addon.getHeightEditor()->getText(), "2000");
    // Typed but not applied: the text must neither reach the owner nor turn up again at the next
    // opening.
    addon.getWidthEditor()->setText ("77");

    // Dismissed without Apply: nothing changes.
    addon.getCallOutBox()->dismiss();
    EXPECT_TRUE (owner.applied.empty());

    addon.setDocumentSize (640, 480);
    addon.showSizePopover();
    // The editors are filled from the size set last, not from the 3000 of the first opening or the
    // 77 typed into it.
    EXPECT_EQ (addon.getWidthEditor()->getText(), "640");
    EXPECT_EQ (addon.getHeightEditor()->getText(), "480");
    EXPECT_EQ (addon.getPopoverContent()->getNumChildComponents(), 5);
    EXPECT_EQ (addon.getPopoverContent()->getBounds().getWidth(), 230);
}

// Real clicks through the window: the readout hears its label, Apply its
// button, also though the control could be a base of a component that
// handles mouse-ups and button clicks of its own.
TEST_F (DocumentSize, RealClicksOpenThePopoverAndApply)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "needs a display";

    juce::LookAndFeel_V4 lookAndFeel;
    showHostWindow (host, lookAndFeel, 800, 600);
    addon.setDocumentSize (300, 200);
    // Gives the new window a moment to appear and lay itself out before positions are taken from
    // it.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);

    // Moves to the centre of the component, presses and releases there. The point is converted to
    // the window's coordinates, so the window itself has to find the component under the mouse.
    auto clickAt = [this] (juce::Component& c) {
        const auto p = host.getLocalPoint (&c, c.getLocalBounds().getCentre());
        sendMouse (host, p, false);
        sendMouse (host, p, true);
        sendMouse (host, p, false);
    };

    // The refusal comes first: the counter shows that the click arrived, so the missing box is due
    // to the owner's answer and not to a lost click.
    owner.editable = false;
    clickAt (*addon.getReadoutLabel());
    EXPECT_EQ (owner.questions, 1);
    EXPECT_EQ (addon.getCallOutBox(), nullptr);

    owner.editable = true;
    clickAt (*addon.getReadoutLabel());
    ASSERT_NE (addon.getCallOutBox(), nullptr);
    EXPECT_TRUE (addon.getCallOutBox()->isCurrentlyModal());

    juce::Component* apply = nullptr;
    for (auto* c : addon.getPopoverContent()->getChildren())
        if (c->getName() == "applyButton")
            apply = c;
    ASSERT_NE (apply, nullptr);
    // Just the width is replaced, so the height of 200 that arrives below comes from what the
    // editor showed on opening.
    addon.getWidthEditor()->setText ("640");
    clickAt (*apply);

    ASSERT_EQ (owner.applied.size(), 1u);
    EXPECT_EQ (owner.applied[0].x, 640.0f);
    EXPECT_EQ (owner.applied[0].y, 200.0f);

    // The look is a local of this test, so the boxes and the window using it are closed before it
    // goes. The strip is a fixture member and is taken out of the window first.
    exitModalComponents();
    host.removeChildComponent (&strip);
    closeHostWindow (host, 20);
}

TEST_F (DocumentSize, TheControlCanGoWhileItsBoxIsOpenOrClosing)
{
    for (const bool dismissFirst : { false, true })
    {
        // Declared before the control that refers to it, so it is still there when the control is
        // destroyed.
        RecordingOwner otherOwner;
        otherOwner.editable = true;
        auto doomed = std::make_unique<DocumentSizeAddon> (otherOwner);
        // Built into the strip that already holds the fixture's readout, so the count at the end
        // shows whether the control removed its own and left the other alone.
        doomed->buildReadout (&strip);
        doomed->showSizePopover();
        ASSERT_NE (doomed->getCallOutBox(), nullptr);
        if (dismissFirst)
            doomed->getCallOutBox()->dismiss();

        doomed.reset();
        // The box's own deferred deletion (posted when it was dismissed) finds
        // it gone or takes it; nothing is left modal.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << dismissFirst;
        EXPECT_EQ (strip.getNumChildComponents(), 1) << "only the fixture's readout";
    }
}

TEST_F (DocumentSize, TheReadoutRebuildsAfterItsParentDroppedIt)
{
    addon.setDocumentSize (10, 20);
    // Destroys the readout without telling the control. The next setDocumentSize() has to notice
    // that and build a new one in the same strip, not write to the label it had before.
    strip.deleteAllChildren();
    addon.setDocumentSize (30, 40);
    ASSERT_NE (addon.getReadout(), nullptr);
    EXPECT_EQ (addon.getReadoutLabel()->getText(), "Doc Size: 30 x 40");
}
} // namespace
