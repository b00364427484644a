// The crop panel: where the picture is laid out, the rectangles of the
// aspect modes, corner and move drags with their limits, Apply with its
// question, Escape (a cancel, never an Apply) and pictures too small to crop.

#include "panels/crop/CropController.h"
#include "tests/panels/WizardCropTestSupport.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxSegmentController.h"

using namespace lumetra::test;

namespace
{
// The main component's part: Apply and box reports are recorded; a report
// of the box drops the panel, as the owner does.
struct CropOwner : SxControlChangedCallback
{
    // Stores the pointer and the name together, before the delete below can take anything away.
    // Later checks compare the stored pointers as plain addresses, which still works when the
    // component behind one of them is gone.
    void controlChanged (juce::Component* c) override
    {
        reported.add (c);
        reportedNames.add (c != nullptr ? c->getName() : juce::String());

        // A report of the box deletes the panel, while a report of the Apply button leaves it
        // standing, so a test can tell the two outcomes apart by whether `panel` is still set. A
        // null component is recorded with an empty name and goes no further.
        if (c != nullptr && c == box)
            delete panel.getComponent();
    }

    juce::Array<juce::Component*> reported;
    juce::StringArray reportedNames;
    juce::Component* box = nullptr;
    // Turns null by itself when the panel is deleted, whoever deletes it, so the clean-up code can
    // delete through it again without harm.
    juce::Component::SafePointer<CropController> panel;
};

// Answers the crop question with a fixed reply while the object lives and keeps what was asked. A
// new script for each case starts with an empty list, so the number of entries is the number of
// questions in that case.
struct QuestionScript
{
    explicit QuestionScript (bool answer)
    {
        CropQuestion::install ([this, answer] (const juce::String& title, const juce::String& text)
                               {
                                   // Title and text are joined with ": " so that one string
                                   // comparison covers both.
                                   titles.add (title + ": " + text);
                                   return answer;
                               });
    }
    // The installed function holds `this`, so it has to be replaced before the script goes;
    // otherwise a later Apply would call into a dead object.
    ~QuestionScript() { CropQuestion::install ({}); }

    juce::StringArray titles;
};

class CropTest : public PanelWindowTest
{
protected:
    // The panel goes first, then whatever is still modal, and the pump lets posted messages run
    // out while the fixture's window is still there. The base class takes down the rest last.
    void TearDown() override
    {
        delete owner.panel.getComponent();
        exitModalComponents();
        pump();
        PanelWindowTest::TearDown();
    }

    // A panel whose overlay is 400 x 300, shown in a call-out box when asked.
    CropController& openPanel (int w, int h, bool inBox = true)
    {
        // The raw pointer is handed on to the box or the window below; the fixture keeps hold of
        // it through the safe pointer in `owner`. Picture, owner and size are set before
        // buildUI(), so the interface is built for a panel that already has all three.
        auto* panel = new CropController();
        picture = makeCoordinatePicture (w, h);
        panel->setPicture (picture.get());
        panel->owner = &owner;
        // The overlay starts 4 pixels in from the left, so a panel 408 wide leaves it 408 - 2 * 4
        // = 400. The coordinates expected throughout these tests depend on this size.
        panel->setSize (408, 406);
        owner.panel = panel;

        if (inBox)
        {
            auto* box = new SxCallOutBox (*panel, { 500, 20, 40, 20 }, &host, false);
            box->closeListener = &owner;
            // The owner has to know the box before it can report anything, because
            // controlChanged() recognises a closing box by comparing against this pointer.
            owner.box = box;
            host.showOverlay (box, false);
        }
        else
        {
            host.addAndMakeVisible (panel);
        }

        panel->buildUI();
        pump();
        return *panel;
    }

    // Looks the overlay up through the safe pointer on each call, so it follows the panel opened
    // last. It may be called only while that panel is alive.
    CropInsideComponent& overlay() { return *owner.panel->getOverlay(); }

    // Leaves the gesture open: no mouse-up follows, so the handle chosen by the press can still be
    // read, or a drag can be sent after it.
    void press (juce::Point<float> p)
    {
        overlay().mouseDown (makeMouseEvent (overlay(), p, 0, p));
    }

