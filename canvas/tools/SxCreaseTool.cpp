/*
 * Lets the user draw, move, copy and delete line segments in a client's list, and edit the crease
 * record of one segment in a call-out or a panel. A press derives a mode from what lies under the
 * pointer, the drag applies that mode to the end points, and the release runs button actions and
 * reports the result. Segments and crease records are matched by index. The editor's rows point
 * straight into the crease records, so closeEditor() runs before either list changes size. Changes
 * made in the rows pass through the client's runCreaseChange and end in notifySegmentsChanged().
 */
#include "canvas/tools/SxCreaseTool.h"

#include "canvas/tools/SxToolSupport.h"
#include "widgets/SxAppHost.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxLabelRows.h"
#include "widgets/SxLayoutComponent.h"
#include "widgets/SxSlider.h"
#include "widgets/SxWidgetImages.h"

#include <cmath>

using namespace SxToolSupport;

namespace
{
constexpr float handleRadius = 25.0f; // view pixels (divided by the zoom in document pixels)
constexpr float buttonHalf = 11.0f;
constexpr float buttonGrow = 3.0f;

// Both points must be in view pixels. For a centre at x = 100 the hit range is 86 to 113, both
// ends included.
bool inButton (SxFloatPoint centre, SxFloatPoint p)
{
    // A 22 x 22 button covers centre - 11 .. centre + 10, grown by 3 for hits.
    return p.x >= centre.x - buttonHalf - buttonGrow && p.x <= centre.x + 10.0f + buttonGrow
        && p.y >= centre.y - buttonHalf - buttonGrow && p.y <= centre.y + 10.0f + buttonGrow;
}
} // namespace

SxCreaseTool::SxCreaseTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                            const juce::Image& down, SxCreaseToolCallback* client)
    : SxTool (name, normal, over, down), callback (client)
{
    // The list pointers are fetched once, here, so the client must keep both vectors at the same
    // address while the tool uses them. Without a client they stay null.
    if (callback != nullptr)
    {
        segments = callback->getSegments();
        creaseData = callback->getCreaseData();
    }
}

SxCreaseTool::~SxCreaseTool()
{
    // Clearing the pointer first also keeps dropEditor() from rebuilding a container that may
    // already be gone.
    if (! ownsEditContent)
        editContent = nullptr; // a panel's container belongs to the panel
    dropEditor (true);
}

// The client can change the list on its own, so a stored index is checked against the current size
// before use.
bool SxCreaseTool::validSelection() const
{
    return segments != nullptr && selectedIndex >= 0 && selectedIndex < (int) segments->size();
}

SxFloatPoint SxCreaseTool::toDocument (const juce::MouseEvent& e) const
{
    // Without a document, view coordinates pass through unchanged; toView() does the same.
    if (auto* doc = documentOf (*this))
        return doc->viewToImage (viewPoint (e));
    return viewPoint (e);
}

SxFloatPoint SxCreaseTool::toView (SxFloatPoint p) const
{
    if (auto* doc = documentOf (*this))
        return doc->imageToView (p);
    return p;
}

// Without the edit button, delete takes that button's place. For a middle at (200, 100) the centre
// is (200, 72) with the edit button and (175, 88) without it.
SxFloatPoint SxCreaseTool::getDeleteButtonCentre (SxFloatPoint m) const
{
    return showEditButton ? SxFloatPoint (m.x, m.y - 28.0f) : SxFloatPoint (m.x - 25.0f, m.y - 12.0f);
}

void SxCreaseTool::setSelected (bool shouldBeSelected)
{
    if (shouldBeSelected)
        overlayHidden = false;
    SxTool::setSelected (shouldBeSelected);
    // Selecting the tool picks the first line, or -1 for an empty list. Deselecting leaves
    // selectedIndex as it was.
    if (shouldBeSelected)
        selectSegment (segments != nullptr && ! segments->empty() ? 0 : -1);
}

