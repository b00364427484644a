// The document without a window: starting from a photo, the preview scale,
// the full-resolution render (whole, and in its steps), its answers to the
// layers and the stack, and its pictures shared rather than copied.
#include "layers/document/Document.h"
#include "layers/document/FullResolutionRender.h"

#include "tests/layers/LayerTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <thread>

using namespace layertest;

namespace
{
// A stub layer that remembers what the document asked of it: the sizes of
// every mapping of its geometry, and the picture it prepares for a
// full-resolution render (the base picture itself, or an enlarged one).
class SizeRecordingLayer : public StubLayer
{
public:
    SizeRecordingLayer() : StubLayer (LayerClassNames::paper, false) {}

    // A default enlargeTo or a null picture leaves the choice to StubLayer. Otherwise the layer
    // answers with a new picture of the wanted size whose pixels are not filled in here, so tests
    // that set enlargeTo may compare sizes but not colours.
    SxRef<SxImageRgbaBytes> prepareSourceImage (SxImageRgbaBytes* picture) override
    {
        if (enlargeTo.x == 0 || picture == nullptr)
            return StubLayer::prepareSourceImage (picture);
        return sxMakeRef<SxImageRgbaBytes> (enlargeTo.x, enlargeTo.y);
    }

    void remapToDocumentSize (SxFloatPoint oldSize, SxFloatPoint newSize) override
    {
        // Recorded before the base class is called, so the entry holds the two sizes exactly as
        // the document passed them.
        mappings.push_back ({ oldSize, newSize });
        StubLayer::remapToDocumentSize (oldSize, newSize);
    }

    void remapFromDocumentSize (SxFloatPoint oldSize, SxFloatPoint newSize) override
    {
        inverseMappings.push_back ({ oldSize, newSize });
        StubLayer::remapFromDocumentSize (oldSize, newSize);
    }

    // Stays 0 x 0 unless a test sets it, and must be set before the render is prepared, because
    // that is when the picture is asked for.
    juce::Point<int> enlargeTo;
    // Both lists keep the pair in argument order, old size then new size. The document passes the
    // same pair in both directions, so an entry of one list can be compared directly with an entry
    // of the other.
    std::vector<std::pair<SxFloatPoint, SxFloatPoint>> mappings, inverseMappings;
};

// Puts a recording layer on top of the stack. The layer manager takes ownership through the moved
// pointer, so the returned reference is good only while the layer stays in the document's stack.
SizeRecordingLayer& addRecordingLayer (Document& document)
{
    auto layer = std::make_unique<SizeRecordingLayer>();
    // The layer needs the document as its callback for its own notifications, such as a finished
    // change or a rectangle to draw, to reach the document's hooks.
    layer->setCallback (&document);
    return *static_cast<SizeRecordingLayer*> (document.getLayerManager().appendLayer (std::move (layer)));
}

bool isTransparent (const SxImageRgbaBytes& picture)
{
    // Compares the whole pixel word rather than the alpha alone, so a pixel with alpha 0 but a
    // leftover colour counts as not transparent. A picture without pixels passes.
    for (int64_t i = 0; i < picture.getPixelCount(); ++i)
        if (picture.data[i].toWord() != 0)
            return false;
    return true;
}
} // namespace