    // A whole gesture of press, one drag step and release. Both later events carry `from` as the
    // point of the press, so the travel is measured from there and not from the previous event.
    void drag (juce::Point<float> from, juce::Point<float> to)
    {
        press (from);
        overlay().mouseDrag (makeMouseEvent (overlay(), to, 0, from));
        overlay().mouseUp (makeMouseEvent (overlay(), to, 0, from));
    }

    SxRef<SxImageRgbaBytes> picture;
    CropOwner owner;
};

// The edges are compared one by one, so a failure names the edge that is off. The default
// tolerance suits pixel coordinates; callers with normalized rectangles pass a much smaller one,
// and 0 asks for exact equality.
void expectRect (const SxFloatRect& r, float l, float t, float rr, float b, float tolerance = 0.01f)
{
    EXPECT_NEAR (r.left, l, tolerance);
    EXPECT_NEAR (r.top, t, tolerance);
    EXPECT_NEAR (r.right, rr, tolerance);
    EXPECT_NEAR (r.bottom, b, tolerance);
}
} // namespace

TEST (CropLayout, PicturesFitWithMarginsOrShrinkWhenMarginsLeaveNothing)
{
    struct Case
    {
        // The picture's size, then the size of the component it is laid out in.
        int W, H, cw, ch;
        SxFloatRect expected;
    };

    // Landscape: 20 pixels of margin left and right of the fitted 400 x 266;
    // portrait: the margins follow the shorter side; too small for margins:
    // 0.85 of the fitted size, centred.
    for (auto c : { Case { 3000, 2000, 400, 300, { 20.0f, 30.6667f, 379.0f, 268.3333f } },
                    Case { 2000, 3000, 400, 300, { 113.6667f, 20.0f, 285.3333f, 278.0f } },
                    Case { 3000, 2000, 30, 30, { 2.0f, 6.0f, 26.0f, 22.0f } } })
    {
        SCOPED_TRACE (juce::String (c.W) + " x " + juce::String (c.H) + " in " + juce::String (c.cw));
        const auto r = CropOverlay::layoutPicture (c.W, c.H, c.cw, c.ch);
        expectRect (r, c.expected.left, c.expected.top, c.expected.right, c.expected.bottom);
    }

    // An empty component or picture gives an empty rectangle, not a division by zero.
    EXPECT_TRUE (CropOverlay::layoutPicture (3000, 2000, 0, 300).isEmpty());
    EXPECT_TRUE (CropOverlay::layoutPicture (0, 2000, 400, 300).isEmpty());
}

TEST_F (CropTest, TheFirstLayoutSelectsTheWholePicture)
{
    auto& panel = openPanel (3000, 2000);

    EXPECT_EQ (overlay().getBounds(), juce::Rectangle<int> (4, 27, 400, 300));
    expectRect (overlay().getPictureRect(), 20.0f, 30.6667f, 379.0f, 268.3333f);
    // Exact equality is wanted here: the first selection is the picture's rectangle itself, with
    // no rounding in between.
    EXPECT_EQ (overlay().getCropRect(), overlay().getPictureRect());
    EXPECT_EQ (overlay().getDisplayPicture().getWidth(), 540);

    SxFloatRect f;
    // Starts at a value that is no mode, so the check below fails if getCrop() leaves it
    // untouched.
    int mode = -1;
    panel.getCrop (f, mode);
    expectRect (f, 0.0f, 0.0f, 1.0f, 1.0f, 1e-5f);
    EXPECT_EQ (mode, 0);
    EXPECT_TRUE (panel.isCropAvailable());
    EXPECT_TRUE (panel.getApplyButton()->isEnabled());
}

