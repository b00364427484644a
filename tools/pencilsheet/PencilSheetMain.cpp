// lumetra_pencilsheet <output.png> <photo> [<photo> ...]
//
// A contact sheet of the pencil-sketch road, for looking at by eye: one row
// per photo, holding the photo and its renders through the pencil sketch,
// pencil line and pencil edge-line drivers, the scaled edge strokes drawn
// with the rotated-stamp renderer, and segment strokes smudged into the photo
// onto paper with the wet brush. Each cell is labelled; a photo's six cells
// take two rows of three. The pencil passes use the
// embedded "recycled_paper_t" paper texture.
#include "core/content/SxEmbeddedResources.h"
#include "core/files/SxImageFile.h"
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "resources/LumetraResources.h"
#include "strokes/pencil/SxPencilBrush.h"
#include "strokes/pencil/SxSegmentStrokes.h"
#include "strokes/pencil/SxStampRender.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace
{
// Photos and blank papers are both made at exactly this size, and drawCell loops over these
// constants without asking a picture for its own size.
constexpr int cellWidth = 480;
constexpr int cellHeight = 360;
constexpr int labelHeight = 22;
constexpr int gap = 8;

// Serves both as the sheet the strokes are drawn on and as the colour put under transparent pixels
// in drawCell, so the two look alike. Alpha comes first in the constructor.
const SxPixel kPaper (255, 250, 248, 242);

// Returns an empty reference when the file can't be read; main then skips that photo and goes on
// with the next.
SxRef<SxImageRgbaBytes> loadCellPhoto (const char* path)
{
    SxRef<SxImageRgbaBytes> source (loadImageFile (juce::File::getCurrentWorkingDirectory().getChildFile (path)));
    if (source == nullptr || source->isNull())
    {
        std::fprintf (stderr, "cannot read %s\n", path);
        return {};
    }
    // Fill the cell, keeping the aspect ratio (the excess is cut off).
    const float k = std::max ((float) cellWidth / (float) source->width, (float) cellHeight / (float) source->height);
    // The part of the source that fills the cell, centred. A 3000 x 3000 photo has k = max (0.16,
    // 0.12) = 0.16, so sw is 3000 and sh 2250, and y0 = 375 cuts the same amount off top and
    // bottom.
    const float sw = (float) cellWidth / k, sh = (float) cellHeight / k;
    const float x0 = ((float) source->width - sw) * 0.5f, y0 = ((float) source->height - sh) * 0.5f;
    auto photo = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (cellWidth, cellHeight));
    // Both rectangles name their last pixel, not the one past it, hence the - 1 on the right and
    // bottom.
    photo->resampleFrom (*source, { x0, y0, x0 + sw - 1.0f, y0 + sh - 1.0f },
                         { 0, 0, (float) cellWidth - 1, (float) cellHeight - 1 }, 3);
    return photo;
}

// Each drawing gets a new sheet, because the passes draw into the picture they are given.
SxRef<SxImageRgbaBytes> blankPaper()
{
    auto paper = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (cellWidth, cellHeight));
    paper->fill (kPaper.toWord());
    return paper;
}

struct Cell
{
    juce::String label;
    SxRef<SxImageRgbaBytes> picture;
};

// The texture may be null, and the pencil passes are then called without one. Every photo must
// give the same number of cells, as main lays out the whole sheet from the first row.
std::vector<Cell> rowFor (const SxImageRgbaBytes& photo, const SxImageAlphaByte* texture)
{
    std::vector<Cell> row;
    row.push_back ({ "photo", SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (photo)) });

    auto sketch = blankPaper();
    drawPencilSketch (photo, *sketch, 3000, 1, 24.0f, 0.5f, 3.0f, 30.0f, 0.6f, texture, 0.5f);
    row.push_back ({ "drawPencilSketch", sketch });

    auto lines = blankPaper();
    drawPencilLines (photo, *lines, 100, 1, 3.0f, 0.6f, texture, 0.5f);
    row.push_back ({ "drawPencilLines", lines });

    auto edges = blankPaper();
    drawPencilEdgeLines (photo, *edges, 100, 1, 3.0f, 0.6f, texture, 0.5f, SxPixel (255, 40, 40, 48), 0.3f);
    row.push_back ({ "drawPencilEdgeLines", edges });

    auto stamped = blankPaper();
    {
        // Works in two stages: the strokes are first collected from the photo, then stamped onto
        // the paper. The brush is needed only for the second stage.
        SxStrokeList strokes;
        buildScaledEdgeStrokes (photo, strokes, 100, 1, 3.0f, SxPixel (255, 30, 30, 60), 0.3f);
        SxPencilBrush brush (2, 1.0f, 1.0f);
        renderRotatedStampStrokes (*stamped, *stamped, strokes, brush, true);
    }
    row.push_back ({ "buildScaledEdgeStrokes + stamps", stamped });

    auto smudged = blankPaper();
    {
        SxStrokeList strokes;
        // Here the brush is needed before the strokes are built, and the same one must then render
        // them. The renderer isn't given the photo, so whatever it shows of it comes through the
        // strokes.
        SxBrush brush (9, 1.0f, 1.0f);
        buildSegmentStrokes (photo, strokes, 100, 1, 10.0f, brush);
        renderSmudgeStrokes (*smudged, strokes, brush, 0.8f, 1, true, 0.3f);
    }
    row.push_back ({ "renderSmudgeStrokes", smudged });
    return row;
}

