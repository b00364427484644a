#include "tests/layers/PaperTestSupport.h"
#include "core/images/SxPixelHelpers.h"

#include <gtest/gtest.h>

using namespace papertest;

namespace
{
// A sheet over the middle of a 96 x 64 document, torn by an "Add Edge" path
// when asked.
Ripify& sheet (PaperDocument& doc, int edgeStyle, int imageStyle, bool tornPath)
{
    auto& paper = doc.addPaper (edgeStyle, imageStyle, { 48, 32 }, { 64, 44 });
    if (tornPath)
    {
        paper.edgeMode = 0;
        paper.addTornPath (ellipsePath ({ 46, 33 }, 27, 17, 40, 0.08f), { 96, 64 });
    }
    return paper;
}

int countPixels (const SxImageRgbaBytes& p, const std::function<bool (const SxPixel&)>& test)
{
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            n += test (p.getRow (y)[x]) ? 1 : 0;
    return n;
}
} // namespace

TEST (PaperLayerRender, TornPathsIntoMasks)
{
    struct Case
    {
        const char* name;
        std::vector<bool> subtractFlags; // per path: true = "Add Edge"
        uint8_t inside, outside;         // at the centre of the first path, far away
    };
    const Case cases[] = {
        { "no paths: the whole sheet", {}, 255, 255 },
        { "one Remove Edge path: a hole", { false }, 0, 255 },
        { "one Add Edge path: only that area", { true }, 255, 0 },
        { "Add Edge then Remove Edge inside it", { true, false }, 0, 0 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Ripify paper;
        for (size_t i = 0; i < c.subtractFlags.size(); ++i)
        {
            SxPointMask m;
            m.points = ellipsePath ({ 20, 20 }, i == 0 ? 10.0f : 4.0f, i == 0 ? 10.0f : 4.0f, 24);
            m.subtract = c.subtractFlags[i];
            paper.pointMasks.push_back (m);
        }
        SxImageAlphaByte mask (40, 40);
        paper.rasterizePointMasks (mask, {}, {});
        EXPECT_EQ (mask.data[20 * 40 + 20], c.inside);
        EXPECT_EQ (mask.data[2 * 40 + 38], c.outside);

        // The offset moves the paths.
        SxImageAlphaByte moved (40, 40);
        paper.rasterizePointMasks (moved, { 5, 0 }, {});
        EXPECT_EQ (moved.data[20 * 40 + 25], c.inside);
    }
}

TEST (PaperLayerRender, EdgeStyleThreeDrawsNoRimColour)
{
    // A red sheet with a pure green rim colour: green shows only where a
    // style draws its rim.
    for (int style : { 0, 1, 2, 3 })
    {
        SCOPED_TRACE (style);
        PaperDocument doc;
        auto& paper = sheet (doc, style, 1, true);
        paper.ripColor = SxPixel (255, 0, 255, 0);
        paper.getShading().shadowsEnabled = false;
        doc.render();
        const int greenish = countPixels (*paper.getEffectImage(), [] (const SxPixel& p) { return p.a > 0 && p.g > p.r; });
        if (style == 3)
            EXPECT_EQ (greenish, 0);
        else
            EXPECT_GT (greenish, 0);
    }
}

TEST (PaperLayerRender, FibresOnlyOnTheTornStyle)
{
    for (int style : { 0, 1, 2, 3 })
    {
        SCOPED_TRACE (style);
        SxRef<SxImageRgbaBytes> results[2];
        for (int k = 0; k < 2; ++k)
        {
            PaperDocument doc;
            auto& paper = sheet (doc, style, 1, true);
            paper.ripFiberAmount = k == 0 ? 0.0f : 1.0f;
            paper.ripFiberLength = k == 0 ? 0.0f : 1.0f;
            paper.ripColor = SxPixel (255, 0, 0, 255);
            results[k] = doc.render();
        }
        EXPECT_EQ (samePixels (*results[0], *results[1]), style != 0);
    }
}

TEST (PaperLayerRender, AroundTheSheet)
{
    {
        SCOPED_TRACE ("over another layer: its pixels stay where the sheet draws nothing");
        PaperDocument doc (96, 64, true);
        auto& below = doc.addPaper (3, 3, { 48, 32 }, { 96, 64 });
        below.getShading().shadowsEnabled = false;
        auto& paper = sheet (doc, 0, 1, true);
        doc.render();
        const auto& under = *below.getOutputImage();
        const auto& out = *paper.getOutputImage();
        const auto& effect = *paper.getEffectImage();
        int untouched = 0;
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                if (effect.getRow (y)[x].a == 0)
                {
                    ASSERT_EQ (out.getRow (y)[x], under.getRow (y)[x]) << x << ", " << y;
                    ++untouched;
                }
        EXPECT_GT (untouched, 100);
    }
    {
        SCOPED_TRACE ("directly over the photo: transparent white where the sheet draws nothing");
        PaperDocument doc (96, 64, true);
        auto& paper = sheet (doc, 1, 1, true);
        doc.render();
        const auto& out = *paper.getOutputImage();
        EXPECT_EQ (out.getRow (0)[0], SxPixel (0, 255, 255, 255));
        EXPECT_EQ (out.getRow (63)[95], SxPixel (0, 255, 255, 255));
    }
}

TEST (PaperLayerRender, SameBytesOnAnyNumberOfProcessors)
{
    for (int style : { 0, 1, 2, 3 })
        for (bool full : { false, true })
        {
            SCOPED_TRACE (juce::String (style) + (full ? " full" : " preview"));
            SxRef<SxImageRgbaBytes> first, firstCapture;
            SxFloatPoint captureCentre, captureSize;
            for (int processors : { 1, 2, 8 })
            {
                ProcessorCount count (processors);
                PaperDocument doc;
                auto& paper = sheet (doc, style, 0, true);
                auto picture = makeGradient (40, 30);
                paper.setBackgroundImage (picture.get(), {});
                paper.wrinkle = 0.4f;
                paper.manualSegments.push_back (SxSegment ({ 10, 50 }, { 80, 12 }));
                paper.manualSegmentData.push_back (SxCreaseData());
                auto result = doc.render (full);
                ASSERT_NE (result, nullptr);
                // The captured sheet (found and filled in bands) and the
                // item fitted to it.
                ASSERT_NE (paper.getCapturedImage(), nullptr);
                if (first == nullptr)
                {
                    first = result;
                    firstCapture = SxRef<SxImageRgbaBytes>::retain (paper.getCapturedImage());
                    captureCentre = paper.getRipItem().center;
                    captureSize = paper.getRipItem().scale;
                }
                else
                {
                    EXPECT_TRUE (samePixels (*first, *result)) << processors << " processors";
                    EXPECT_TRUE (samePixels (*firstCapture, *paper.getCapturedImage())) << processors << " processors";
                    EXPECT_EQ (paper.getRipItem().center, captureCentre) << processors << " processors";
                    EXPECT_EQ (paper.getRipItem().scale, captureSize) << processors << " processors";
                }
            }
        }
}

TEST (PaperLayerRender, RegionRule)
{
    PaperDocument doc (96, 64, true);
    auto& below = doc.addPaper (3, 3, { 48, 32 }, { 96, 64 });
    below.getShading().shadowsEnabled = false;
    auto& paper = sheet (doc, 0, 1, true);
    const auto whole = doc.render();

    // A region render after a change: outside it nothing moves; inside it
    // the picture is what a whole render gives; twice is the same as once.
    paper.ripColor = SxPixel (255, 10, 20, 250);
    paper.setNeedsRender (true);
    const SxFloatRect region (20, 10, 50, 40);
    const auto once = doc.render (false, &region);
    const auto twice = doc.render (false, &region);
    EXPECT_TRUE (samePixels (*once, *twice));

    paper.setNeedsRender (true);
    const auto changedWhole = doc.render();

    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x)
        {
            const bool inside = region.contains ({ (float) x, (float) y });
            const auto& expected = inside ? *changedWhole : *whole;
            ASSERT_EQ (once->getRow (y)[x], expected.getRow (y)[x]) << x << ", " << y;
        }
}