TEST_F (CropTest, ARectangleReadAndSetAgainStaysPut)
{
    // The picture's top and bottom edges fall between pixels here.
    auto& panel = openPanel (3000, 2000);
    SxFloatRect f { 0.2f, 0.1f, 0.7f, 0.9f };

    // The result of each pass is the input of the next, so a small rounding error would add up
    // over ten passes. One pixel of the 360 is about 0.0028 of the width, far above the tolerance
    // of 1e-4, so even a single snap to whole pixels would show.
    for (int reopen = 0; reopen < 10; ++reopen)
    {
        int mode = 0;
        panel.setCrop (f, 0);
        panel.getCrop (f, mode);
    }

    expectRect (f, 0.2f, 0.1f, 0.7f, 0.9f, 1e-4f);
    panel.setCrop ({ 0.0f, 0.0f, 1.0f, 1.0f }, 0);
    // The whole picture has to come back exactly, or a reopened panel would show a selection
    // slightly off the edge.
    EXPECT_EQ (overlay().getCropRect(), overlay().getPictureRect());
}

TEST_F (CropTest, AspectModesLayOutCentredRectanglesOfTheirRatio)
{
    // Width divided by height on screen, so 0.6667 is 2 : 3 and 1.7778 is 16 : 9.
    struct Case
    {
        int mode;
        float ratio;
    };

    openPanel (3000, 2000);
    const auto& pic = overlay().getPictureRect();
    const float centreX = (pic.left + pic.right) / 2, centreY = (pic.top + pic.bottom) / 2;

    for (auto c : { Case { 1, 1.0f }, Case { 2, 0.6667f }, Case { 3, 1.5f }, Case { 4, 0.75f }, Case { 5, 1.25f },
                    Case { 6, 1.7778f } })
    {
        SCOPED_TRACE (c.mode);
        // The modes follow one another without a reset, so each rectangle has to be laid out from
        // the picture and not from the one before it.
        overlay().setAspectMode (c.mode);
        const auto& crop = overlay().getCropRect();

        EXPECT_NEAR ((crop.right - crop.left) / (crop.bottom - crop.top), c.ratio, 0.02f);
        // Just over half a pixel is allowed, for a rectangle whose edges cannot fall evenly on
        // both sides of the centre.
        EXPECT_NEAR ((crop.left + crop.right) / 2, centreX, 0.6f);
        EXPECT_NEAR ((crop.top + crop.bottom) / 2, centreY, 0.6f);

        // 0.8 of the picture along the limiting side.
        const auto f = overlay().getCropRectNormalized();
        // Which side limits depends on the mode. A square on this 1.5 picture takes 0.8 of the
        // height and 0.8 / 1.5 = 0.5333 of the width; 1.7778 is wider than the picture, so it
        // takes 0.8 of the width and about 0.675 of the height.
        EXPECT_TRUE (std::abs (f.right - f.left - 0.8f) < 1e-4f || std::abs (f.bottom - f.top - 0.8f) < 1e-4f);
    }
}

TEST_F (CropTest, SquareOnALandscapePictureThenCustomKeepsTheSquare)
{
    auto& panel = openPanel (3000, 2000);

    // The index of a segment is also the number of its aspect mode, with 0 for the free one.
    clickOn (*panel.getAspectRow()->getSegment (1));
    EXPECT_EQ (overlay().getAspectMode(), 1);
    auto f = overlay().getCropRectNormalized();
    // 0.8 of the height over the ratio of 1.5 gives a width of 0.5333, so half of it, 0.2667, lies
    // on either side of the middle.
    EXPECT_NEAR (f.left, 0.5f - 0.2667f, 0.005f);
    EXPECT_NEAR (f.right, 0.5f + 0.2667f, 0.005f);
    EXPECT_NEAR (f.top, 0.1f, 1e-5f);
    EXPECT_NEAR (f.bottom, 0.9f, 1e-5f);

    const auto square = overlay().getCropRect();
    clickOn (*panel.getAspectRow()->getSegment (0));
    EXPECT_EQ (overlay().getAspectMode(), 0);
    // Going to the free mode lifts the ratio but must not lay out a new rectangle, hence the exact
    // comparison.
    EXPECT_EQ (overlay().getCropRect(), square);
}

