#pragma once

// A placement tool for the placed items (SxFunItem) of one client: one
// selected item at a time, moved, rotated and scaled by its corners (or
// resized by its corners and turned by a rotation handle), with the item's
// own close, edit, clone, lock and reset buttons. Every change is reported
// to the client.

#include "canvas/tools/SxPlacementTool.h"

#include <functional>

class SxFunItem;

class SxFunStuffPlacementTool : public SxPlacementTool
{
public:
    SxFunStuffPlacementTool (const juce::String& name, const juce::Image& normal = {}, const juce::Image& over = {},
                             const juce::Image& down = {});
    ~SxFunStuffPlacementTool() override;

    // Press modes of this tool.
    enum ItemMode
    {
        itemNone = 0,
        itemMove = 1,
        itemCorner = 2,
        itemEdit = 10,
        itemClone = 11,
        itemReset = 12,
        itemLock = 20,
        itemClose = 666
    };

    // Distance of the buttons from the item's edge, view pixels; items whose
    // corners 0 and 2 are closer than the second value show only the close
    // and reset buttons.
    static constexpr float buttonDistance = 34.0f;
    static constexpr float buttonRoomNeeded = 110.0f;

    void setSelected (bool shouldBeSelected) override;
    void paintOverlay (juce::Graphics& g, const SxFloatRect& pictureInView) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}

    // Move the item at the active index to the top (the end of the client's
    // list) or the bottom (its start); the active index follows it.
    virtual void bringSelectedToFront();
    virtual void sendSelectedToBack();
    virtual void selectSingleItem (SxFunItem* item);

    // View centre of an item's button: 0 close, 1 edit or lock, 2 clone,
    // 4 reset.
    SxFloatPoint getFunButtonPosition (const SxFunItem& item, float distance, int kind) const;
    bool isLargeEnoughForButtons (const SxFunItem& item) const;

    int getItemMode() const { return mode; }
    SxFunItem* getGrabbedItem() const { return grabbedItem; }

    // Opens an item's editor (the window side installs it); nothing without.
    static std::function<void (SxFunItem&, GenericAppDocument*)> openItemEditor;

    bool bringToFrontOnSelect = false;
    bool itemHoverFrame = true;
    bool itemAllFrames = true;
    bool cornersRotateAndScale = true;

    // Not owned; set by the client before use.
    SxFunStuffPlacementToolCallback* itemCallback = nullptr;

protected:
    std::vector<SxFunItem*> getFunItems();
    void moveActiveItemTo (bool top);
    SxFloatPoint rotationHandlePosition (const SxFunItem& item) const;
    // The clone button: a selected copy 30 pixels right of and below the
    // original on top of the client's list, one undo step.
    void cloneItem (SxFunItem& original);

    SxFunItem* grabbedItem = nullptr;
    SxFunItem* itemHoverItem = nullptr;
    int handleIndex = 0;
    bool itemPinching = false;
    SxFloatPoint itemPressDoc;
    float itemLastDistance = 0.0f, itemPressOrientation = 0.0f, itemPressAngle = 0.0f;
};