TEST (PaperLayerRender, ReleasedSheetIsRenderedAgain)
{
    PaperDocument doc (96, 64, true);
    auto& first = sheet (doc, 0, 1, true);
    doc.addPaper (1, 1, { 30, 20 }, { 30, 20 });
    const auto before = doc.render (true);
    EXPECT_EQ (first.getEffectImage(), nullptr); // freed after a full-quality compose

    // The layers are clean now; the next compose must not compose a missing sheet.
    const auto again = doc.render (true);
    ASSERT_NE (again, nullptr);
    EXPECT_TRUE (samePixels (*before, *again));
}

TEST (PaperLayerRender, CaptureFitsTheSheet)
{
    PaperDocument doc;
    auto& paper = sheet (doc, 1, 1, false);
    paper.getShading().shadowsEnabled = false;
    paper.curl = 0.0f;
    paper.addTornPath (ellipsePath ({ 40, 30 }, 12, 8, 30), { 96, 64 }); // Add Edge: only this area
    doc.render();
    ASSERT_NE (paper.getCapturedImage(), nullptr);
    EXPECT_NEAR (paper.getRipItem().scale.x, 25.0f, 3.0f);
    EXPECT_NEAR (paper.getRipItem().scale.y, 17.0f, 3.0f);
    EXPECT_NEAR (paper.getRipItem().center.x, 40.0f, 1.5f);
    EXPECT_NEAR (paper.getRipItem().center.y, 30.0f, 1.5f);

    // The editing preview draws the captured sheet instead of the effect.
    doc.manager.selectLayer (&paper, true);
    auto preview = doc.manager.renderComposite (doc.main.previewRequest().withEditingOverlay (true));
    ASSERT_NE (preview, nullptr);
    EXPECT_GT (preview->getRow (30)[40].a, 0);
    EXPECT_EQ (preview->getRow (5)[5].a, 0);
}

