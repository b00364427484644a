#pragma once

// The main placement tool: picks, moves, scales, rotates, stretches, nudges,
// resets and removes the placed items of every layer above the photo. It
// owns no items: it asks the layers for theirs and selects items by
// selecting their layers in the layers panel. The items of the selected
// layers are its working set: one item is edited with its own frame, handles
// and buttons; several are edited together through one frame around them.
// Every finished edit is reported to the item's layer and recorded as one
// undo step.

#include "canvas/tools/SxFunStuffPlacementTool.h"

class SxLayerFunStuffPlacementTool : public SxFunStuffPlacementTool,
                                     public LayerChangedDelegate
{
public:
    SxLayerFunStuffPlacementTool (const juce::String& name, const juce::Image& normal = {},
                                  const juce::Image& over = {}, const juce::Image& down = {});
    ~SxLayerFunStuffPlacementTool() override;

    // Press modes besides the base placement tool's.
    enum
    {
        modeLockButton = 103,
        modeResetButton = 104
    };

    void setSelected (bool shouldBeSelected) override;
    void paintOverlay (juce::Graphics& g, const SxFloatRect& pictureInView) override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent&) override
    {
        pointerOver = true;
        repaintCanvas();
    }
    void mouseExit (const juce::MouseEvent&) override
    {
        pointerOver = false;
        repaintCanvas();
    }
    bool hitTest (SxFloatPoint documentPoint) override;
    void bringSelectedToFront() override {}
    void sendSelectedToBack() override {}
    void buttonClicked (juce::Button* button) override;

    // LayerChangedDelegate: the layer selection or the stack changed.
    void layerChanged() override;

    virtual SxFloatPoint getItemButtonPosition (const SxFunItem& item, float distance, int kind) const;
    virtual SxFloatRect getItemsBounds (const std::vector<SxFunItem*>& items) const;
    virtual Layer* getLayerOfItem (const SxFunItem* item);
    virtual SxFunStuffPlacementToolCallback* findItemCallback (const SxFunItem* item);
    virtual bool isItemOfSelectedLayer (const SxFunItem* item);
    virtual std::vector<SxFunItem*> getAllItems();
    virtual void selectLayerOfItem (SxFunItem* item, bool additive);
    virtual void removeLayersOfSelection();
    virtual void resetSelection();
    virtual void reportTransform (bool final);
    virtual void reportNudge (bool final);

    // The items of the selected layers, in stack order.
    std::vector<SxFunItem*> getItemsOfSelectedLayers();

    const SxPlacement& getItemsFrame() const { return itemsFrame; }
    bool isKeyNudging() const { return keyNudging; }
    int getAxisLock() const { return axisLock; }

    // Not owned; set by the builder. Without it the tool finds no items.
    SxLayerPlacementHost* layerHost = nullptr;
    bool hoverFrameEnabled = true;

protected:
    void toolTimerFired (int timerId) override;

private:
    struct Entry
    {
        SxFunItem* item;
        SxLayerPlacementHost::ItemLayer layer;
    };
    std::vector<Entry> getEntries();
    const Entry* findEntry (const std::vector<Entry>& entries, const SxFunItem* item) const;
    void rebuildItemsFrame();
    void resetItemsFrame();
    void itemSearch (bool ctrl, std::vector<Entry>& entries);
    void drawLayerItem (juce::Graphics& g, const SxFunItem& item, bool selected, bool edgeHandles, bool locked,
                        float alpha);
    bool anyChangedSincePress (const std::vector<SxFunItem*>& items) const;
    // Where the pointer was at the last press, drag, release or move the
    // tool saw; whether the next move takes it somewhere else.
    bool pointerMovesFrom (SxFloatPoint viewPosition);
    void notePointer (const juce::MouseEvent& e);

    SxFunItem* primaryItem = nullptr;
    // The item the pointer was last moved onto while no button was down,
    // framed while the pointer is over the canvas.
    SxFunItem* layerHoverItem = nullptr;
    std::vector<SxPlacement> pressPlacements;
    bool keyNudging = false;
    int keyNudgeCount = 0;
    std::vector<SxPlacement> keyNudgePlacements;
    std::vector<SxFunItem*> keyNudgeItems;
    int axisLock = 0;
    SxPlacement itemsFrame, itemsFramePrevious;
    bool twoPointerGesture = false;
    SxFloatPoint grabPoint, bandAnchor;
    float turnDistance = 0.0f, turnOrientation = 0.0f, turnAngle = 0.0f;
    bool pointerOver = false;
    SxFloatPoint lastPointerView;
    bool pointerSeen = false;
};