// The index is stored unchecked, with -1 for no selection; validSelection() does the range check
// later. The client is told even when the index has not changed.
void SxCreaseTool::selectSegment (int index)
{
    selectedIndex = index;
    if (callback != nullptr)
        callback->segmentSelected (index);
}

void SxCreaseTool::notifySegmentsChanged()
{
    if (callback != nullptr)
        callback->segmentsChanged (selectedIndex);
}

void SxCreaseTool::addSegment (SxFloatPoint from, SxFloatPoint to)
{
    if (segments == nullptr)
        return;
    // push_back may move the crease records in memory, which would leave the rows with dangling
    // pointers.
    closeEditor();
    SxSegment segment (from, to);
    segment.computeDirection();
    segments->push_back (segment);
    if (callback != nullptr && creaseData != nullptr)
        creaseData->push_back (callback->makeDefaultCreaseData());
    selectSegment ((int) segments->size() - 1);
}

// Leaves selectedIndex alone and reports nothing, so the caller must choose a new selection and
// notify the client, as mouseUp() does.
void SxCreaseTool::deleteSegment (int index)
{
    if (segments == nullptr || index < 0 || index >= (int) segments->size())
        return;
    // The editor's rows point into the crease list, which is about to move.
    closeEditor();
    segments->erase (segments->begin() + index);
    if (creaseData != nullptr && index < (int) creaseData->size())
        creaseData->erase (creaseData->begin() + index);
    repaintDocument();
}

// Takes document points and returns a view rectangle with 27 pixels added on each side. View
// points (100, 50) and (40, 90) give x 13, y 23, width 114 and height 94, whichever end comes
// first.
juce::Rectangle<int> SxCreaseTool::segmentArea (SxFloatPoint a, SxFloatPoint b) const
{
    const auto va = toView (a), vb = toView (b);
    const int l = (int) std::min (va.x, vb.x), t = (int) std::min (va.y, vb.y);
    const int r = (int) std::max (va.x, vb.x), btm = (int) std::max (va.y, vb.y);
    const int g = 22 + 5;
    return { l - g, t - g, r - l + 2 * g, btm - t + 2 * g };
}

//==============================================================================
// Mouse

void SxCreaseTool::mouseDown (const juce::MouseEvent& e)
{
    const int count = pointerCount (*this);

    if (count == 2)
    {
        pinching = true;
        SxTool::mouseDown (e);
        repaintDocument();
        return;
    }
    if (count != 1 || pinching)
    {
        repaintDocument();
        return;
    }

    // modeEmpty remains if no test below finds a target. The drag may then draw a new line, and a
    // release without one toggles the overlay.
    mode = modeEmpty;
    dragged = false;
    pressDoc = lastDoc = toDocument (e);
    // With the overlay hidden no line can be hit; mode stays modeEmpty, so the release shows the
    // overlay again.
    if (overlayHidden)
        return;

    const auto p = pressDoc;
    const float z = canvas != nullptr ? canvas->getZoom() : 1.0f;
    // 25 view pixels in document units: 12.5 at zoom 2, 50 at zoom 0.5.
    const float r = handleRadius / z;

    if (validSelection())
    {
        auto& s = (*segments)[(size_t) selectedIndex];
        pressSegment = s;
        s.computeDirection();
        const float d1 = distance (p, s.mPt1), d2 = distance (p, s.mPt2);
        const float dm = distance (p, s.mPt1.midpointWith (s.mPt2));

        if (hideButtons)
        {
            if (d1 < r) mode = modeEnd1;
            else if (d2 < r) mode = modeEnd2;
            else if (s.distanceToPoint (p) < r) mode = modeWhole;
        }
        else
        {
            // The buttons have a fixed size on screen, so they are tested in view pixels, and
            // before the handles, which they can overlap. Among the handles the order decides as
            // well: on a short line with both ends in reach, end 1 wins.
            const auto v = viewPoint (e);
            const auto m = toView (s.mPt1).midpointWith (toView (s.mPt2));
            if (inButton (getDuplicateButtonCentre (m), v)) mode = modeDuplicate;
            else if (showEditButton && inButton (getEditButtonCentre (m), v)) mode = modeEdit;
            else if (inButton (getDeleteButtonCentre (m), v)) mode = modeDelete;
            else if (d1 < r) mode = modeEnd1;
            else if (d2 < r) mode = modeEnd2;
            else if (dm < r) mode = modeWhole;
            else if (s.distanceToPoint (p) < handleRadius) mode = modeWhole;
        }
    }

    if (mode == modeEmpty && segments != nullptr)
    {
        // Takes the first line within reach, not the nearest. modeOther makes this press a plain
        // selection: neither the drag nor the release edits the line.
        for (int i = 0; i < (int) segments->size(); ++i)
        {
            auto& s = (*segments)[(size_t) i];
            s.computeDirection();
            if (s.distanceToPoint (p) < r)
            {
                selectSegment (i);
                mode = modeOther;
                break;
            }
        }
    }

    repaintDocument();
}

