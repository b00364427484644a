#pragma once

// The "LAYERS" panel: a title bar with the add, delete and duplicate buttons
// and, below it, a scrolling list with one row per user layer of the
// document's stack (the photo layer at position 0 has no row). Row i shows
// stack position i + 1; the list is drawn top-down, the top layer first.
//
// The panel keeps its rows in step with the stack, carries the selection
// rules (click, Ctrl-click, select all), adds, duplicates and deletes layers
// with their rows, reorders layers when rows are dragged, and tells its
// owner (LayerControllerDelegate) which single layer to show in the
// adjustment panel. Selection lives in the layers; every change goes through
// the stack and ends with every row refreshing itself.
//
// Message thread only. Timers run on the toolkit's clock (SxClock).

#include "panels/layerlist/LayerControllerDelegate.h"
#include "panels/layerlist/LayerItem.h"
#include "widgets/EaseComponentAnimator.h"
#include "widgets/SxCallbacks.h"
#include "widgets/SxClockTimer.h"
#include "widgets/SxSimpleComponents.h"

#include <memory>
#include <vector>

class Layer;
class LayerCallback;
class LayerChangedDelegate;
class LayerManager;
class SxCallOutBox;
class SxPopoverComboBox;
class SxScroller;

class LayerController : public SxColorComponent,
                        public juce::Button::Listener,
                        public SxControlChangedCallback,
                        public SxClockMultiTimer,
                        public SxPopoverComboBoxCallback
{
public:
    enum TimerIds
    {
        armDragTimer = 100,   // 400 ms after a press or drag step: rows move instead of scrolling
        fadeInTimer = 150,    // 175 ms after a relayout: the rows fade in
        draggingFlagTimer = 500,
        dropRenderTimer = 1000 // 160 ms after a drop that moved rows: render and undo snapshot
    };

    static constexpr int noMovedRow = 1000;
    static constexpr const char* resetLayersTitle = "Reset Layers?";
    static constexpr const char* resetLayersText = "This will clear your layers and set them to the defaults";

    LayerController();
    ~LayerController() override;

    //==============================================================================
    // Set by the owner before the first update. All borrowed.

    // Also reads the owner's maximum layer count.
    void setDelegate (LayerControllerDelegate* newDelegate);
    void setLayerManager (LayerManager* newManager) noexcept { manager = newManager; }
    // The main component's layer side: its preview picture (no command or
    // drag acts without one) and its undo snapshots.
    void setLayerCallback (LayerCallback* newCallback) noexcept { layerCallback = newCallback; }

    LayerControllerDelegate* getDelegate() const noexcept { return delegate; }
    LayerManager* getLayerManager() const noexcept { return manager; }
    LayerCallback* getLayerCallback() const noexcept { return layerCallback; }

    //==============================================================================
    // The row (or sub-row) to act on: the first selected, lowest first, a
    // row's sub-rows before the row itself. Null when nothing is selected.
    virtual LayerItem* getSelectedRow();

    // Puts the layer into the stack (position -1: directly above the lowest
    // selected layer, on top when nothing is selected; anything else: on top)
    // with a row at the matching place, selects it alone, tells the
    // layer-changed delegates and records an undo snapshot. Returns the row.
    virtual LayerItem* addLayerRow (std::unique_ptr<Layer> layer, int position);

    virtual void selectAllLayers();
    // Null: nothing selected. Otherwise that layer's row through selectRow
    // (toggle, scrolling to it); nothing when no row has the layer.
    virtual void selectLayer (Layer* layer, bool toggle);
    // The selection rules: a plain click (toggle false) selects the row's
    // layer alone; Ctrl-click (toggle true) adds or removes it. The
    // adjustment panel shows a layer only while exactly one is selected.
    virtual void selectRow (LayerItem* row, bool toggle, bool keepScroll);

    // Deletes the row and its layer (or a sub-row and its sub-layer), selects
    // the row that was below it and rebuilds the rows from the stack.
    virtual void removeRow (LayerItem* row);
    virtual void removeRowAt (int index);
    virtual void removeRowForLayer (Layer* layer);
    virtual void relayoutRows();
    virtual LayerItem* findRowForLayer (Layer* layer) const;
    virtual void updateAddButton();
    // The slot whose centre is nearest the row's centre; ties keep the upper.
    virtual int findNearestRowIndex (LayerItem* row) const;
    virtual void addLayerChangedDelegate (LayerChangedDelegate* d);
    virtual void removeLayerChangedDelegate (LayerChangedDelegate* d);
    // Scrolls so that the lowest selected row is in view.
    virtual void scrollToSelectedRow();
    virtual void rebuildRows();
    virtual void buildUI();

    // The names the owner's callers use for two of the operations above.
    void deleteLayerRow (Layer* layer) { removeRowForLayer (layer); }
    void selectLayerRow (Layer* layer, bool additive) { selectLayer (layer, additive); }

    // The row a layer is shown with; every layer type of the program uses
    // LayerItem.
    virtual std::unique_ptr<LayerItem> createLayerItem (Layer& layer);

    //==============================================================================
    // Builds the panel once, then rebuilds the rows from the stack.
    void update() override;
    void resized() override;

    // The buttons' clicks (and a "removeLayerButton" handed in by the
    // placement tool for Delete and Backspace).
    void controlChanged (juce::Component* control) override;
    void buttonClicked (juce::Button* button) override { controlChanged (button); }
    void popoverItemSelected (SxPopoverComboBox* box, int index) override { popoverItemChosen (box, index); }
    virtual void popoverItemChosen (SxPopoverComboBox* box, int index);
    void timerCallback (int timerID) override;

    //==============================================================================
    // Reordering by dragging rows: the panel hears every mouse event inside
    // its scroller.
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override { dropDraggedRows (e); }
    virtual void dropDraggedRows (const juce::MouseEvent& e);
    virtual void moveSelectedRowTo (int targetSlot, const std::vector<LayerItem*>& moving, LayerItem* dragged);
    virtual void arrangeDraggedBlock (const std::vector<LayerItem*>& moving, LayerItem* dragged);
    virtual std::vector<LayerItem*> collectSelectedRowsAbove() const;
    virtual std::vector<LayerItem*> collectSelectedRowsBelow (LayerItem* dragged) const;

    // The grip strip in row-container coordinates: a drag that starts in it
    // moves rows at once.
    static juce::Rectangle<float> getGripStrip() { return { 88.0f, 2.0f, 75.0f, 8.0f }; }

    //==============================================================================
    const std::vector<LayerItem*>& getRows() const noexcept { return rows; }
    SxComponent* getRowContainer() const noexcept { return container; }
    SxScroller* getScroller() const noexcept { return scroller; }
    juce::Button* getButton (const juce::String& name) const;
    EaseComponentAnimator& getAnimator() noexcept { return animator; }
    SxPopoverComboBox* getOpenPopover() const noexcept { return popover.get(); }
    juce::Component* getDragShadow() const noexcept { return dragShadow.getComponent(); }
    bool isDragArmed() const noexcept { return armed; }
    bool isDraggingRows() const noexcept { return draggingRows; }
    int getLowestMovedRow() const noexcept { return lowestMoved; }
    int getMaxLayerCount() const noexcept { return maxLayerCount; }

protected:
    // Every row refreshes its look.
    void updateAllRows();
    void tellLayerChangedDelegates();
    // Makes a row for a layer that is already in the stack, added to the
    // container at the given bounds expression and built.
    LayerItem* makeRow (Layer& layer, const juce::String& bounds);
    void bringRowsToFront();
    bool hasPreviewImage() const;
    void recordUndoSnapshot();
    void enableDeleteButton (bool enabled);
    int totalRowsHeight() const;
    int indexOfRow (const LayerItem* row) const;
    // Takes a row out of the list and deletes it (its layer stays).
    void deleteRowComponent (LayerItem* row);
    // The stack takes the row order: user layers out, then in list order.
    void applyRowOrderToStack();

    // Commands
    void deleteSelectedLayers();
    void showAddMenu();
    void showDuplicateMenu();
    void duplicateSelectedLayers();
    void resetLayers();
    std::unique_ptr<Layer> makeCopy (Layer& source) const;
    bool atLayerLimit() const;

    LayerControllerDelegate* delegate = nullptr;
    LayerManager* manager = nullptr;
    LayerCallback* layerCallback = nullptr;
    int maxLayerCount = -1;

    std::vector<LayerItem*> rows; // owned by the container
    std::vector<LayerChangedDelegate*> layerChangedDelegates;

    // Children (deleted with the panel).
    SxColorComponent* titleBar = nullptr;
    juce::ImageButton* addSubLayerButton = nullptr; // never placed on the panel: owned here
    std::unique_ptr<juce::ImageButton> addSubLayerButtonHolder;
    juce::ImageButton* addButton = nullptr;
    juce::ImageButton* removeButton = nullptr;
    juce::ImageButton* duplicateButton = nullptr;
    SxComponent* container = nullptr; // owned by the scroller
    SxScroller* scroller = nullptr;

    EaseComponentAnimator animator;
    std::unique_ptr<SxPopoverComboBox> popover;

    // Drag state
    juce::Component::SafePointer<LayerItem> draggedRow;
    juce::Point<int> pressPoint;
    bool hasPressPoint = false;
    int lastY = 0;
    bool armed = false;
    bool draggingRows = false;
    int lowestMoved = noMovedRow;
    juce::Component::SafePointer<juce::Component> dragShadow;
    std::unique_ptr<SxComponent> blockComponent;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LayerController)
};