// Two torn areas at different heights, the lower one further left and
// right: the captured sheet takes in both (rows below widen the box on
// either side, a gap of empty rows between them), on any number of
// processors.
TEST (PaperLayerRender, CaptureTakesInEveryShowingRow)
{
    SxFloatPoint size, centre;
    for (int processors : { 1, 2, 3, 8 })
    {
        SCOPED_TRACE (juce::String (processors) + " processors");
        ProcessorCount count (processors);
        PaperDocument doc;
        auto& paper = sheet (doc, 1, 1, false);
        paper.getShading().shadowsEnabled = false;
        paper.curl = 0.0f;
        paper.addTornPath (ellipsePath ({ 50, 18 }, 6, 4, 30), { 96, 64 });
        paper.addTornPath (ellipsePath ({ 44, 44 }, 20, 5, 30), { 96, 64 });
        doc.render();
        const auto* captured = paper.getCapturedImage();
        ASSERT_NE (captured, nullptr);
        // Tight: its first and last rows and columns show the sheet.
        auto shows = [captured] (int x, int y) { return captured->getRow (y)[x].a > 5; };
        bool top = false, bottom = false, left = false, right = false;
        for (int x = 0; x < captured->width; ++x)
        {
            top = top || shows (x, 0);
            bottom = bottom || shows (x, captured->height - 1);
        }
        for (int y = 0; y < captured->height; ++y)
        {
            left = left || shows (0, y);
            right = right || shows (captured->width - 1, y);
        }
        EXPECT_TRUE (top && bottom && left && right);
        // Both areas: from the upper one's top to the lower one's bottom,
        // as wide as the lower one.
        EXPECT_NEAR (paper.getRipItem().scale.x, 41.0f, 3.0f);
        EXPECT_NEAR (paper.getRipItem().scale.y, 35.0f, 3.0f);
        if (processors == 1)
        {
            size = paper.getRipItem().scale;
            centre = paper.getRipItem().center;
        }
        EXPECT_EQ (paper.getRipItem().scale, size);
        EXPECT_EQ (paper.getRipItem().center, centre);
    }
}

// A layer that keeps no picture for the editing overlay fits the sheet's
// placement and renders the sheet exactly as one that keeps it.
TEST (PaperLayerRender, WithoutTheOverlayPictureTheSheetFitsAndRendersTheSame)
{
    for (bool full : { false, true })
    {
        SCOPED_TRACE (full ? "full" : "preview");
        SxRef<SxImageRgbaBytes> kept;
        SxFloatPoint centre, size;
        for (bool keep : { true, false })
        {
            PaperDocument doc;
            auto& paper = sheet (doc, 0, 1, true);
            paper.addTornPath (ellipsePath ({ 40, 30 }, 12, 8, 30), { 96, 64 });
            paper.keepsCapturedPicture = keep;
            auto result = doc.render (full);
            ASSERT_NE (result, nullptr);
            EXPECT_EQ (paper.getCapturedImage() != nullptr, keep);
            if (keep)
            {
                kept = result;
                centre = paper.getRipItem().center;
                size = paper.getRipItem().scale;
                continue;
            }
            EXPECT_TRUE (samePixels (*kept, *result));
            EXPECT_EQ (paper.getRipItem().center, centre);
            EXPECT_EQ (paper.getRipItem().scale, size);
        }
    }
}