// The label takes a strip of labelHeight at the top and the picture goes below it, so a cell is 22
// + 360 = 382 high.
void drawCell (juce::Graphics& g, const Cell& cell, int x0, int y0)
{
    g.setColour (juce::Colours::black);
    g.setFont (juce::Font (15.0f));
    g.drawText (cell.label, x0, y0, cellWidth, labelHeight, juce::Justification::centredLeft);
    // Left uncleared, since the loop below sets every pixel. The inner block ends the pixel access
    // before the image is drawn.
    juce::Image image (juce::Image::RGB, cellWidth, cellHeight, false);
    {
        juce::Image::BitmapData bits (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < cellHeight; ++y)
            for (int x = 0; x < cellWidth; ++x)
            {
                const SxPixel p = cell.picture->getRow (y)[x];
                // Over the paper colour where the render is transparent.
                const int a = p.a;
                // Weighs the colour by its alpha, so 255 keeps c and 0 gives the paper. With a =
                // 128, c = 40 and 250 under it, (5120 + 31750) / 255 gives 144. The result never
                // passes 255, so the casts are lossless.
                auto mix = [a] (int c, int under) { return (c * a + under * (255 - a)) / 255; };
                bits.setPixelColour (x, y, juce::Colour ((juce::uint8) mix (p.r, kPaper.r), (juce::uint8) mix (p.g, kPaper.g),
                                                         (juce::uint8) mix (p.b, kPaper.b)));
            }
    }
    g.drawImageAt (image, x0, y0 + labelHeight);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: lumetra_pencilsheet <output.png> <photo> [<photo> ...]\n");
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    lumetra::resources::initialise();

    // A missing texture is only a warning: the rows are still drawn, with a null texture.
    auto texture = createPaperTextureGrayImage ("recycled_paper_t");
    if (texture == nullptr || texture->isNull())
        std::fprintf (stderr, "the paper texture recycled_paper_t is missing: rendering without it\n");

    std::vector<std::vector<Cell>> rows;
    for (int i = 2; i < argc; ++i)
        if (auto photo = loadCellPhoto (argv[i]))
            rows.push_back (rowFor (*photo, texture != nullptr && ! texture->isNull() ? texture.get() : nullptr));
    // The layout below calls rows.front(), so at least one photo must have loaded.
    if (rows.empty())
        return 1;

    const int columns = 3;
    // Rounds up, so a part-filled row still gets its space: six cells give (6 + 2) / 3 = 2 rows,
    // and seven would give 3.
    const int rowsPerPhoto = ((int) rows.front().size() + columns - 1) / columns;
    const int sheetRows = (int) rows.size() * rowsPerPhoto;
    // One gap leads and one follows each cell: 8 + 3 * 488 = 1472 wide and, for one photo, 8 + 2 *
    // 390 = 788 high.
    juce::Image sheet (juce::Image::RGB, gap + columns * (cellWidth + gap),
                       gap + sheetRows * (cellHeight + labelHeight + gap), true);
    {
        juce::Graphics g (sheet);
        g.fillAll (juce::Colours::white);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
            {
                // For the second photo (r = 1), cell c = 4 lands in row 2 + 1 = 3 and column 1, at
                // x = 496 and y = 1178.
                const int row = (int) r * rowsPerPhoto + (int) c / columns;
                drawCell (g, rows[r][c], gap + ((int) c % columns) * (cellWidth + gap),
                          gap + row * (cellHeight + labelHeight + gap));
            }
    }

    const auto out = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    // A JUCE file stream appends to an existing file, so without this the new PNG would follow the
    // old bytes.
    out.deleteFile();
    juce::FileOutputStream stream (out);
    juce::PNGImageFormat png;
    if (! stream.openedOk() || ! png.writeImageToStream (sheet, stream))
        return 1;
    std::printf ("%s: %d photos, %d cells each of %d x %d\n", argv[1], (int) rows.size(), (int) rows.front().size(),
                 cellWidth, cellHeight);
    return 0;
}
