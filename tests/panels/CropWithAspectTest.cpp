// The fixed-aspect crop panel: the reference's proportions on opening and
// under corner drags (a square without a reference), the crop it hands to
// its delegate, and the box that owns the panel.

#include "panels/crop/CropWithAspectController.h"
#include "tests/panels/WizardCropTestSupport.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxImageButton.h"

using namespace lumetra::test;

namespace
{
// Takes the place of the panel's user. The image is held only when `keep` is set, and the same
// flag is returned, so what the panel is told agrees with what was done.
struct RecordingDelegate : CropWithAspectDelegate
{
    bool cropFinished (CropWithAspectController*, const SxRef<SxImageRgbaBytes>& image) override
    {
        ++calls;
        if (keep)
            kept = image;
        return keep;
    }

    bool keep = true;
    int calls = 0;
    SxRef<SxImageRgbaBytes> kept;
};

class CropWithAspectTest : public PanelWindowTest
{
protected:
    // The panel goes before the modal state is cleared and messages are pumped. The anchor is a
    // member of this fixture, so it is taken out of the window before the base class closes it.
    void TearDown() override
    {
        delete panel.getComponent();
        exitModalComponents();
        pump();
        host.removeChildComponent (&anchor);
        PanelWindowTest::TearDown();
    }

    bool open (SxRef<SxImageRgbaBytes> picture, SxFloatRect rect, const SxImageRgbaBytes* reference)
    {
        auto* p = new CropWithAspectController (&delegate);
        // Stored before open() is called, because a refused open() leaves no panel behind. From
        // then on only the safe pointer can tell whether it still exists, and `p` is not touched
        // again.
        panel = p;
        const bool opened = p->open (std::move (picture), rect, reference, &anchor);
        pump();
        return opened;
    }

    CropWithAspectInsideComponent& overlay() { return *panel->getOverlay(); }

    // The window has to exist before the anchor can be placed in it; open() passes the anchor on
    // as the component the box belongs to.
    void SetUp() override
    {
        PanelWindowTest::SetUp();
        host.addAndMakeVisible (anchor);
        anchor.setBounds (20, 20, 30, 30);
    }

    RecordingDelegate delegate;
    juce::Component anchor;
    juce::Component::SafePointer<CropWithAspectController> panel;
};

// Divides the distances between edges, not the pixel counts, which is why callers allow a small
// tolerance.
float ratioOf (const SxFloatRect& r)
{
    return (r.right - r.left) / (r.bottom - r.top);
}
} // namespace

TEST_F (CropWithAspectTest, OpeningFitsAWholeSelectionToTheReference)
{
    struct Case
    {
        const char* label;
        int pictureW, pictureH;
        int refW, refH; // 0: no reference
        // The reference's width over its height: 2000 / 1000 = 2 and 1000 / 2000 = 0.5. Without a
        // reference it is 1.
        float ratio;
        bool fullWidth;
    };

    for (auto c : { Case { "2 : 1 reference, square picture", 1000, 1000, 2000, 1000, 2.0f, true },
                    Case { "no reference", 1500, 1000, 0, 0, 1.0f, false },
                    Case { "portrait reference", 1500, 1000, 1000, 2000, 0.5f, false } })
    {
        SCOPED_TRACE (c.label);
        auto reference = c.refW > 0 ? makeCoordinatePicture (c.refW, c.refH) : SxRef<SxImageRgbaBytes>();
        // The rectangle is in picture pixels here, not in fractions of the picture.
        ASSERT_TRUE (open (makeCoordinatePicture (c.pictureW, c.pictureH),
                           { 0.0f, 0.0f, (float) c.pictureW, (float) c.pictureH }, reference.get()));

        EXPECT_EQ (panel->getWidth(), 533);
        EXPECT_EQ (panel->getHeight(), 533);
        ASSERT_NE (panel->getCallOutBox(), nullptr);
        EXPECT_TRUE (panel->getCallOutBox()->isCurrentlyModal());

        const auto pic = overlay().getPictureRect();
        const auto crop = overlay().getCropRect();
        EXPECT_NEAR (ratioOf (crop), c.ratio, 0.02f);
        EXPECT_NEAR ((crop.top + crop.bottom) / 2, (pic.top + pic.bottom) / 2, 1.0f);
        EXPECT_NEAR ((crop.left + crop.right) / 2, (pic.left + pic.right) / 2, 1.0f);
        if (c.fullWidth)
        {
            // A 2 : 1 shape in a square picture is limited by the width, so it spans all of it.
            // The + 1 turns the distance between the first and last pixel into a count of pixels.
            EXPECT_NEAR (crop.right - crop.left, pic.right - pic.left + 1, 1.0f);
        }

        delete panel.getComponent();
        exitModalComponents();
        pump();
    }
}

