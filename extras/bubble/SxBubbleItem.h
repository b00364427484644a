#pragma once

#include "core/images/SxPixel.h"
#include "layers/paper/SxFunItem.h"
#include "widgets/SxComboBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SxToolRenderHost;

// A speech bubble: a placed bubble picture with a line of text written into
// its text area, in a chosen font, colour and alignment. A new bubble starts
// with a random exclamation and a random installed font.
class SxBubbleItem : public SxFunItem
{
public:
    SxBubbleItem();
    ~SxBubbleItem() override;

    // The placement, picture and name, then the alignment, text area and a
    // copy of the rendering; the copy keeps its own text, colour and font.
    void copyFrom (const SxFunItem& other) override;
    SxFunItem* createNewInstance() const override;
    SxFloatPoint getEditorSize() const override;

    // 200 x the image scale factor high, as wide as the picture's aspect asks.
    SxFloatPoint getDefaultDisplaySize (float imageScaleFactor) const override;

    // The item keys, then "currentSelectedFont", "alignmentMode", "text",
    // "textColorRed", "textColorGreen", "textColorBlue", "textColorAlpha".
    void saveToPropertySet (SxPropertySet& set, SxFloatPoint documentSize, LayerSaveOptions options = {}) const override;
    void loadFromPropertySet (const SxPropertySet& set, SxFloatPoint documentSize, LayerSaveOptions options = {}) override;

    // Draws the text into a copy of the bubble picture, shrinking the font
    // height from 225 by steps of 0.95 until the text fits (8 at the least);
    // returns the height drawn at, or 0 when nothing was drawn.
    virtual int renderBubble();

    void updateEditorControls();

    // The font at an index; the default font outside the list.
    juce::Font getFontAt (int index) const;

    static const char* const phrases[8];

    std::unique_ptr<SxImageRgbaBytes> renderedImage;
    int fontIndex = 0;
    int alignmentMode = 1;
    SxPixel textColour { 255, 0, 0, 0 };
    juce::String text;
    SxFloatRect textArea { 50000.0f, 50000.0f, -50000.0f, -50000.0f };
    std::unique_ptr<SxComboBox> fontBox;
    juce::Array<juce::Font> fonts;

    // Not owned: where the item's box is re-rendered after a rendering.
    SxToolRenderHost* renderHost = nullptr;
};
