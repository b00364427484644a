#pragma once

// The tool that draws and edits crease and fold lines. The lines (segments)
// and their crease records belong to the client, which hands both lists out
// through SxCreaseToolCallback; the tool edits them in place, keeps them
// parallel and reports each finished edit. Dragging on empty paper draws a
// new line; the selected line shows handles at its ends and middle and small
// delete, edit and duplicate buttons above its middle.

#include "canvas/SxToolCallbacks.h"
#include "widgets/SxCallbacks.h"
#include "widgets/SxTool.h"

#include <vector>

class SxCallOutBox;
class SxLayoutComponent;
class SxUpdateComponent;

class SxCreaseTool : public SxTool,
                     public SxControlChangedCallback,
                     public juce::Slider::Listener
{
public:
    SxCreaseTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                  const juce::Image& down, SxCreaseToolCallback* client);
    ~SxCreaseTool() override;

    enum Mode
    {
        modeEnd1 = 0,
        modeEnd2 = 1,
        modeWhole = 2,
        modeDelete = 3,
        modeDuplicate = 4,
        modeEdit = 5,
        modeEmpty = 10,
        modeOther = 12
    };

    void setSelected (bool shouldBeSelected) override;
    void paintOverlay (juce::Graphics& g, const SxFloatRect& pictureInView) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}

    virtual void selectSegment (int index);
    virtual void notifySegmentsChanged();
    virtual void addSegment (SxFloatPoint from, SxFloatPoint to);
    virtual void deleteSegment (int index);
    virtual void openSegmentEditor (int index);
    virtual void refreshEditorControls();
    virtual void buildEditorControls (int index);
    // A container of a panel (not owned) that shows the rows of one
    // segment instead of a call-out.
    virtual void setEditorContent (SxLayoutComponent* content);
    // Shows the rows of segment `index` in that container.
    void showSegmentInPanel (int index);

    // The call-out reports its closing; editor rows report their changes.
    // The editor's sliders leave their values to the tool and its rows hand
    // their writes over: the tool writes them inside the client's
    // runCreaseChange.
    void controlChanged (juce::Component* component) override;
    void applyControlChange (juce::Component* control, const std::function<void()>& write) override;
    bool writesBoundSliders() const override { return true; }
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override { SxTool::buttonClicked (button); }

    // The client goes before the tool: nothing is reported any more.
    void detachClient() { callback = nullptr; }

    // Closes the segment editor. Its rows point into the crease list, so a
    // client closes it before it changes the size of its lists.
    void closeEditor();

    // Centres of the delete, edit and duplicate buttons for a selected
    // segment whose middle is at m (view pixels).
    SxFloatPoint getDeleteButtonCentre (SxFloatPoint m) const;
    static SxFloatPoint getEditButtonCentre (SxFloatPoint m) { return { m.x - 25.0f, m.y - 12.0f }; }
    static SxFloatPoint getDuplicateButtonCentre (SxFloatPoint m) { return { m.x + 25.0f, m.y - 12.0f }; }

    int getSelectedIndex() const { return selectedIndex; }
    int getMode() const { return mode; }
    bool isOverlayHidden() const { return overlayHidden; }
    bool isEditorOpen() const { return editCallout != nullptr; }
    SxLayoutComponent* getEditorContent() const { return editContent; }
    const std::vector<juce::Component*>& getEditorControls() const { return editControls; }

    bool overlayHidden = false;
    bool showEditButton = true;
    bool hideButtons = false;
    bool showDuringFullRender = true;

    // Not owned: the main component's full-resolution state.
    SxToolRenderHost* renderHost = nullptr;

private:
    bool validSelection() const;
    SxFloatPoint toDocument (const juce::MouseEvent& e) const;
    SxFloatPoint toView (SxFloatPoint p) const;
    juce::Rectangle<int> segmentArea (SxFloatPoint a, SxFloatPoint b) const;
    void dropEditor (bool deleteCallout);

    std::vector<SxSegment>* segments = nullptr;
    std::vector<SxCreaseData>* creaseData = nullptr;
    int selectedIndex = -1;
    SxSegment pressSegment;
    SxCreaseToolCallback* callback = nullptr;
    int mode = modeEmpty;
    bool pinching = false;
    SxFloatPoint lastDoc, pressDoc;
    bool dragged = false;
    SxCallOutBox* editCallout = nullptr;
    SxLayoutComponent* editContent = nullptr;
    bool ownsEditContent = false;
    juce::Component::SafePointer<juce::Component> contentGuard;
    int editIndex = -1;
    std::vector<juce::Component*> editControls;
};