TEST_F (CropTest, CornerDragsStopAtThePictureAndShortOfTheOppositeEdge)
{
    struct Case
    {
        const char* label;
        int corner; // 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right
        juce::Point<float> to;
    };

    auto& panel = openPanel (3000, 2000);
    const auto pic = overlay().getPictureRect();
    // The furthest a corner may go, counted in whole pixels from the picture's origin. Across, 20
    // + 359 = 379 is the right edge itself; down, 30.6667 + 237 = 267.6667 stays a fraction short
    // of the bottom edge at 268.3333.
    const float lastX = pic.left + 359.0f, lastY = pic.top + 237.0f;

    for (auto c : { Case { "bottom-right far outside", 3, { 1000.0f, 1000.0f } },
                    Case { "top-right far outside", 1, { 1000.0f, -500.0f } },
                    Case { "top-left past the opposite corner", 0, { 1000.0f, 1000.0f } },
                    Case { "bottom-left past the opposite corner", 2, { 1000.0f, -500.0f } } })
    {
        SCOPED_TRACE (c.label);
        // Each case starts from the same middle half, since the drag before it has moved an edge.
        // Mode 0 keeps any ratio out of the limits.
        panel.setCrop ({ 0.25f, 0.25f, 0.75f, 0.75f }, 0);
        const auto before = overlay().getCropRect();
        // The last whole pixel of the selection, where the right-hand corners are grabbed. With
        // fractional edges it can differ slightly from `before.right`.
        const float right = before.left + (float) CropOverlay::wholeWidth (before) - 1;
        const float bottom = before.top + (float) CropOverlay::wholeHeight (before) - 1;
        const juce::Point<float> corners[4] = { { before.left, before.top }, { right, before.top },
                                                { before.left, bottom }, { right, bottom } };

        press (corners[c.corner]);
        // Handles count from 1 in the order of the corners, because 0 stands for a press that hit
        // nothing.
        EXPECT_EQ (overlay().getDragHandle(), c.corner + 1);
        overlay().mouseDrag (makeMouseEvent (overlay(), c.to, 0, corners[c.corner]));
        const auto after = overlay().getCropRect();

        switch (c.corner)
        {
            case 3: expectRect (after, before.left, before.top, lastX, lastY); break;
            case 1: expectRect (after, before.left, pic.top, lastX, before.bottom); break;
            // A corner pulled past its opposite neither flips the rectangle nor empties it: it
            // stops 20 pixels short, and the two edges it does not touch stay where they were.
            case 0: expectRect (after, before.right - 20, before.bottom - 20, before.right, before.bottom); break;
            case 2: expectRect (after, before.right - 20, before.top, before.right, before.top + 20); break;
        }
    }
}

TEST_F (CropTest, MovingAgainstAnEdgeSlidesWithoutResizing)
{
    struct Case
    {
        // One component of each movement is far larger than the picture, so the move must be cut
        // off at an edge. The flags name the edges it should end on.
        juce::Point<float> by;
        bool toLeftEdge, toTopEdge, toRightEdge, toBottomEdge;
    };

    auto& panel = openPanel (3000, 2000);
    const auto pic = overlay().getPictureRect();
    const float lastX = pic.left + 359.0f, lastY = pic.top + 237.0f;

    for (auto c : { Case { { -1000.0f, 5.0f }, true, false, false, false },
                    Case { { 1000.0f, -1000.0f }, false, true, true, false },
                    Case { { 3.0f, 1000.0f }, false, false, false, true } })
    {
        SCOPED_TRACE (c.by.toString());
        panel.setCrop ({ 0.25f, 0.25f, 0.75f, 0.75f }, 0);
        const auto before = overlay().getCropRect();
        const juce::Point<float> centre ((before.left + before.right) / 2, (before.top + before.bottom) / 2);

        // The centre is far from the corners in a selection this large, so the press takes the
        // inside and the drag moves the whole rectangle.
        drag (centre, centre + c.by);
        const auto after = overlay().getCropRect();

        // The size is checked before the position: limiting one edge alone would also keep the
        // rectangle inside, but would squash it.
        EXPECT_NEAR (after.right - after.left, before.right - before.left, 1e-3f);
        EXPECT_NEAR (after.bottom - after.top, before.bottom - before.top, 1e-3f);
        if (c.toLeftEdge)
        {
            EXPECT_NEAR (after.left, pic.left, 1e-3f);
        }
        if (c.toTopEdge)
        {
            EXPECT_NEAR (after.top, pic.top, 1e-3f);
        }
        if (c.toRightEdge)
        {
            EXPECT_NEAR (after.right, lastX, 1e-3f);
        }
        if (c.toBottomEdge)
        {
            EXPECT_NEAR (after.bottom, lastY, 1e-3f);
        }
        // No tolerance here, unlike above, so an overshoot of any size fails.
        EXPECT_GE (after.left, pic.left);
        EXPECT_LE (after.right, lastX);
    }
}