//==============================================================================
TEST (Document, StartsFromAPhotoWithATransparentBaseAndAPreviewFittedIntoTheBox)
{
    struct Case
    {
        int w, h, boxW, boxH, previewW, previewH;
    };
    // Larger and smaller than the box, either side the longer, and a photo
    // whose preview is its own size. The box's sides are last columns and
    // rows: the preview spans one pixel more.
    for (auto c : { Case { 300, 200, 150, 150, 151, 100 }, Case { 40, 80, 100, 100, 50, 101 },
                    Case { 64, 48, 1100, 1100, 1101, 821 }, Case { 50, 30, 49, 49, 50, 30 } })
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h) + " into " + juce::String (c.boxW) + " x "
                      + juce::String (c.boxH));
        Document document;
        auto photo = makePhoto (c.w, c.h);
        ASSERT_TRUE (document.startFromPhoto (photo, c.boxW, c.boxH));

        EXPECT_EQ (document.getPhoto().get(), photo.get()) << "the photo is shared, not copied";
        EXPECT_EQ (document.getOriginalImage(), photo.get());

        const auto& base = document.getBaseImage();
        ASSERT_NE (base, nullptr);
        EXPECT_EQ (base->width, c.w);
        EXPECT_EQ (base->height, c.h);
        EXPECT_TRUE (isTransparent (*base));

        const auto& preview = document.getPreview();
        ASSERT_NE (preview, nullptr);
        // For the 300 x 200 photo and a box of 150, the preview's columns run from 0 to 150, which
        // makes it 151 wide and 100 high.
        EXPECT_EQ (preview->width, c.previewW);
        EXPECT_EQ (preview->height, c.previewH);
        EXPECT_TRUE (isTransparent (*preview));
        EXPECT_EQ (document.getPreviewImage(), preview.get());

        ASSERT_EQ (document.getLayerManager().getNumLayers(), 1);
        ASSERT_NE (document.getPhotoLayer(), nullptr);
        EXPECT_EQ (document.getPhotoLayer()->getPhoto(), preview.get()) << "the photo layer shares the preview";
        // The scale is the preview's longer side over 1024, whichever side that is: 151 / 1024 for
        // the 300 x 200 photo, but 101 / 1024, from the height, for the 40 x 80 one.
        EXPECT_FLOAT_EQ (document.getPreviewScale(), (float) std::max (c.previewW, c.previewH) / 1024.0f);
    }
}

TEST (Document, AStartWithoutAPhotoLeavesTheDocumentAsItWas)
{
    Document document;
    const auto photo = makePhoto (20, 10);
    ASSERT_TRUE (document.startFromPhoto (photo, 40, 40));
    // A second layer makes a wrongly restarted stack visible, since a successful start leaves one
    // layer.
    addRecordingLayer (document);
    // This handle keeps the first preview alive, so a preview made by a failed start could not
    // reuse its address and pass the comparison below.
    const auto preview = document.getPreview();

    // Two kinds of missing photo: a null reference, and a reference to a default-constructed
    // picture.
    for (auto bad : { SxRef<SxImageRgbaBytes>(), sxMakeRef<SxImageRgbaBytes>() })
    {
        EXPECT_FALSE (document.startFromPhoto (bad, 40, 40));
        EXPECT_EQ (document.getPhoto(), photo);
        EXPECT_EQ (document.getPreview(), preview);
        EXPECT_EQ (document.getLayerManager().getNumLayers(), 2);
    }
}

TEST (Document, APhotoLayerStartsTheStackAgainShowingThePictureGiven)
{
    Document document;
    document.startPhotoLayer (makePhoto (8, 8));
    addRecordingLayer (document);
    ASSERT_EQ (document.getLayerManager().getNumLayers(), 2);

    auto shown = makePhoto (12, 6);
    auto& layer = document.startPhotoLayer (shown);
    EXPECT_EQ (document.getLayerManager().getNumLayers(), 1);
    EXPECT_EQ (document.getPhotoLayer(), &layer);
    EXPECT_EQ (layer.getPhoto(), shown.get());
    // One reference is the local variable, the other the photo layer's. A third would mean that
    // something else in the document also held on to the picture.
    EXPECT_EQ (shown->getReferenceCount(), 2) << "shared with the photo layer, not copied";
}

