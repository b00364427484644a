#pragma once

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxPixel.h"
#include "core/images/SxSmartPtr.h"
#include "layers/paper/SxFunItem.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

class RipTextLayer;

// The placed item of a torn text layer: a rectangle on the document holding
// a piece of text with its font, alignment, line spacing and colour, and the
// width of the paper margin around the letters. It lays the text out inside
// its rectangle, shrinking the font until the text fits, and turns the
// letters into two masks: their coverage, and the letters grown by the
// margin (the outline of the torn paper). Both masks cover the item's
// rectangle as the middle half of the mask in each direction, at about twice
// the item's size.
//
// This is the engine side of the item; its editor is built by the window
// code, which refreshes itself through `editorChanged`.
class SxRipTextItem : public SxFunItem
{
public:
    // Draws, in this order, the font, the alignment, the font again (the
    // second value stays) and the text. A drawn font that cannot draw the
    // text's letters gives way to the next one that can
    // (positionDrawingLetters).
    SxRipTextItem();
    ~SxRipTextItem() override;

    // The base copy, then the text settings (the copy starts without masks;
    // reverse, margin, opacity and colour keep the copy's own values).
    void copyFrom (const SxFunItem& other) override;
    SxFunItem* createNewInstance() const override;

    SxFloatPoint getEditorSize() const override;                          // (235, 270)
    SxFloatPoint getDefaultDisplaySize (float imageScaleFactor) const override; // (500, 150)

    // The base keys, then "alignmentMode", "currentSelectedFont",
    // "textSpacingMode", "text", "ripReversed", "ripSpacing", "textAlpha",
    // "textColor" .red .green .blue .alpha and "currentFontName".
    void saveToPropertySet (SxPropertySet& set, SxFloatPoint documentSize,
                            LayerSaveOptions options = {}) const override;

    // Reads them back; the font is found by "currentFontName" (the first
    // font when no installed font has that name). Marks the text changed.
    void loadFromPropertySet (const SxPropertySet& set, SxFloatPoint documentSize,
                              LayerSaveOptions options = {}) override;

    juce::String getTypeName() const override; // "SxRipTextItem"

    // The text or a setting changed: "Apply Text" is offered again.
    void markTextChanged();

    // Rebuilds the masks for a render at `params.scale`: the coverage of
    // the letters, and unless only the letters are asked for, the letters
    // grown by the margin. A text that does not fit even at font height 8 is
    // drawn at height 8, its lines wrapped at the item's width; an empty one
    // leaves both masks empty. The text is shaped with the font's own rules
    // (core/text/SxTextShaper.h): letters the font lacks are drawn with the
    // fonts the system falls back on, each line in its reading order;
    // letters no installed font has show as the font's missing-glyph box.
    void renderTextMask (const LayerRenderParams& params, bool lettersOnly);

    // The letters of the text that no installed font has, as the last
    // renderTextMask that laid the text out found them.
    const juce::Array<juce::juce_wchar>& getMissingLetters() const noexcept { return missingLetters; }

    // The item was enlarged by this factor from the document its text is
    // fitted in (a full-resolution render of the preview's document): the
    // font height is fitted at the item's size before the enlargement and
    // then enlarged with it, so the letters fill the item as they do in the
    // preview. Font heights come in 5 % steps: fitted afresh at the larger
    // size the letters could be up to a step larger or smaller than in the
    // preview. 1 when the item is not enlarged.
    void documentEnlarged (float factor);
    void documentRestored (float factor);
    float getFitScale() const noexcept { return fitScale; }

    //==============================================================================
    // The shared list of installed fonts, one per typeface, sorted by name so
    // that positions mean the same on every machine. Made on first use.
    static const std::vector<juce::Font>& getFontList();

    // The font at a 1-based list position; the framework's default font for
    // 0 or a position past the end.
    static juce::Font fontAt (int position);

    // 1-based position of the first font with exactly that typeface name; 0
    // when there is none.
    static int findFontPosition (const juce::String& typefaceName);