void SxCreaseTool::mouseDrag (const juce::MouseEvent& e)
{
    // A press on a button stays a button press however far the pointer moves. Returning before
    // dragged is set also keeps the buttons painted.
    if (mode == modeDelete || mode == modeDuplicate || mode == modeEdit)
        return;

    dragged = true;
    const int count = pointerCount (*this);

    if (count == 2)
    {
        SxTool::mouseDrag (e);
        return;
    }
    if (count != 1 || pinching)
        return;

    const auto p = toDocument (e);
    const bool valid = validSelection();
    // Measured before the end points change, so that the repaint also clears the old line.
    auto area = valid ? segmentArea ((*segments)[(size_t) selectedIndex].mPt1, (*segments)[(size_t) selectedIndex].mPt2)
                      : segmentArea (pressDoc, p);

    if (overlayHidden || (mode != modeEmpty && ! valid) || segments == nullptr)
        return;

    if (mode == modeEmpty)
    {
        // The distance is in document units and must exceed 10: a drag from (0, 0) to (6, 8) is
        // exactly 10 and draws nothing yet. Until then a release still counts as a click on empty
        // paper.
        if (distance (pressDoc, p) <= 10.0f)
            return;
        closeEditor();
        SxSegment segment (pressDoc, p);
        segment.computeDirection();
        segments->push_back (segment);
        if (callback != nullptr && creaseData != nullptr)
            creaseData->push_back (callback->makeDefaultCreaseData());
        // Set directly, so segmentSelected is not sent here; the client gets the index with the
        // report on release. Switching to modeEnd2 lets the rest of the drag pull the far end.
        selectedIndex = (int) segments->size() - 1;
        mode = modeEnd2;
    }

    if (! validSelection())
        return;

    auto& s = (*segments)[(size_t) selectedIndex];
    if (mode == modeEnd1)
        s.mPt1 = p;
    else if (mode == modeEnd2)
        s.mPt2 = p;
    else if (mode == modeWhole)
    {
        // The step since the previous drag event, not since the press. lastDoc must therefore
        // advance after each step, or the line would run ahead of the pointer.
        const auto delta = p - lastDoc;
        s.mPt1 = s.mPt1 + delta;
        s.mPt2 = s.mPt2 + delta;
    }
    else
    {
        lastDoc = p;
        return;
    }
    s.computeDirection();

    // Joins the old and new places of the line into one repaint.
    area = area.getUnion (segmentArea (s.mPt1, s.mPt2));
    lastDoc = p;
    if (canvas != nullptr)
        canvas->getCanvasComponent().repaint (area.withSizeKeepingCentre (area.getWidth() + 1, area.getHeight() + 1));
}