//==============================================================================
TEST (Document, PreviewScaleFollowsThePhotoLayerUnlessFixed)
{
    Document document;
    EXPECT_EQ (document.getPreviewScale(), 1.0f) << "no photo layer";

    document.startPhotoLayer (nullptr);
    EXPECT_EQ (document.getPreviewScale(), 1.0f) << "a photo layer without a picture";

    // The longer side decides: 2048 / 1024 gives 2, where the width of 512 would give 0.5.
    document.startPhotoLayer (makePhoto (512, 2048));
    EXPECT_EQ (document.getPreviewScale(), 2.0f);
    EXPECT_EQ (document.previewRequest().scale, 2.0f);
    EXPECT_FALSE (document.previewRequest().fullQuality);

    document.setPreviewScale (0.25f);
    EXPECT_EQ (document.getPreviewScale(), 0.25f);
    EXPECT_EQ (document.previewRequest().scale, 0.25f);

    // An empty optional lifts the fixed scale, and the value is again worked out from the photo
    // layer's picture.
    document.setPreviewScale (std::nullopt);
    EXPECT_EQ (document.getPreviewScale(), 2.0f);
}

TEST (Document, PreviewRenderComposesTheStackAtThePreviewScale)
{
    Document document;
    EXPECT_EQ (document.renderPreview(), nullptr) << "nothing to compose";

    // A box of 19 turns the 40 x 20 photo into a 20 x 10 preview, the size expected of the
    // composed result and the source of the scale 20 / 1024.
    ASSERT_TRUE (document.startFromPhoto (makePhoto (40, 20), 19, 19));
    auto& layer = addRecordingLayer (document);
    const auto result = document.renderPreview();
    ASSERT_NE (result, nullptr);
    EXPECT_EQ (result->width, 20);
    EXPECT_EQ (result->height, 10);
    EXPECT_EQ (layer.renders, 1);
    EXPECT_FLOAT_EQ (layer.getRenderParams().scale, 20.0f / 1024.0f);
    EXPECT_FALSE (layer.getRenderParams().fullQuality);
}

//==============================================================================
TEST (Document, FullResolutionRenderUsesTheBaseAndPutsThePreviewBack)
{
    // The same render with two sources: the base picture as it is, and a larger one supplied by
    // the layer's prepareSourceImage. The result's size, the scale and the geometry mapping must
    // all follow the picture supplied, not the photo.
    struct Case
    {
        const char* name;
        juce::Point<int> prepared; // 0 x 0: the base picture itself
        int resultW, resultH;
    };
    for (auto c : { Case { "base picture", {}, 300, 150 }, Case { "enlarged by the first layer", { 600, 300 }, 600, 300 } })
    {
        SCOPED_TRACE (c.name);
        Document document;
        ASSERT_TRUE (document.startFromPhoto (makePhoto (300, 150), 99, 99));
        auto& layer = addRecordingLayer (document);
        layer.enlargeTo = c.prepared;
        // Held across the render so that the check at the end can tell this very preview from an
        // equal picture made anew.
        const auto preview = document.getPreview();

        const auto result = document.renderFullResolution();
        ASSERT_NE (result, nullptr);
        EXPECT_EQ (result->width, c.resultW);
        EXPECT_EQ (result->height, c.resultH);
        EXPECT_EQ (result->getReferenceCount(), 1) << "the caller owns the result";

        EXPECT_TRUE (layer.getRenderParams().fullQuality);
        // The scale comes from the rendered width, the longer side here: 300 / 1024 for the base
        // picture, but 600 / 1024 for the enlarged one, although the photo is 300 wide in both
        // cases.
        EXPECT_FLOAT_EQ (layer.getRenderParams().scale, (float) c.resultW / 1024.0f);

        // The geometry went to the rendered size and back with the same two
        // sizes, and the photo layer shows the preview again.
        const std::pair<SxFloatPoint, SxFloatPoint> sizes { { 100.0f, 50.0f }, { (float) c.resultW, (float) c.resultH } };
        // Exactly one mapping each way is expected. A missing or repeated inverse mapping would
        // leave the layer's geometry at the wrong size for the preview.
        ASSERT_EQ (layer.mappings.size(), 1u);
        EXPECT_EQ (layer.mappings[0], sizes);
        ASSERT_EQ (layer.inverseMappings.size(), 1u);
        EXPECT_EQ (layer.inverseMappings[0], sizes);
        EXPECT_EQ (document.getPhotoLayer()->getPhoto(), preview.get());
        EXPECT_FLOAT_EQ (document.getPreviewScale(), 100.0f / 1024.0f);
    }
}

