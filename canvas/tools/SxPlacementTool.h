#pragma once

// The canvas tool that selects, moves, scales, rotates and stretches placed
// items. Each item is a rotated rectangle (an SxPlacement: the selected flag
// lives in the item) that a client owns and hands out through
// SxPlacementToolCallback. A single selected item gets a frame with corner,
// edge and centre handles; several selected items are edited together
// through one group frame around them. Every change is reported to the
// client, and the touched document area is re-rendered at once through the
// render host.

#include "canvas/SxToolCallbacks.h"
#include "canvas/tools/SxToolSupport.h"
#include "widgets/SxTool.h"

#include <memory>
#include <vector>

class SxPlacementTool : public SxTool
{
public:
    SxPlacementTool (const juce::String& name, const juce::Image& normal = {}, const juce::Image& over = {},
                     const juce::Image& down = {});
    ~SxPlacementTool() override;

    // Drag modes.
    enum Mode
    {
        modeRotate = 4,
        modeMove = 5,
        modeNone = 10,
        modeSelected = 12,
        modeEdge0 = 20, // midpoint of corners 0 and 2
        modeEdge1 = 21, // corners 1 and 3
        modeEdge2 = 22, // corners 2 and 3
        modeEdge3 = 23, // corners 0 and 1
        modeRubberBand = 50,
        modeEditButton = 100,
        modeCloseButton = 101,
        modeCloneButton = 102
    };

    // The timer of the final report after arrow-key nudges.
    static constexpr int nudgeTimerId = 10081;
    // Hit radius of handles and buttons, view pixels.
    static constexpr float hitRadius = 15.0f;

    void setSelected (bool shouldBeSelected) override;
    void paintOverlay (juce::Graphics& g, const SxFloatRect& pictureInView) override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}

    // The group frame becomes the bounding frame of the selected items, then
    // the whole picture is re-rendered.
    virtual void rebuildSelectionFrame();
    virtual void drawItemFrame (juce::Graphics& g, const SxFloatRect& pictureInView, SxTransform& item,
                                bool withHandles, float alpha);
    virtual void drawEdgeHandles (juce::Graphics& g, const SxFloatRect& pictureInView, SxTransform& item);
    virtual void drawRotationHandle (juce::Graphics& g, const SxFloatRect& pictureInView, SxTransform& item);
    virtual void drawButtons (juce::Graphics& g, const SxFloatRect& pictureInView, SxTransform& item);
    // View centre of a button: 0 close, 1 edit, 2 clone.
    virtual SxFloatPoint getButtonPosition (const SxTransform& item, int kind) const;
    virtual void selectItem (SxTransform* item, bool additive);
    virtual std::vector<SxTransform*> getSelectedItems();
    virtual SxFloatRect getSelectionBounds (std::vector<SxTransform*> items);
    virtual bool hitTest (SxFloatPoint documentPoint);

    // The selected flag of an item (items are placements).
    static bool isItemSelected (const SxTransform* item);
    static void setItemSelected (SxTransform* item, bool selected);

    int getMode() const { return mode; }
    const SxPlacement& getGroupFrame() const { return groupFrame; }
    int getActiveIndex() const { return activeIndex; }
    bool isNudging() const { return nudging; }

    // Configuration
    bool showEditButton = false;
    bool showCloseButton = false;
    bool showCloneButton = false;
    bool rubberBandEnabled = false;
    bool multiSelectEnabled = true;
    bool groupFrameAsItem = false;
    bool showEdgeHandles = true;
    bool showHoverFrame = false;
    bool drawSelectedInGroup = true;
    bool toggleSelectionOnEmptyClick = false;

    // Not owned; set by the client before use.
    SxPlacementToolCallback* callback = nullptr;
    // Not owned: the main component's renders and undo.
    SxToolRenderHost* renderHost = nullptr;

protected:
    std::vector<SxTransform*> getItems();
    GenericAppDocument* getDocument() const { return SxToolSupport::documentOf (*this); }
    float getZoom() const { return canvas != nullptr ? canvas->getZoom() : 1.0f; }
    SxFloatPoint toDocument (SxFloatPoint view) const;
    SxFloatPoint toView (SxFloatPoint document) const;
    void repaintCanvas();
    void repaintArea (const SxFloatRect& documentArea);
    void renderArea (const SxFloatRect& documentArea, bool editingOverlay);
    bool canApply();
    // The whole picture's document rectangle.
    SxFloatRect getPictureBounds() const;
    void buildGroupFrame (bool oneLess);
    int indexOf (SxTransform* item);

    // One-shot steps on the toolkit's clock.
    virtual void toolTimerFired (int timerId);
    SxToolClockTimer clockTimer;

    SxFloatPoint rubberCurrent;
    SxPlacement groupFrame;
    SxTransform groupPrevious;
    SxTransform groupAtPress;
    SxTransform* hoverItem = nullptr;
    int activeIndex = 0;
    float pressAspect = 1.0f;
    SxFloatPoint pressDoc;
    SxFloatPoint pressView;
    SxFloatPoint rubberAnchor;
    SxFloatPoint grabOffset;
    float lastDistance = 0.0f;
    float pressOrientation = 0.0f;
    float pressAngle = 0.0f;
    int mode = modeNone;
    bool pinching = false;
    SxPlacement itemAtPress, itemPrevious;
    std::vector<SxPlacement> pressSnapshots;
    bool nudging = false;
    int nudgeCount = 0;
    std::vector<SxPlacement> nudgeSnapshots;
    std::vector<SxTransform*> nudgeItems;

private:
    void pressSingle (const juce::MouseEvent& e, std::vector<SxTransform*>& items);
    void pressMultiple (const juce::MouseEvent& e, std::vector<SxTransform*>& items);
    void searchItemsWithCtrl (std::vector<SxTransform*>& items, bool ctrl);
    void dragSingle (SxTransform& item, SxFloatPoint p, bool shift);
    void dragGroup (std::vector<SxTransform*>& selected, SxFloatPoint p, bool shift);

    int rememberedIndex = -2; // -2: not yet remembered
};

// Copies a transform into a placement (the "before" states the tool reports).
SxPlacement sxPlacementOf (const SxTransform& t);