void SxCreaseTool::mouseUp (const juce::MouseEvent& e)
{
    const int count = pointerCount (*this);

    if (count > 0 || pinching)
    {
        if (count == 1)
            SxTool::mouseUp (e);
        if (count == 0)
            pinching = false;
        // -1 matches no Mode value, so what is left of the gesture edits nothing.
        mode = -1;
        dragged = false;
        repaintDocument();
        return;
    }

    const auto p = toDocument (e);

    switch (mode)
    {
        case modeEmpty:
            // Reached only if the drag drew no line, since drawing one changes the mode to
            // modeEnd2.
            overlayHidden = ! overlayHidden;
            repaintDocument();
            return;

        case modeEnd1:
        case modeEnd2:
            // A newly drawn line is reported here too, as its drag ends in modeEnd2.
            notifySegmentsChanged();
            break;

        case modeWhole:
            if (distance (p, pressDoc) >= 5.0f)
                notifySegmentsChanged();
            break;

        case modeDelete:
            if (validSelection())
            {
                // The new index must be worked out after the erase. Deleting the last remaining
                // line gives 0 - 1 = -1, which means no selection.
                deleteSegment (selectedIndex);
                selectSegment ((int) segments->size() - 1);
                notifySegmentsChanged();
            }
            break;

        case modeDuplicate:
            if (validSelection())
            {
                // Segment and record are copied by value before the lists grow, because push_back
                // could invalidate references into them. An end at (10, 20) lands at (60, 70), so
                // the copy does not cover its source.
                auto copy = (*segments)[(size_t) selectedIndex];
                copy.mPt1 = copy.mPt1 + SxFloatPoint (50.0f, 50.0f);
                copy.mPt2 = copy.mPt2 + SxFloatPoint (50.0f, 50.0f);
                copy.computeDirection();
                const bool hasData = creaseData != nullptr && selectedIndex < (int) creaseData->size();
                // A segment without a record of its own gets a default one for its copy.
                const auto data = hasData ? (*creaseData)[(size_t) selectedIndex] : SxCreaseData();
                closeEditor();
                segments->push_back (copy);
                if (creaseData != nullptr)
                    creaseData->push_back (data);
                selectSegment ((int) segments->size() - 1);
                notifySegmentsChanged();
            }
            break;

        case modeEdit:
            openSegmentEditor (selectedIndex);
            break;

        default:
            break;
    }

    mode = -1;
    dragged = false;
    repaintDocument();
}

//==============================================================================
// Overlay

void SxCreaseTool::paintOverlay (juce::Graphics& g, const SxFloatRect&)
{
    if (overlayHidden || segments == nullptr)
        return;
    // With showDuringFullRender off, the lines disappear while the host renders at full size.
    // Without a host they are painted.
    if (! showDuringFullRender && renderHost != nullptr && renderHost->isRenderingFullSize())
        return;

    juce::Graphics::ScopedSaveState state (g);

    for (auto& s : *segments)
    {
        const auto a = toView (s.mPt1), b = toView (s.mPt2);
        g.setColour (juce::Colour ((juce::uint8) 40, 40, 40, (juce::uint8) 100));
        g.drawLine (a.x, a.y, b.x, b.y, 3.0f);
        g.setColour (juce::Colour ((juce::uint8) 255, 255, 255, (juce::uint8) 155));
        g.drawLine (a.x, a.y, b.x, b.y, 1.0f);
    }

    if (! validSelection())
        return;

    const auto& s = (*segments)[(size_t) selectedIndex];
    const auto a = toView (s.mPt1), b = toView (s.mPt2), m = a.midpointWith (b);
    for (auto p : { m, a, b })
    {
        g.setColour (juce::Colour ((juce::uint8) 255, 255, 255, (juce::uint8) 230));
        g.fillEllipse (p.x - 5.0f, p.y - 5.0f, 10.0f, 10.0f);
    }
    // The rings get a pass of their own, so that on a short line the fill of one handle cannot
    // cover the ring of another.
    for (auto p : { m, a, b })
    {
        g.setColour (juce::Colour ((juce::uint8) 40, 40, 40, (juce::uint8) 75));
        g.drawEllipse (p.x - 5.0f, p.y - 5.0f, 10.0f, 10.0f, 2.0f);
    }

    if (dragged || hideButtons)
        return;

    // Function statics: the pictures are fetched at the first paint that gets here and then shared
    // by all tools of this class.
    static const juce::Image closePicture = SxWidgetImages::get ("butn_close");
    static const juce::Image clonePicture = SxWidgetImages::get ("butn_clone");
    static const juce::Image editPicture = SxWidgetImages::get ("butn_edit");
    const auto draw = [&g] (const juce::Image& picture, SxFloatPoint centre)
    {
        if (picture.isValid())
            g.drawImage (picture, juce::Rectangle<float> (centre.x - 11.0f, centre.y - 11.0f, 22.0f, 22.0f));
    };
    // drawImage uses the current opacity, and the last colour set had an alpha of 75, so without
    // this the buttons would look faint.
    g.setOpacity (1.0f);
    draw (closePicture, getDeleteButtonCentre (m));
    draw (clonePicture, getDuplicateButtonCentre (m));
    if (showEditButton)
        draw (editPicture, getEditButtonCentre (m));
}