TEST_F (CropWithAspectTest, CornerDragsKeepAPortraitReferencesProportions)
{
    auto reference = makeCoordinatePicture (1000, 2000);
    // The selection starts as a 400 x 400 square although the reference is 1 : 2, so the ratio
    // checked below cannot come from the input.
    ASSERT_TRUE (open (makeCoordinatePicture (1200, 1200), { 300.0f, 300.0f, 700.0f, 700.0f }, reference.get()));

    struct Case
    {
        const char* label;
        juce::Point<float> by;
    };

    // One case pulls sideways, one downwards and one by unequal amounts both ways, so neither
    // direction alone can be what sets the size.
    for (auto c : { Case { "wider", { 60.0f, 0.0f } }, Case { "taller", { 0.0f, 40.0f } },
                    Case { "smaller", { -30.0f, -50.0f } } })
    {
        SCOPED_TRACE (c.label);
        // Read afresh in each case, since the drags build on one another and the corner has moved.
        // No mouse-up is sent; the next press starts a new drag.
        const auto before = overlay().getCropRect();
        const juce::Point<float> corner (before.left + (float) CropOverlay::wholeWidth (before) - 1,
                                         before.top + (float) CropOverlay::wholeHeight (before) - 1);
        overlay().mouseDown (makeMouseEvent (overlay(), corner, 0, corner));
        ASSERT_EQ (overlay().getDragHandle(), CropOverlay::bottomRight);
        overlay().mouseDrag (makeMouseEvent (overlay(), corner + c.by, 0, corner));

        const auto after = overlay().getCropRect();
        // The tolerance is far below a pixel, so the ratio has to hold in the fractional
        // coordinates and not just after rounding.
        EXPECT_NEAR (after.right - after.left, 0.5f * (after.bottom - after.top), 1e-3f);
    }
}

TEST_F (CropWithAspectTest, ApplyCropsUpToTheLastColumnAndRow)
{
    juce::Component::SafePointer<juce::Component> box;
    auto picture = makeCoordinatePicture (100, 80);
    // The rectangle reaches 50 columns and 40 rows beyond a 100 x 80 picture, so it has to be cut
    // back to the picture before it can be used.
    ASSERT_TRUE (open (picture, { 50.0f, 40.0f, 150.0f, 120.0f }, nullptr));
    box = panel->getCallOutBox();

    SxFloatRect r;
    // Read before the click, because Apply deletes the panel.
    panel->getCropRect (r);
    EXPECT_GT (r.right, 99.0f);
    EXPECT_GT (r.bottom, 79.0f);

    clickOn (*panel->getApplyButton());

    EXPECT_EQ (panel.getComponent(), nullptr);
    EXPECT_EQ (delegate.calls, 1);
    ASSERT_NE (delegate.kept, nullptr);
    const auto& image = *delegate.kept;
    // The crop runs from the truncated left edge up to and including column 99, which makes 100 -
    // left columns. Treating the right edge as the end would lose the last one.
    EXPECT_EQ (image.width, 100 - (int) r.left);
    EXPECT_EQ (image.height, 80 - (int) r.top);
    // Comparing the far corner and the near one with the source catches a shift by one pixel that
    // the size alone would not show.
    EXPECT_EQ (image.getPixel (image.width - 1, image.height - 1), picture->getPixel (99, 79));
    EXPECT_EQ (image.getPixel (0, 0), picture->getPixel ((int) r.left, (int) r.top));
    // The delegate is left as the only holder of the result and the test as the only holder of the
    // source, so the panel has let go of both.
    EXPECT_EQ (delegate.kept->getReferenceCount(), 1);
    EXPECT_EQ (picture->getReferenceCount(), 1);
    EXPECT_TRUE (box == nullptr || ! box->isVisible());
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

TEST_F (CropWithAspectTest, TheBoxTakesThePanelAndItsPictureWithIt)
{
    struct Case
    {
        const char* label;
        bool escape;
    };

    for (auto c : { Case { "Escape", true }, Case { "dismissed", false } })
    {
        SCOPED_TRACE (c.label);
        auto picture = makeCoordinatePicture (300, 200);
        ASSERT_TRUE (open (picture, { 0.0f, 0.0f, 300.0f, 200.0f }, nullptr));
        // One reference is the test's and one the panel's. The drop to 1 below is how the test
        // sees that the picture went with the panel.
        EXPECT_EQ (picture->getReferenceCount(), 2);

        if (c.escape)
        {
            EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        }
        else
            panel->getCallOutBox()->dismiss();

        // Checked before the pump: both ways of closing delete the panel at once, and just the box
        // may need another round of messages.
        EXPECT_EQ (panel.getComponent(), nullptr);
        EXPECT_EQ (picture->getReferenceCount(), 1);
        EXPECT_EQ (delegate.calls, 0);
        pump();
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    }
}

TEST_F (CropWithAspectTest, NothingToCropMeansNoPanelOrNoApply)
{
    // Without a picture open() returns false and the panel does not outlive the call, so the
    // caller has nothing to clean up.
    EXPECT_FALSE (open ({}, { 0.0f, 0.0f, 10.0f, 10.0f }, nullptr));
    EXPECT_EQ (panel.getComponent(), nullptr);

    for (auto size : { juce::Point<int> (1, 300), juce::Point<int> (300, 1) })
    {
        SCOPED_TRACE (size.toString());
        // Unlike an empty picture, one that is a single pixel wide or high does open, but with
        // Apply switched off.
        ASSERT_TRUE (open (makeCoordinatePicture (size.x, size.y), { 0.0f, 0.0f, (float) size.x, (float) size.y },
                           nullptr));
        EXPECT_FALSE (panel->isCropAvailable());
        EXPECT_FALSE (panel->getApplyButton()->isEnabled());
        // Sent straight to the handler, since a disabled button would swallow a click. The panel
        // must stay open and hand nothing over.
        panel->controlChanged (panel->getApplyButton());
        EXPECT_NE (panel.getComponent(), nullptr);
        EXPECT_EQ (delegate.calls, 0);

        delete panel.getComponent();
        exitModalComponents();
        pump();
    }
}