TEST_F (CropTest, PressesPickTheFirstCornerWithinReachThenTheInside)
{
    auto& panel = openPanel (3000, 2000);
    panel.setCrop ({ 0.5f, 0.5f, 0.52f, 0.52f }, 0); // a few pixels across
    const auto crop = overlay().getCropRect();

    struct Case
    {
        juce::Point<float> at;
        int handle;
    };

    // The crop is about 7 by 5 pixels, so a press on its bottom-right corner is also within reach
    // of the top-left one, which is tried first and wins as handle 1. The point 5, 5 is far from
    // the crop and picks nothing.
    for (auto c : { Case { { crop.right, crop.bottom }, 1 }, Case { { 5.0f, 5.0f }, 0 } })
    {
        press (c.at);
        EXPECT_EQ (overlay().getDragHandle(), c.handle) << c.at.toString();
    }

    panel.setCrop ({ 0.1f, 0.1f, 0.9f, 0.9f }, 0);
    const auto big = overlay().getCropRect();
    press ({ (big.left + big.right) / 2, (big.top + big.bottom) / 2 });
    EXPECT_EQ (overlay().getDragHandle(), CropOverlay::moveHandle);
}

TEST_F (CropTest, ARestoredRectangleWinsOverItsModeUntilACornerIsDragged)
{
    auto& panel = openPanel (3000, 2000);
    // Mode 1 is the square, yet this rectangle is about 287 by 71 pixels on screen. The conflict
    // is deliberate: a stored rectangle must be shown as it was saved.
    panel.setCrop ({ 0.1f, 0.2f, 0.9f, 0.5f }, 1);

    SxFloatRect f;
    int mode = -1;
    panel.getCrop (f, mode);
    EXPECT_EQ (mode, 1);
    expectRect (f, 0.1f, 0.2f, 0.9f, 0.5f, 1e-4f);
    EXPECT_EQ (panel.getAspectRow()->getSelectedIndex(), 1);

    const auto crop = overlay().getCropRect();
    // The two distances differ, so a free drag would leave the sides unequal; equal sides
    // afterwards show that the mode took hold with the drag.
    drag ({ crop.right, crop.bottom }, { crop.right - 30.0f, crop.bottom - 10.0f });
    const auto after = overlay().getCropRect();
    EXPECT_NEAR (after.right - after.left, after.bottom - after.top, 1e-3f);
}

TEST_F (CropTest, ApplyAsksFirstAndCancelClosesTheBox)
{
    struct Case
    {
        const char* label;
        bool asks, answer;
        bool applied;
    };

    // The last case scripts a "no" that is not to be asked for, so the crop going through shows
    // that the answer played no part.
    for (auto c : { Case { "OK", true, true, true }, Case { "Cancel", true, false, false },
                    Case { "no question", false, false, true } })
    {
        SCOPED_TRACE (c.label);
        QuestionScript question (c.answer);
        owner.reported.clear();
        auto& panel = openPanel (600, 400);
        panel.asksBeforeCropping = c.asks;
        // Both pointers are fetched before the click, because a refused question ends with the
        // owner deleting the panel.
        auto* apply = panel.getApplyButton();
        auto* box = owner.box;

        clickOn (*apply);

        EXPECT_EQ (question.titles.size(), c.asks ? 1 : 0);
        if (c.asks)
        {
            EXPECT_EQ (question.titles[0], "Crop Image?: This will clear your layers back to the defaults");
        }
        EXPECT_EQ (owner.reported.contains (apply), c.applied);
        EXPECT_EQ (owner.reported.contains (box), ! c.applied);
        // After Apply the panel is still there, since the owner deletes it only on a report of the
        // box.
        EXPECT_EQ (owner.panel.getComponent() == nullptr, ! c.applied);

        // The cases share one fixture, so each clears its panel and its modal box before the next
        // one opens. Deleting null after a cancel does nothing.
        delete owner.panel.getComponent();
        exitModalComponents();
        pump();
    }
}