//==============================================================================
// The segment editor

void SxCreaseTool::setEditorContent (SxLayoutComponent* content)
{
    // Must run while ownsEditContent still describes the old content. Once the flag is changed,
    // owned content would no longer be deleted.
    dropEditor (true);
    editContent = content;
    // A SafePointer becomes null when the panel deletes its container, which the raw pointer
    // cannot show.
    contentGuard = content;
    ownsEditContent = false;
}

void SxCreaseTool::showSegmentInPanel (int index)
{
    // Works only with a container from setEditorContent(); content built for a call-out is left
    // alone.
    if (editContent == nullptr || ownsEditContent)
        return;
    // The rows of the segment shown already stay (one may be dragged).
    if (index == editIndex && ! editControls.empty())
    {
        refreshEditorControls();
        return;
    }
    editIndex = index;
    buildEditorControls (index);
}

void SxCreaseTool::openSegmentEditor (int index)
{
    if (segments == nullptr || index < 0 || index >= (int) segments->size())
        return;

    // Runs before the host and document are checked, so an earlier editor closes even if no new
    // one can open.
    dropEditor (true);

    auto* host = SxAppHost::getInstance();
    auto* doc = documentOf (*this);
    if (host == nullptr || doc == nullptr)
        return;

    auto& main = host->getHostComponent();
    const auto& s = (*segments)[(size_t) index];
    const auto mid = toView (s.mPt1.midpointWith (s.mPt2));
    // The middle goes from document to view to host coordinates, because the box is placed in the
    // host component.
    const auto at = main.getLocalPoint (doc, juce::Point<int> ((int) mid.x, (int) mid.y));

    auto* content = new SxLayoutComponent (false, false);
    content->build (-5, -10);
    content->setBounds (0, 0, 250, 220);
    editContent = content;
    ownsEditContent = true;
    editIndex = index;
    buildEditorControls (index);

    // Read after the rows are built, as their layout may change the height set above.
    const int h = content->getHeight();
    // The anchor lies 20 pixels below the middle if the content fits there, otherwise 20 above.
    // With a host 600 high and content 220 high, a middle at 300 gives 320 (540 fits), and one at
    // 400 gives 380 (640 does not).
    const int y = at.y + 20 + h < main.getHeight() ? at.y + 20 : at.y - 20;

    auto* box = new SxCallOutBox (*content, { at.x - 1, y, 5, 5 }, &main, false);
    box->fillAlpha = 0.75f;
    box->closeListener = this;
    box->setName ("SegmentEditCalloutBox");
    editCallout = box;
    host->showOverlay (box, true);
}

