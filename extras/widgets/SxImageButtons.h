#pragma once

// Picture buttons:
//   SxOriginalButton              a press-and-hold picture button that tells
//                                 the main component when it goes down, comes
//                                 up, or loses the pointer while held;
//   SxRightArrowThreeImageButton  a three-piece caption button with a
//                                 right-pointing arrow at its right end;
//   SxTiledButtons                a row of equal picture tiles, each with a
//                                 caption on it.

#include "widgets/SxCallbacks.h"
#include "widgets/SxComponent.h"
#include "widgets/SxImageButton.h"

#include <memory>
#include <vector>

class SxOriginalButton : public juce::ImageButton,
                         public SxUpdateComponent
{
public:
    explicit SxOriginalButton (const juce::String& name);

    void update() override {}

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    bool pressed = false;
};

class SxRightArrowThreeImageButton : public SxThreeImageButton
{
public:
    SxRightArrowThreeImageButton (const juce::String& name, const juce::String& caption);

    juce::Image arrowImage, arrowDownImage;

protected:
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
};

class SxTiledButtons : public SxComponent,
                       public juce::Button::Listener
{
public:
    explicit SxTiledButtons (bool centred);
    ~SxTiledButtons() override;

    // Appends a tile (owned by the row) with its three pictures and caption.
    void addTile (const juce::Image& normal, const juce::Image& over, const juce::Image& down,
                  const juce::String& caption);
    // Keeps a picture (not shown).
    void addTileImage (const juce::Image& picture);
    // (Re)builds the visible row: a strip of tiles, each half its normal
    // picture's size, named by its index. Nothing without tiles.
    void layoutTiles();

    // A click on a tile is passed on to no one.
    void buttonClicked (juce::Button*) override {}

    SxComponent* getStrip() const { return strip; }

    bool centred;
    juce::Array<SxImageButton*> tiles;
    juce::Array<juce::ImageComponent*> tileImages;
    juce::StringArray captions;

private:
    SxComponent* strip = nullptr;
    // Tiles and pictures belong to the row whether or not they are shown.
    std::vector<std::unique_ptr<SxImageButton>> ownedTiles;
    std::vector<std::unique_ptr<juce::ImageComponent>> ownedImages;
    std::vector<std::unique_ptr<juce::Label>> tileLabels;
};
