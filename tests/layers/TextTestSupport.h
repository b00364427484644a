#pragma once

// A small document for the text-layer tests: the paper tests' document with
// torn text layers over the photo layer, the fonts pinned to DejaVu and the
// random draws fixed.

#include "layers/text/RipTextLayer.h"
#include "tests/layers/PaperTestSupport.h"

#include <cstdlib>
#include <vector>

namespace texttest
{
// The fonts the tests lay text out with: only DejaVu, whatever the machine
// has installed. Must run before the first font is used in the process.
inline void pinFonts()
{
    ::setenv ("JUCE_FONT_PATH", "/usr/share/fonts/truetype/dejavu", 0);
}

// Random draws from a fixed list (repeated), for the time it lives.
struct FixedDraws
{
    explicit FixedDraws (std::vector<float> v)
    {
        values() = std::move (v);
        index() = 0;
        Ripify::randomDraw = [] {
            auto& list = values();
            return list.empty() ? 0.0f : list[index()++ % list.size()];
        };
    }
    ~FixedDraws() { Ripify::randomDraw = nullptr; }

    static std::vector<float>& values() { static std::vector<float> v; return v; }
    static size_t& index() { static size_t i = 0; return i; }
};

// A text item with fixed settings.
inline void setFixedText (SxRipTextItem& item, const juce::String& text, SxFloatPoint centre, SxFloatPoint size)
{
    item.text = text;
    item.alignmentMode = 1;
    item.textSpacingMode = 0;
    item.currentSelectedFont = SxRipTextItem::findFontPosition ("DejaVu Sans");
    item.ripSpacing = 0.25f;
    item.textAlpha = 1.0f;
    item.textColor = SxPixel (255, 20, 30, 160);
    item.ripReversed = false;
    item.center = centre;
    item.scale = size;
    item.orientation = 0.0;
    item.update();
}

// A text layer added to a paper test document with fixed settings: the
// paper settings of the paper tests and a colour background.
inline RipTextLayer& addText (papertest::PaperDocument& doc, int edgeStyle, const juce::String& text,
                              SxFloatPoint centre, SxFloatPoint size)
{
    pinFonts();
    auto layer = doc.makeLayer<RipTextLayer>();
    papertest::setFixedSettings (*layer, edgeStyle, 1);
    setFixedText (layer->getTextItem(), text, centre, size);
    auto& background = layer->getBackgroundItem();
    background.center = centre;
    background.scale = { size.x * 1.1f, size.y * 1.3f };
    background.orientation = 0.0;
    background.update();
    return doc.append (std::move (layer));
}

inline int countAbove (const SxImageAlphaByte& m, int threshold)
{
    int n = 0;
    for (int i = 0; i < m.width * m.height; ++i)
        n += m.data[i] > threshold ? 1 : 0;
    return n;
}
} // namespace texttest