void SxCreaseTool::buildEditorControls (int index)
{
    if (editContent == nullptr)
        return;

    // The list does not own the rows, so it is emptied before the container is rebuilt and no
    // stale pointer stays in it.
    editControls.clear();
    if (editContent->getHeight() > 149)
        editContent->build (-5, 0);

    // A segment without a crease record gets an editor with no rows.
    if (creaseData == nullptr || index < 0 || index >= (int) creaseData->size())
        return;

    auto& data = (*creaseData)[(size_t) index];
    const int rowWidth = editContent->getWidth() - 10;

    const auto addSegments = [&] (const char* name, const char* caption, int* target, const char* first,
                                  const char* second)
    {
        auto* row = new SxLabelSegmentController (name, caption, target, false, false);
        row->addSegments (first, 1);
        row->addSegments (second, 1);
        row->rebuildSegments();
        // With the tool as owner, these rows hand their writes to applyControlChange(). The
        // sliders below arrive through sliderValueChanged() instead.
        row->owner = this;
        row->setSize (rowWidth - 10, 50);
        editContent->addItem (row, false);
        editControls.push_back (row);
    };
    addSegments ("bulbStyleSegment", "Crease Style", &data.mCreaseType, "Crease", "Fold");
    addSegments ("foldDirection", "Direction", &data.mWayup, "Down", "Up");

    const auto addSlider = [&] (const char* name, const char* caption, float* target)
    {
        auto* slider = new SxLabelSlider (name, editContent, caption, false);
        slider->setFloatTarget (target);
        slider->addListener (this);
        editContent->addFullWidthItem (slider, false);
        editControls.push_back (slider);
    };
    addSlider ("depthSlider", "Depth", &data.mDepth);
    addSlider ("crinkleSlider", "Crinkle", &data.mUneven);
    addSlider ("widthSlider", "Width", &data.mWidth);

    editContent->layoutItems();
    refreshEditorControls();
}

void SxCreaseTool::refreshEditorControls()
{
    for (auto* control : editControls)
        if (auto* updatable = dynamic_cast<SxUpdateComponent*> (control))
            updatable->update();
}

// Pass false once the call-out has been dismissed: it then frees itself, and deleting it here
// would free it twice. Content the tool owns is deleted after the box, which was built on a
// reference to it. A panel's container is emptied but kept.
void SxCreaseTool::dropEditor (bool deleteCallout)
{
    if (editCallout != nullptr && deleteCallout && ! editCallout->isDismissed())
        delete editCallout;
    editCallout = nullptr;
    editControls.clear();
    editIndex = -1;
    if (ownsEditContent)
    {
        delete editContent;
        editContent = nullptr;
        ownsEditContent = false;
    }
    else if (editContent != nullptr && contentGuard == nullptr)
    {
        // The guard is null, so editContent dangles and may only be cleared, not called.
        editContent = nullptr; // the panel went first
    }
    else if (editContent != nullptr)
    {
        // A panel's container stays; only its rows go.
        editContent->build (-5, 0);
        editContent->layoutItems();
    }
}

void SxCreaseTool::closeEditor()
{
    // Should dismiss() report back at once through controlChanged(), the editor is already dropped
    // when the next call runs, and that call finds no call-out or owned content left.
    if (editCallout != nullptr)
        editCallout->dismiss();
    dropEditor (false);
}

void SxCreaseTool::controlChanged (juce::Component* component)
{
    // Two senders share this callback and are told apart by address: the call-out means the editor
    // has closed, anything else is a changed row.
    if (component != nullptr && component == editCallout)
    {
        // The dismissed box frees itself.
        dropEditor (false);
        return;
    }
    notifySegmentsChanged();
}

void SxCreaseTool::applyControlChange (juce::Component* control, const std::function<void()>& write)
{
    // The write and its report form one unit, so the client can act before and after both. The
    // lambda captures by reference, so runCreaseChange must call it before returning.
    const auto change = [&]
    {
        write();
        controlChanged (control);
    };
    if (callback != nullptr)
        callback->runCreaseChange (change);
    else
        change();
}

void SxCreaseTool::sliderValueChanged (juce::Slider* slider)
{
    // The value has to reach the crease record before the report, or the client would read the old
    // one. A slider that is not an SxSliderBase is reported without a write.
    const auto change = [&]
    {
        // The slider kept its value for this moment.
        if (auto* bound = dynamic_cast<SxSliderBase*> (slider))
            bound->writeCommittedValue();
        notifySegmentsChanged();
    };
    if (callback != nullptr)
        callback->runCreaseChange (change);
    else
        change();
}