TEST (PaperLayerRender, MoveToolPreviewShowsThePictureInsideTheSheet)
{
    PaperDocument doc;
    auto& paper = sheet (doc, 0, 1, false);
    paper.addTornPath (ellipsePath ({ 48, 32 }, 14, 10, 30), { 96, 64 }); // Add Edge
    doc.render();

    doc.manager.selectLayer (&paper, true);
    paper.moveToolSelected = true;
    auto preview = doc.manager.renderComposite (doc.main.previewRequest().withEditingOverlay (true));
    ASSERT_NE (preview, nullptr);
    // Inside the torn area: the plain background colour, whole.
    EXPECT_EQ (preview->getRow (32)[48], paper.backgroundColor);
    // Inside the placement but outside the torn area: nothing drawn.
    EXPECT_EQ (preview->getRow (14)[20].a, 0);

    // The next ordinary compose draws the sheet again and drops the overlay mask.
    paper.moveToolSelected = false;
    auto normal = doc.manager.renderComposite (doc.main.previewRequest());
    EXPECT_NE (normal->getRow (32)[48], paper.backgroundColor); // lit and creased, not the flat colour
}

TEST (PaperLayerRender, CoverageMaskTakesTheSheetsAlpha)
{
    PaperDocument doc;
    auto& paper = sheet (doc, 1, 1, true);
    paper.getShading().shadowsEnabled = false;
    doc.render();
    auto* photoLayer = static_cast<StaticImageLayer*> (doc.manager.getLayer (0));
    auto* coverage = photoLayer->getCoverageMask();
    ASSERT_NE (coverage, nullptr);
    EXPECT_EQ (coverage->data[32 * coverage->width + 46], 255);
    EXPECT_EQ (coverage->data[1 * coverage->width + 1], 0);
}

namespace
{
// A paper layer that keeps each sheet it renders, with the sheet's place.
struct KeptSheet : Ripify
{
    void render (LayerRenderParams& params) override
    {
        Ripify::render (params);
        sheet = SxRef<SxImageRgbaBytes>::retain (effectImage.get());
        left = effectLeft;
        top = effectTop;
    }

    SxRef<SxImageRgbaBytes> sheet;
    int left = 0, top = 0;
};
} // namespace

// A full-quality sheet keeps the size of its bounds and is composed from its
// place: over a region of a picture below, a sheet reaching past the
// document's top-right corner must land where a document-sized copy would,
// and the coverage takes its alpha there and 0 elsewhere.
TEST (PaperLayerRender, FullQualitySheetComposesAtItsPlace)
{
    PaperDocument doc (96, 64, true);
    auto& below = doc.addPaper (3, 3, { 48, 32 }, { 96, 64 });
    below.getShading().shadowsEnabled = false;
    doc.render (true);
    const SxImageRgbaBytes under (*below.getOutputImage());

    auto layer = doc.makeLayer<KeptSheet>();
    setFixedSettings (*layer, 1, 1);
    auto& item = layer->getBackgroundItem();
    item.center = { 84, 8 };
    item.scale = { 50, 36 };
    item.update();
    copyPlacement (layer->getRipItem(), item);
    auto& paper = doc.append (std::move (layer));

    const SxFloatRect region (30, 0, 95, 40);
    const auto result = doc.render (true, &region);
    ASSERT_NE (result, nullptr);
    ASSERT_NE (paper.sheet, nullptr);
    EXPECT_EQ (paper.getEffectImage(), nullptr); // freed after a full-quality compose
    EXPECT_LT (paper.top, 0);
    EXPECT_GT (paper.left + paper.sheet->width, 96);
    const auto* coverage = static_cast<StaticImageLayer*> (doc.manager.getLayer (0))->getCoverageMask();
    ASSERT_NE (coverage, nullptr);

    const auto& out = *paper.getOutputImage();
    int drawn = 0;
    for (int y = 0; y <= 40; ++y)
        for (int x = 30; x <= 95; ++x)
        {
            SxPixel expected = under.getRow (y)[x];
            uint8_t alpha = 0;
            const int sx = x - paper.left, sy = y - paper.top;
            if (sx >= 0 && sy >= 0 && sx < paper.sheet->width && sy < paper.sheet->height)
            {
                const SxPixel s = paper.sheet->getRow (sy)[sx];
                compositePixelOver (expected, s.toWord());
                alpha = s.a;
            }
            drawn += alpha != 0 ? 1 : 0;
            ASSERT_EQ (out.getRow (y)[x], expected) << x << ", " << y;
            ASSERT_EQ (coverage->data[y * coverage->width + x], alpha) << x << ", " << y;
        }
    EXPECT_GT (drawn, 500);
}

