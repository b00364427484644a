#pragma once

// The small widgets of the preset browser: the thumbnail button of one
// preset, the 300 x 300 preview it opens while the mouse rests on it, and the
// row of picture tiles with captions that the browser uses for its tab row
// and its category row.

#include "widgets/SxClockTimer.h"
#include "widgets/SxImageButton.h"
#include "widgets/SxSimpleComponents.h"

#include <memory>
#include <vector>

class ColorComponent;
class PresetImageList;
class SxCallOutBox;
class PresetImageListButton;

// The preview shown while the mouse rests on a preset button: the button's
// picture under the preset's name.
class PresetImageButtonHoverOverComponent : public SxColorComponent
{
public:
    PresetImageButtonHoverOverComponent (const juce::String& componentName, PresetImageListButton& button);

    PresetImageListButton& getButton() const { return button; }

private:
    PresetImageListButton& button;
};

// One preset's thumbnail in the list. Refuses dropped files.
class PresetImageListButton : public SxScaleToFillImageButton,
                              public SxClockMultiTimer
{
public:
    PresetImageListButton (const juce::String& componentName, const juce::File& presetFile, PresetImageList* list);
    ~PresetImageListButton() override;

    const juce::File& getPresetFile() const { return presetFile; }
    PresetImageList* getList() const { return list; }

    // The name label under the tile (borrowed; none in grid mode).
    juce::Label* nameLabel = nullptr;

    // The preview's content while one is open (owned).
    PresetImageButtonHoverOverComponent* getHoverContent() const { return hoverContent.get(); }

    // The one preview box open in the program, or null.
    static SxCallOutBox* getOpenBox();
    // Closes the open preview box, when there is one.
    static void closeOpenBox();

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override {}
    void timerCallback (int timerID) override;

    static constexpr int previewTimer = 1;
    static constexpr int previewTimeoutMs = 10000;

private:
    void closePreview();

    juce::File presetFile;
    PresetImageList* list;
    std::unique_ptr<PresetImageButtonHoverOverComponent> hoverContent;
};

class PresetSegmentController;

class PresetSegmentControllerCallback
{
public:
    virtual void tabChosen (int index, PresetSegmentController* row, juce::Component* tile) {}

protected:
    ~PresetSegmentControllerCallback() = default;
};

// A row of picture tiles with captions; exactly one tile is shown selected.
// Filled once (addSegment for every tile, then layoutSegments) and replaced
// as a whole by its owner.
class PresetSegmentController : public juce::Component,
                                public juce::Button::Listener
{
public:
    explicit PresetSegmentController (bool centred);
    ~PresetSegmentController() override;

    PresetSegmentControllerCallback* callback = nullptr;

    juce::Colour selectedLabelColour { juce::Colours::white };
    juce::Colour normalLabelColour { juce::Colour (72, 72, 72) };

    void addSegment (const juce::Image& normal, const juce::Image& over, const juce::Image& down, const juce::String& text);
    void layoutSegments();
    // Shows tile `index` as selected; the index must name a tile.
    void selectSegment (int index);

    void buttonClicked (juce::Button* tile) override;
    void setEnabled (bool flag);
    bool isRowEnabled() const { return enabled; }

    int getTileWidth() const { return tileWidth; }
    int getTileHeight() const { return tileHeight; }
    int getNumTiles() const { return (int) tiles.size(); }
    SxImageButton* getTile (int index) const;
    SxImageButton* getSelectedTile() const { return selected; }
    int getSelectedIndex() const;
    // The holder of the tiles (after layoutSegments).
    juce::Component* getBackground() const;

private:
    static void setTilePictures (SxImageButton& tile, const juce::Image& normal, const juce::Image& over, const juce::Image& down);
    juce::Label* labelOf (SxImageButton& tile) const;

    bool centred;
    int tileWidth = 0, tileHeight = 0;
    // Tiles not yet laid out are owned here; layoutSegments hands them to the
    // holder, which deletes them with itself. The holder is a child of the row
    // and goes with it, or earlier with a scroller that views the row.
    std::vector<std::unique_ptr<SxImageButton>> unplacedTiles;
    std::vector<SxImageButton*> tiles;
    juce::OwnedArray<juce::Label> labels;
    juce::StringArray texts;
    SxImageButton* selected = nullptr;
    juce::Image savedNormal, savedOver, savedDown;
    juce::Component::SafePointer<ColorComponent> background;
    bool enabled = true;
};
