// lumetra_textsheet <photo> <output.png> [pack file [long side]]
//
// A contact sheet of torn-text renders over one photo at preview size, for
// looking at by eye: the photo, each edge style on plain paper, torn-out
// letters over a paper texture and over the document's photo, a turned
// two-line text, and an "Add Edge" torn path across the bottom edge of the
// text's rectangle, below the letters (a plain scrap of sheet, inside the
// rectangle and beyond it). Each cell is the document a photo opens as (a
// transparent photo layer with the "Background" paper layer drawing the
// photo) with a text layer above it.
//
// The cells are set in DejaVu Sans and Serif, read from
// /usr/share/fonts/truetype/dejavu unless JUCE_FONT_PATH names other
// folders; when either font is missing the tool stops and says so (with no
// fonts at all the letters would vanish and leave only the paper).
#include "core/content/SxResourcePack.h"
#include "layers/text/RipTextLayer.h"
#include "rendering/lighting/SxLight.h"
#include "rendering/lighting/SxShading.h"
#include "tools/ContactSheet.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace
{
// The fonts the cells name are installed (said on the error stream when not).
bool sheetFontsFound()
{
    for (const char* name : { "DejaVu Sans", "DejaVu Serif" })
        if (SxRipTextItem::findFontPosition (name) == 0)
        {
            const char* path = std::getenv ("JUCE_FONT_PATH");
            std::fprintf (stderr, "lumetra_textsheet: font \"%s\" not found in JUCE_FONT_PATH=%s\n", name,
                          path != nullptr ? path : "");
            return false;
        }
    return true;
}

SxRef<SxImageRgbaBytes> renderCell (const SxImageRgbaBytes& photo, const std::function<void (RipTextLayer&, SxFloatPoint)>& setUp)
{
    lumetra::sheet::SheetDocument doc (photo);
    auto& main = doc.main;

    auto paper = doc.makeBackground();
    paper->ripStyleMode = 3;
    paper->curl = 0.0f;
    paper->ripBumpMaskStrength = 0.0f;
    paper->getShading().shadowsEnabled = false;
    doc.manager.appendLayer (std::move (paper));

    auto text = std::make_unique<RipTextLayer>();
    text->setCallback (&main);
    const SxFloatPoint size ((float) photo.width, (float) photo.height);
    text->seed = 0.42f;
    text->curl = 0.15f;
    // A narrow torn rim: the letters keep their whole face, wider than the
    // rim around them.
    text->ripWidth = 0.2f;
    text->ripSmoothing = 0.6f;
    text->ripFiberAmount = 0.5f;
    text->ripFiberLength = 0.45f;
    text->ripBumpMaskStrength = 0.12f;
    text->ripBumpMaskFileName = "Texture06_t";
    text->imageStyleMode = 1;
    text->backgroundColor = SxPixel (255, 232, 226, 212);
    text->getShading().shadowsEnabled = true;

    auto& item = text->getTextItem();
    item.text = "Back In\nA Bit";
    item.alignmentMode = 1;
    item.textSpacingMode = 0;
    item.currentSelectedFont = SxRipTextItem::findFontPosition ("DejaVu Sans");
    item.ripSpacing = 0.3f;
    item.textAlpha = 1.0f;
    item.textColor = SxPixel (255, 150, 20, 30);
    item.center = size * 0.5f;
    item.scale = { size.x * 0.8f, size.y * 0.6f };
    item.orientation = 0.0;
    item.update();
    auto& background = text->getBackgroundItem();
    background.center = item.center;
    background.scale = { item.scale.x * 1.1f, item.scale.y * 1.1f };
    background.update();

    setUp (*text, size);
    doc.manager.appendLayer (std::move (text));

    auto result = doc.manager.renderComposite (doc.main.previewRequest());
    if (result == nullptr)
        return {};
    return SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (*result));
}
} // namespace

int main (int argc, char** argv)
{
    // The fonts are pinned as in the tests, before the first one is used.
    ::setenv ("JUCE_FONT_PATH", "/usr/share/fonts/truetype/dejavu", 0);
    juce::ScopedJuceInitialiser_GUI juce;
    if (argc >= 3 && ! sheetFontsFound())
        return 1;

    return lumetra::sheet::runPhotoSheet (argc, argv, "lumetra_textsheet", 3, [] (const SxImageRgbaBytes& photo, std::vector<SxRef<SxImageRgbaBytes>>& cells) {
        for (int style = 0; style < 4; ++style)
            cells.push_back (renderCell (photo, [style] (RipTextLayer& t, SxFloatPoint) { t.ripStyleMode = style; }));
        cells.push_back (renderCell (photo, [] (RipTextLayer& t, SxFloatPoint) {
            t.getTextItem().ripReversed = true;
            t.imageStyleMode = 2;
            const auto papers = getPackGroupItemNames (Ripify::paperPreviewGroup(), false);
            t.paperTextureImagePath = papers.isEmpty() ? juce::String() : papers[0];
        }));
        cells.push_back (renderCell (photo, [] (RipTextLayer& t, SxFloatPoint) {
            t.getTextItem().ripReversed = true;
            t.imageStyleMode = 1;
            t.backgroundColor = SxPixel (255, 30, 40, 70);
            t.curl = 0.4f;
        }));
        cells.push_back (renderCell (photo, [] (RipTextLayer& t, SxFloatPoint s) {
            auto& item = t.getTextItem();
            item.text = "Went\nShopping";
            item.textSpacingMode = 1;
            item.alignmentMode = 0;
            item.currentSelectedFont = SxRipTextItem::findFontPosition ("DejaVu Serif");
            item.orientation = 0.2;
            item.update();
            t.getBackgroundItem().orientation = 0.2;
            t.getBackgroundItem().update();
            t.wrinkle = 0.4f;
            (void) s;
        }));
        cells.push_back (renderCell (photo, [] (RipTextLayer& t, SxFloatPoint s) {
            t.getTextItem().text = "Call Me";
            t.edgeMode = 0;
            SxPointList path;
            for (int i = 0; i < 90; ++i)
            {
                const float a = (float) i / 90.0f * 6.2831853f;
                const float r = 1.0f + 0.08f * std::sin (a * 7.0f);
                path.add ({ s.x * (0.5f + 0.18f * r * std::cos (a)), s.y * (0.78f + 0.12f * r * std::sin (a)) });
            }
            t.addTornPath (path, s);
        }));
    });
}