    // Whether the font draws every letter of the text: each character that
    // is not blank has an outline of its own in the font, neither an empty
    // one nor the font's stand-in for a letter it lacks, and the font reads
    // codes as Unicode (it has some of the marks every text font has, such
    // as the right quotation mark, which no 8-bit encoding holds: a symbol
    // font in an encoding of its own draws "Menu" as four symbols). A symbol
    // font draws none of "Menu".
    static bool drawsLettersOf (const juce::Font& font, const juce::String& text);

    // The first position from `drawn` on (0, the default font, after the
    // last) whose font draws the text's letters; 0 when no font does.
    // Positions are those of fontAt over `fonts`.
    static int positionDrawingLetters (const std::vector<juce::Font>& fonts, int drawn, const juce::String& text);

    // The part of the letters' mask that may hold letters: the mask is 0
    // everywhere outside it (empty when no letters were drawn).
    juce::Rectangle<int> getLettersArea() const noexcept { return lettersArea; }

    // What the fit loop settled on in the last renderTextMask (0: nothing
    // fitted); for tests and the editor.
    float getLastFittedHeight() const noexcept { return lastFittedHeight; }

    // The largest picture the letters are drawn into, in pixels; beyond it
    // the letters are drawn at a lower resolution (the masks then cover the
    // same rectangle with fewer pixels).
    static constexpr int64_t maxGlyphPicturePixels = (int64_t) 1 << 25;

    // The pixels of a picture of this size that drawing these glyphs may
    // touch: their outlines and line boxes with room for the rasteriser's
    // rounding and the font's hinting. Every pixel outside stays as it was.
    static juce::Rectangle<int> areaDrawnBy (const juce::GlyphArrangement& glyphs, int pictureWidth, int pictureHeight);

    //==============================================================================
    int alignmentMode = 0;          // "alignmentMode": 0 left, 1 centre, 2 right
    juce::String text;              // "text"; lines separated by new lines
    int currentSelectedFont = 0;    // "currentSelectedFont": 1-based position in the font list
    int textSpacingMode = 0;        // "textSpacingMode": 0 single (0.95), 1 double (1.4)
    float ripSpacing = 0.25f;       // "ripSpacing": the paper margin around the letters
    float textAlpha = 1.0f;         // "textAlpha"
    bool needsApply = false;
    RipTextLayer* owner = nullptr;  // the layer that holds the item (borrowed)
    SxRef<SxImageAlphaByte> glyphMask;
    SxRef<SxImageAlphaByte> ripMask;
    bool ripReversed = false;       // "ripReversed": the letters are cut out of the paper
    SxPixel textColor { 255, 0, 0, 0 }; // "textColor"

    // Called when the item's settings change so that an open editor shows
    // them (set by the window code while its editor exists).
    std::function<void()> editorChanged;

private:
    int ownerEdgeStyle() const;

    // What the masks were last made from: the same settings make the same
    // masks, so they are kept (a render asks for them twice, and the editing
    // previews of a moving item once per frame).
    struct MaskInputs
    {
        float width = 0, height = 0, scale = 0, spacing = 0, fitScale = 1;
        int style = 0, font = 0, alignment = 0, lineSpacing = 0;
        juce::String text;

        bool operator== (const MaskInputs& o) const
        {
            return width == o.width && height == o.height && scale == o.scale && spacing == o.spacing
                   && fitScale == o.fitScale && style == o.style
                   && font == o.font && alignment == o.alignment && lineSpacing == o.lineSpacing && text == o.text;
        }
    };
    MaskInputs maskInputs;
    float maskMargin = 0.0f; // the margin the letters grow by for those inputs
    bool masksCurrent = false;

    void growLetters (float margin);

    float lastFittedHeight = 0.0f;
    juce::Array<juce::juce_wchar> missingLetters;
    juce::Rectangle<int> lettersArea;
    float fitScale = 1.0f;
};