TEST (PaperLayerRender, ARenderAfterAnotherIsTheRenderOfAFreshLayer)
{
    // One layer renders a sequence of settings; after each render its
    // picture, sheet and captured picture are those of a fresh layer
    // rendering the same settings once. The working pictures a preview
    // leaves behind are taken over by the next one of the same size, so
    // anything of an earlier render left in them would show here.
    struct Step
    {
        const char* name;
        int edgeStyle;
        bool tornPath;
        SxFloatPoint centre, size;
        bool fullQuality;
    };
    const Step steps[] = {
        { "torn style with a torn path", 0, true, { 48, 32 }, { 64, 44 }, false },
        { "flat style, same size, no path", 3, false, { 48, 32 }, { 64, 44 }, false },
        { "straight style, moved, same size", 1, false, { 40, 30 }, { 64, 44 }, false },
        { "full quality between previews", 1, false, { 40, 30 }, { 64, 44 }, true },
        { "torn style again", 0, true, { 40, 30 }, { 64, 44 }, false },
        { "a smaller sheet", 2, false, { 50, 34 }, { 30, 20 }, false },
        { "a sheet over the document's edge", 3, true, { 90, 10 }, { 64, 44 }, false },
    };

    auto configure = [] (Ripify& paper, const Step& step) {
        paper.ripStyleMode = step.edgeStyle;
        paper.clearTornPaths();
        if (step.tornPath)
        {
            paper.edgeMode = 0;
            paper.addTornPath (ellipsePath ({ 46, 33 }, 27, 17, 40, 0.08f), { 96, 64 });
        }
        auto& item = paper.getBackgroundItem();
        item.center = step.centre;
        item.scale = step.size;
        item.update();
        copyPlacement (paper.getRipItem(), item);
        paper.setNeedsRender (true);
    };

    PaperDocument kept;
    auto& paper = kept.addPaper (0, 1, { 48, 32 }, { 64, 44 });
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        configure (paper, step);
        const auto picture = kept.render (step.fullQuality);

        PaperDocument fresh;
        auto& other = fresh.addPaper (0, 1, { 48, 32 }, { 64, 44 });
        configure (other, step);
        const auto expected = fresh.render (step.fullQuality);

        ASSERT_NE (picture, nullptr);
        ASSERT_NE (expected, nullptr);
        EXPECT_TRUE (samePixels (*picture, *expected));
        ASSERT_EQ (paper.getEffectImage() == nullptr, other.getEffectImage() == nullptr);
        if (paper.getEffectImage() != nullptr)
            EXPECT_TRUE (samePixels (*paper.getEffectImage(), *other.getEffectImage()));
        ASSERT_NE (paper.getCapturedImage(), nullptr);
        ASSERT_NE (other.getCapturedImage(), nullptr);
        EXPECT_TRUE (samePixels (*paper.getCapturedImage(), *other.getCapturedImage()));
    }
}

TEST (PaperLayerRender, PicturesHeldElsewhereAreNeverWrittenOver)
{
    // The sheet and the captured picture of one preview, still held by
    // someone else, keep their pixels through the next preview of the same
    // size.
    PaperDocument doc;
    auto& paper = sheet (doc, 0, 1, true);
    doc.render();
    auto sheetHeld = SxRef<SxImageRgbaBytes>::retain (paper.getEffectImage());
    auto capturedHeld = SxRef<SxImageRgbaBytes>::retain (paper.getCapturedImage());
    ASSERT_NE (sheetHeld, nullptr);
    ASSERT_NE (capturedHeld, nullptr);
    const SxImageRgbaBytes sheetBefore (*sheetHeld), capturedBefore (*capturedHeld);

    paper.backgroundColor = SxPixel (255, 20, 200, 90); // the same outline in another colour
    paper.setNeedsRender (true);
    doc.render();
    ASSERT_EQ (paper.getCapturedImage()->width, capturedHeld->width);
    ASSERT_EQ (paper.getCapturedImage()->height, capturedHeld->height);
    EXPECT_FALSE (samePixels (*paper.getCapturedImage(), capturedBefore));
    EXPECT_NE (paper.getEffectImage(), sheetHeld.get());
    EXPECT_NE (paper.getCapturedImage(), capturedHeld.get());
    EXPECT_TRUE (samePixels (*sheetHeld, sheetBefore));
    EXPECT_TRUE (samePixels (*capturedHeld, capturedBefore));
}