TEST_F (CropTest, EscapeCancelsAndNeverApplies)
{
    {
        SCOPED_TRACE ("in a call-out box");
        auto& panel = openPanel (600, 400);
        auto* apply = panel.getApplyButton();
        // The box may be deleted while messages are pumped, so it is held by a safe pointer and
        // the last check accepts it either gone or hidden.
        juce::Component::SafePointer<juce::Component> box (owner.box);
        panel.grabKeyboardFocus();

        EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::escapeKey)));
        // The key takes the panel out of the box at once, but the report comes with a later
        // message. Until the pump the panel is therefore still alive and the list still empty.
        EXPECT_EQ (panel.getParentComponent(), nullptr);
        EXPECT_TRUE (owner.reported.isEmpty());

        pump();
        EXPECT_FALSE (owner.reported.contains (apply));
        // The whole list is compared, so a second report, or one of the Apply button, would fail.
        EXPECT_EQ (owner.reported, juce::Array<juce::Component*> { owner.box });
        EXPECT_EQ (owner.panel.getComponent(), nullptr);
        EXPECT_TRUE (box == nullptr || ! box->isVisible());
    }
    {
        SCOPED_TRACE ("not in a box");
        owner.reported.clear();
        owner.reportedNames.clear();
        auto& panel = openPanel (600, 400, false);
        EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        pump();
        // Without a box there is nothing else to report, so the panel reports itself, and its name
        // tells the owner that this is a cancel.
        EXPECT_EQ (owner.reported, juce::Array<juce::Component*> { &panel });
        EXPECT_EQ (owner.reportedNames, juce::StringArray { "cropCancel" });
        delete owner.panel.getComponent();
    }
    {
        SCOPED_TRACE ("the panel goes before the message arrives");
        owner.reported.clear();
        auto& panel = openPanel (600, 400, false);
        panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        // The pending message must notice that its panel is gone. The owner's safe pointer turns
        // null here too, so TearDown() does not delete it twice.
        delete &panel;
        pump();
        EXPECT_TRUE (owner.reported.isEmpty());
    }
    // Other keys are left to the rest of the program, and a panel with no picture, owner or
    // interface must be able to say so.
    EXPECT_FALSE (CropController().keyPressed (juce::KeyPress ('a')));
}

TEST_F (CropTest, PicturesOnePixelWideOrHighCannotBeCropped)
{
    struct Case
    {
        int w, h;
        bool available;
    };

    // Both sides need at least two pixels; 2 x 2 is the smallest picture that passes.
    for (auto c : { Case { 1, 500, false }, Case { 500, 1, false }, Case { 1, 1, false }, Case { 2, 2, true } })
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        QuestionScript question (true);
        owner.reported.clear();
        auto& panel = openPanel (c.w, c.h);

        EXPECT_EQ (panel.isCropAvailable(), c.available);
        EXPECT_EQ (panel.getApplyButton()->isEnabled(), c.available);

        // The entry points are called directly, past the disabled button, so the panel's own
        // guards are put to work and not just the state of the button.
        panel.setCrop ({ 0.2f, 0.2f, 0.4f, 0.4f }, 1);
        panel.segmentChanged (1, nullptr);
        const auto pic = overlay().getPictureRect();
        drag ({ pic.left, pic.top }, { pic.left + 300.0f, pic.top + 300.0f });
        panel.buttonClicked (panel.getApplyButton());

        SxFloatRect f;
        int mode = 0;
        panel.getCrop (f, mode);
        // A side of one pixel has no distance between its first and last pixel, and dividing by
        // that would give infinity or NaN.
        EXPECT_TRUE (std::isfinite (f.left) && std::isfinite (f.top) && std::isfinite (f.right)
                     && std::isfinite (f.bottom));
        if (! c.available)
        {
            // Nothing done above may have changed the selection, so the tolerance is 0.
            expectRect (f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f);
            EXPECT_TRUE (owner.reported.isEmpty());
        }

        delete owner.panel.getComponent();
        exitModalComponents();
        pump();
    }
}