// Takes away one ingredient at a time from a document that started properly, so that each null
// result has a single cause. The first case has none of them.
TEST (Document, FullResolutionRenderNeedsAPhotoLayerABaseAndAPreview)
{
    struct Case
    {
        const char* name;
        bool started;
        std::function<void (Document&)> change;
    };
    const std::vector<Case> cases {
        { "never started", false, [] (Document&) {} },
        { "no photo layer", true, [] (Document& d) { d.getLayerManager().removeAllLayers (true, true); } },
        { "no base picture", true, [] (Document& d) { d.setBaseImage (nullptr); } },
        { "no preview", true, [] (Document& d) { d.setPreview (nullptr); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Document document;
        if (c.started)
            ASSERT_TRUE (document.startFromPhoto (makePhoto (30, 20), 30, 30));
        c.change (document);
        EXPECT_EQ (document.renderFullResolution(), nullptr);
    }
}

//==============================================================================
TEST (Document, AnswersTheLayersAndTheStackQuietlyOrThroughItsHooks)
{
    // An event is caused twice, on a document without hooks and on one with all of them set. The
    // hook field is the key under which the matching callback counts itself.
    struct Event
    {
        const char* name;
        std::function<void (Document&, StubLayer&)> cause;
        const char* hook;
    };
    const std::vector<Event> events {
        { "a change asking for a render", [] (Document& d, StubLayer& l) { d.getLayerManager().invalidateFrom (&l, true); },
          "render" },
        { "an automatic render", [] (Document& d, StubLayer&) { d.autoRenderRequested (false, nullptr); }, "render" },
        { "a selection", [] (Document& d, StubLayer& l) { d.getLayerManager().selectLayer (&l, true); }, "defaultTool" },
        { "a finished change", [] (Document&, StubLayer& l) { l.notifyLayerChanged(); }, "changed" },
        { "a rectangle to draw at once", [] (Document&, StubLayer& l) { l.repaintDocumentRect ({ 1, 1, 4, 4 }, true); },
          "rect" },
        { "a tool", [] (Document& d, StubLayer&) { d.setActiveTool (nullptr); }, "tool" },
        { "a repaint", [] (Document& d, StubLayer&) { d.repaintCanvas(); }, "repaint" },
        { "a new layer", [] (Document& d, StubLayer&) { d.getLayerManager().appendLayer (makePaper()); }, "aboutToChange" },
    };

    for (const auto& e : events)
    {
        SCOPED_TRACE (e.name);

        // No hooks: nothing happens, nothing is rendered.
        {
            Document document;
            ASSERT_TRUE (document.startFromPhoto (makePhoto (16, 12), 16, 16));
            auto& layer = addRecordingLayer (document);
            e.cause (document, layer);
            EXPECT_EQ (layer.renders, 0);
        }

        // Each hook hears of its own callback only.
        std::map<juce::String, int> heard;
        // Declared after the map, so it is destroyed first: the hooks hold the map by reference,
        // and a callback during the document's destruction would still find it.
        Document document;
        ASSERT_TRUE (document.startFromPhoto (makePhoto (16, 12), 16, 16));
        auto& layer = addRecordingLayer (document);
        // The hooks are set only after the photo and the recording layer are in place, so building
        // the stack is not counted as an event.
        document.onRenderRequested = [&] (bool, const SxFloatRect*) { ++heard["render"]; };
        document.onDefaultToolWanted = [&] { ++heard["defaultTool"]; };
        document.onLayerChanged = [&] { ++heard["changed"]; };
        document.onRenderRect = [&] (const SxFloatRect&, bool) { ++heard["rect"]; };
        document.onActiveToolChanged = [&] (SxTool*) { ++heard["tool"]; };
        document.onRepaint = [&] { ++heard["repaint"]; };
        document.onLayersAboutToChange = [&] { ++heard["aboutToChange"]; };
        e.cause (document, layer);
        // A key appears in the map when its hook is called, so comparing whole maps checks both
        // that the expected hook ran once and that no other hook ran at all.
        EXPECT_EQ (heard, (std::map<juce::String, int> { { e.hook, 1 } }));
        // The document passes a wish for a render on to its hook and does not compose by itself.
        // The hook here just counts, so the layer must not have been rendered.
        EXPECT_EQ (layer.renders, 0);
    }
}

//==============================================================================
TEST (Document, HostMaskIsScaledToThePreview)
{
    Document document;
    auto mask = sxMakeRef<SxImageAlphaByte> (200, 100);
    mask->fillRect ({ 100.0f, 0.0f, 199.0f, 99.0f }, 255); // the right half is not selected

    // Set before there is a photo on purpose: the document has to keep the mask and scale it once
    // a start gives it a preview.
    document.setHostMask (mask);
    EXPECT_EQ (document.getHostMask(), mask) << "shared, not copied";
    EXPECT_EQ (document.getPreviewHostMask(), nullptr) << "no preview yet";

    // A box of 49 gives a preview of 50 x 25, a quarter of the mask's size each way.
    ASSERT_TRUE (document.startFromPhoto (makePhoto (200, 100), 49, 49));
    const auto& small = document.getPreviewHostMask();
    ASSERT_NE (small, nullptr);
    EXPECT_EQ (small->width, 50);
    EXPECT_EQ (small->height, 25);
    // Row 12 of the small mask, columns 5 and 45, which stand for about columns 20 and 180 of the
    // full mask. Both lie well away from the edge at the middle, so any blending there cannot
    // affect the values.
    EXPECT_EQ (small->data[12 * 50 + 5], 0);
    EXPECT_EQ (small->data[12 * 50 + 45], 255);

    document.setHostMask (nullptr);
    EXPECT_EQ (document.getPreviewHostMask(), nullptr);
}

//==============================================================================
// The full-resolution render in steps, as the program runs it: prepared and
// finished on the document's thread, composed on another.

TEST (FullResolutionRender, ComposesOnAnotherThreadAndPutsThePreviewBackThere)
{
    Document document;
    ASSERT_TRUE (document.startFromPhoto (makePhoto (300, 150), 99, 99));
    auto& layer = addRecordingLayer (document);
    const auto base = document.getBaseImage();
    const auto preview = document.getPreview();
    const std::pair<SxFloatPoint, SxFloatPoint> sizes { { 100.0f, 50.0f }, { 300.0f, 150.0f } };

    // The constructor does the preparation on this thread: it swaps the photo layer's picture and
    // maps the geometry before any run.
    FullResolutionRender render (document);
    ASSERT_TRUE (render.isPrepared());
    // Prepared: the photo layer shows the base, the geometry is at its size.
    EXPECT_EQ (document.getPhotoLayer()->getPhoto(), base.get());
    ASSERT_EQ (layer.mappings.size(), 1u);
    EXPECT_EQ (layer.mappings[0], sizes);
    EXPECT_TRUE (layer.inverseMappings.empty());

    // Passing true also asks for the preview to be composed after the full-size picture. Joining
    // at once keeps this thread away from the document while the worker changes its layers.
    std::thread worker ([&] { render.run (true); });
    worker.join();

    const auto result = render.takeResult();
    ASSERT_NE (result, nullptr);
    EXPECT_EQ (result->width, 300);
    EXPECT_EQ (result->height, 150);
    EXPECT_EQ (result->getReferenceCount(), 1) << "the caller owns the result";
    ASSERT_EQ (layer.inverseMappings.size(), 1u);
    EXPECT_EQ (layer.inverseMappings[0], sizes);

    // The preview was put back and composed on the same thread.
    EXPECT_EQ (document.getPhotoLayer()->getPhoto(), preview.get());
    const auto composed = render.takeComposedPreview();
    ASSERT_NE (composed, nullptr);
    // The composed preview is the top layer's output picture itself, handed over as a shared
    // reference, unlike the full-size result, which has one owner.
    EXPECT_EQ (composed.get(), layer.getOutputImage());
    EXPECT_EQ (composed->width, 100);
    // The layer keeps the parameters of its latest render, so these prove that the preview was
    // composed after the full-quality picture.
    EXPECT_FALSE (layer.getRenderParams().fullQuality);
    EXPECT_FLOAT_EQ (layer.getRenderParams().scale, 100.0f / 1024.0f);
    // One render for the full-size picture and one for the preview.
    EXPECT_EQ (layer.renders, 2);

    // Nothing is left to put back, and a second run renders nothing.
    render.run (true);
    render.finish();
    EXPECT_EQ (layer.inverseMappings.size(), 1u);
    EXPECT_EQ (layer.renders, 2);
    EXPECT_EQ (document.getPhotoLayer()->getPhoto(), preview.get());
}

// Covers the three ways a prepared render can end without composing the preview. In all of them
// the geometry and the photo layer must be back as they were once the object is gone.
TEST (FullResolutionRender, PutsBackWhatItsRunLeftUndone)
{
    struct Case
    {
        const char* name;
        bool runs;
        bool finishedByTheDestructor;
    };
    for (auto c : { Case { "never run", false, false }, Case { "run without the preview", true, false },
                    Case { "gone before finishing", true, true } })
    {
        SCOPED_TRACE (c.name);
        Document document;
        ASSERT_TRUE (document.startFromPhoto (makePhoto (40, 20), 19, 19));
        auto& layer = addRecordingLayer (document);
        const auto preview = document.getPreview();

        // Declared outside the block so that the pictures taken from the render can be checked
        // after its destructor has run.
        SxRef<SxImageRgbaBytes> result, composed;
        {
            FullResolutionRender render (document);
            if (c.runs)
                render.run (false);
            // A run maps the geometry back itself, but without the preview it leaves the full-size
            // source in the photo layer. That last step falls to finish or the destructor.
            EXPECT_EQ (layer.inverseMappings.size(), c.runs ? 1u : 0u);
            EXPECT_NE (document.getPhotoLayer()->getPhoto(), preview.get()) << "still the full-size source";
            if (! c.finishedByTheDestructor)
                render.finish();
            result = render.takeResult();
            composed = render.takeComposedPreview();
        }

        EXPECT_EQ (result != nullptr, c.runs);
        EXPECT_EQ (composed, nullptr);
        EXPECT_EQ (layer.renders, c.runs ? 1 : 0);
        ASSERT_EQ (layer.mappings.size(), 1u);
        // Up to three places could map back: the run, finish and the destructor. Whichever comes
        // first does it, and the later ones must notice, or the geometry would be scaled down
        // twice.
        ASSERT_EQ (layer.inverseMappings.size(), 1u) << "mapped back exactly once";
        EXPECT_EQ (layer.inverseMappings[0], layer.mappings[0]);
        EXPECT_EQ (document.getPhotoLayer()->getPhoto(), preview.get());
    }
}

// A document that was never started gives the render nothing to prepare. Every later call must
// still be allowed and come back empty, so a caller may go through the usual steps without
// checking isPrepared first.
TEST (FullResolutionRender, WithoutADocumentToRenderDoesNothing)
{
    Document document;
    FullResolutionRender render (document);
    EXPECT_FALSE (render.isPrepared());
    render.run (true);
    render.finish();
    EXPECT_EQ (render.takeResult(), nullptr);
    EXPECT_EQ (render.takeComposedPreview(), nullptr);
}
