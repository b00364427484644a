#include "layers/addons/AddonCallback.h"
#include "layers/addons/DualBandEffectLayer.h"
#include "layers/object/RipObjectLayer.h"
#include "layers/paper/CreaseSubLayer.h"
#include "layers/paper/Ripify.h"
#include "layers/shape/RipShapeLayer.h"
#include "layers/stack/LayerStorage.h"
#include "layers/tape/TapeEffect.h"
#include "layers/text/RipTextLayer.h"
#include "tests/layers/LayerTestSupport.h"
#include "tests/layers/ShapeTestSupport.h"
#include "tests/layers/TapeTestSupport.h"
#include "tests/layers/TextTestSupport.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>

using namespace layertest;

namespace
{
// The pictures a layer holds at the moment: its output, mask and cache
// pictures, and by type the sheet and the picture cut out of it, the strip
// and its preview, the dent's shading. (The pictures a layer draws from, its
// photo, shape or object, are not among them.)
juce::String picturesOf (const Layer& layer)
{
    juce::StringArray held;
    const auto add = [&held] (const char* name, const void* picture)
    {
        if (picture != nullptr)
            held.add (name);
    };
    add ("output", layer.getOutputImage());
    add ("mask", layer.getMaskImage());
    add ("cache", layer.getCacheImage());
    if (auto* paper = dynamic_cast<const Ripify*> (&layer))
    {
        add ("sheet", paper->getEffectImage());
        add ("captured", paper->getCapturedImage());
    }
    if (auto* tape = dynamic_cast<const TapeEffect*> (&layer))
    {
        add ("strip", tape->getTapeImage());
        add ("strip preview", tape->getTapePreview());
    }
    if (auto* object = dynamic_cast<const RipObjectLayer*> (&layer))
        add ("dent", object->getImpressionShading());
    return held.isEmpty() ? juce::String ("no picture") : held.joinIntoString (", ");
}

// Appends "<name>:<operation>" to a shared log for every call it hears.
class RecordingAddon : public AddonCallback
{
public:
    RecordingAddon (Layer& l, juce::String addonName, std::vector<juce::String>& sharedLog, int& liveAddons)
        : AddonCallback (l), name (std::move (addonName)), log (sharedLog), live (liveAddons)
    {
        ++live;
    }

    ~RecordingAddon() override { --live; }

    void controlsUpdated() override { note ("controlsUpdated"); }
    void ownOperation() override { note ("own"); }
    void createTools (Layer& owner) override { note (&owner == &layer ? "createTools" : "createTools(other)"); }
    void loadFromPropertySet (const SxPropertySet& set, LayerSaveOptions) override
    {
        note ("load:" + set.getValue ("layerName", "-"));
    }
    void saveToPropertySet (SxPropertySet& set, LayerSaveOptions) override
    {
        note ("save");
        set.setValue (name + "Key", "1"); // before the layer's own keys
    }
    void documentChanged (bool sizeChanged) override
    {
        note (sizeChanged ? "documentChanged(size)" : "documentChanged");
        if (onDocumentChanged)
            onDocumentChanged();
    }
    void destroyControls() override { note ("destroyControls"); }
    void remapToDocumentSize (SxFloatPoint, SxFloatPoint newSize) override { note ("remapTo " + juce::String (newSize.x)); }
    void remapFromDocumentSize (SxFloatPoint, SxFloatPoint newSize) override { note ("remapFrom " + juce::String (newSize.x)); }
    void render (LayerRenderParams& params) override
    {
        // Called before the layer makes any picture of this render.
        note ("render(" + picturesOf (layer) + ")");
        if (expectedScale)
            EXPECT_EQ (params.scale, *expectedScale);
        if (scaleToSet)
            params.scale = *scaleToSet;
    }

    std::function<void()> onDocumentChanged;
    std::optional<float> expectedScale = 2.0f;
    // The scale the add-on gives the render it hears of.
    std::optional<float> scaleToSet;

private:
    void note (const juce::String& what) { log.push_back (name + ":" + what); }

    juce::String name;
    std::vector<juce::String>& log;
    int& live;
};
} // namespace

TEST (LayerAddons, LayerCallsEveryAddonInConstructionOrder)
{
    std::vector<juce::String> log;
    int live = 0;
    StubLayer layer (LayerClassNames::paper, false);
    new RecordingAddon (layer, "A", log, live);
    new RecordingAddon (layer, "B", log, live);
    ASSERT_EQ (layer.getAddons().size(), 2u);

    SxPropertySet set;
    layer.saveToPropertySet (set, LayerSaveOptions::text());
    EXPECT_EQ (set.getValue ("AKey"), "1");
    EXPECT_EQ (set.getValue ("BKey"), "1");
    EXPECT_EQ (set.getValue ("layerName", "missing"), "");

    set.setValue ("layerName", "Sheet");
    layer.loadFromPropertySet (set, LayerSaveOptions::memory());
    layer.documentChanged (true);
    layer.remapToDocumentSize ({ 100.0f, 50.0f }, { 200.0f, 100.0f });
    layer.remapFromDocumentSize ({ 200.0f, 100.0f }, { 100.0f, 50.0f });
    layer.tellAddonsCreateTools();
    layer.tellAddonsControlsUpdated();
    layer.tellAddonsDestroyControls();

    SxImageRgbaBytes below (4, 3);
    LayerRenderParams params;
    params.scale = 2.0f;
    params.imageSoFar = &below;
    layer.render (params);

    const std::vector<juce::String> expected = {
        "A:save", "B:save", "A:load:Sheet", "B:load:Sheet", "A:documentChanged(size)", "B:documentChanged(size)",
        "A:remapTo 200", "B:remapTo 200", "A:remapFrom 100", "B:remapFrom 100", "A:createTools", "B:createTools",
        "A:controlsUpdated", "B:controlsUpdated", "A:destroyControls", "B:destroyControls",
        "A:render(no picture)", "B:render(no picture)",
    };
    EXPECT_EQ (log, expected);
}

TEST (LayerAddons, DeletedAddonsLeaveTheListAndTheLayerDeletesTheRest)
{
    std::vector<juce::String> log;
    int live = 0;
    {
        StubLayer layer (LayerClassNames::paper, false);
        auto* a = new RecordingAddon (layer, "A", log, live);
        new RecordingAddon (layer, "B", log, live);
        auto* c = new RecordingAddon (layer, "C", log, live);

        delete a;
        ASSERT_EQ (layer.getAddons().size(), 2u);
        EXPECT_EQ (layer.getAddons()[1], c);

        StubLayer other (LayerClassNames::paper, false);
        RecordingAddon elsewhere (other, "X", log, live);
        layer.removeAddon (&elsewhere); // not in this layer's list: nothing happens
        layer.removeAddon (nullptr);
        EXPECT_EQ (layer.getAddons().size(), 2u);

        layer.documentChanged (false);
        EXPECT_EQ (log, (std::vector<juce::String> { "B:documentChanged", "C:documentChanged" }));
        EXPECT_EQ (live, 3);
    }
    EXPECT_EQ (live, 0); // the layer's destructor deleted B and C
}

TEST (LayerAddons, AddonsDeletedDuringAWalkAreSkippedWithoutBreakingIt)
{
    std::vector<juce::String> log;
    int live = 0;
    StubLayer layer (LayerClassNames::paper, false);
    auto* a = new RecordingAddon (layer, "A", log, live);
    auto* b = new RecordingAddon (layer, "B", log, live);
    new RecordingAddon (layer, "C", log, live);

    // A deletes B and then itself while the layer walks its list.
    a->onDocumentChanged = [&] { delete b; delete a; };
    layer.documentChanged (false);
    EXPECT_EQ (log, (std::vector<juce::String> { "A:documentChanged", "C:documentChanged" }));
    EXPECT_EQ (live, 1);
    ASSERT_EQ (layer.getAddons().size(), 1u);

    log.clear();
    layer.tellAddonsControlsUpdated();
    EXPECT_EQ (log, (std::vector<juce::String> { "C:controlsUpdated" }));
}

//==============================================================================
namespace
{
// A picture whose B byte holds the row index, A opaque.
SxImageRgbaBytes makeRowPicture (int w, int h)
{
    SxImageRgbaBytes picture (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.getRow (y)[x] = SxPixel (255, 9, 9, (uint8_t) y);
    return picture;
}

// The base class alone: every operation as Layer has it.
class PlainLayer : public Layer
{
public:
    Layer* createNewInstance() const override { return new PlainLayer(); }
    juce::String getClassName() const override { return "PlainLayer"; }
};
} // namespace

// Every layer type lets its add-ons hear each of its stored form, document
// and render steps, the render before the layer makes any picture; their
// keys come just before the base keys.
TEST (LayerAddons, EveryLayerTypeCallsItsAddonsAtEachStep)
{
    struct Case
    {
        const char* type;
        std::function<std::unique_ptr<Layer>()> make;
    };
    const Case cases[] = {
        { "plain", [] { return std::make_unique<PlainLayer>(); } },
        { "object", [] { return std::make_unique<RipObjectLayer>(); } },
        { "tape", [] { return std::make_unique<TapeEffect>(); } },
        { "paper", [] { return std::make_unique<Ripify>(); } },
        { "text", [] { return std::make_unique<RipTextLayer>(); } },
        { "shape", [] { return std::make_unique<RipShapeLayer>(); } },
        { "crease", [] { return std::unique_ptr<Layer> (CreaseSubLayer::createForRender (0.5f)); } },
    };
    const std::vector<juce::String> expected = {
        "A:save", "A:load:Sheet", "A:documentChanged(size)", "A:remapTo 24", "A:remapFrom 12", "A:render(no picture)",
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        std::vector<juce::String> log;
        int live = 0;
        auto layer = c.make();
        new RecordingAddon (*layer, "A", log, live);

        SxPropertySet set;
        layer->saveToPropertySet (set, LayerSaveOptions::text());
        // Before the base keys (the shape layer writes its shape's name
        // ahead of those).
        const auto& keys = pairsOf (set).getAllKeys();
        ASSERT_GE (keys.indexOf ("layerName"), 0);
        EXPECT_EQ (keys.indexOf ("AKey"), keys.indexOf ("layerName") - 1);

        set.setValue ("layerName", "Sheet");
        layer->loadFromPropertySet (set, LayerSaveOptions::text());
        layer->documentChanged (true);
        layer->remapToDocumentSize ({ 12.0f, 9.0f }, { 24.0f, 18.0f });
        layer->remapFromDocumentSize ({ 24.0f, 18.0f }, { 12.0f, 9.0f });

        auto below = makeRowPicture (12, 9);
        LayerRenderParams params;
        params.scale = 2.0f;
        params.imageSoFar = &below;
        params.baseImage = &below;
        params.bounds = SxFloatRect (0.0f, 0.0f, 11.0f, 8.0f);
        layer->renderIfNeeded (params);

        EXPECT_EQ (log, expected);
        EXPECT_EQ (live, 1);
    }
}

namespace
{
// A document of any layer type over a plain layer, whose photo layer shows
// the photo in the preview and in the full-size render alike: the full-size
// render composes what a full-quality composite of the same scale composes.
struct AddonDocument : shapetest::ShapeDocument
{
    AddonDocument() : ShapeDocument (96, 64, true)
    {
        main.setBaseImage (main.getPhoto());
        append (std::make_unique<PlainLayer>());
    }

    SxRef<SxImageRgbaBytes> compose (bool fullSize, float scale)
    {
        auto result = manager.renderComposite (CompositeRequest().withScale (scale).withFullQuality (fullSize).withOwnership (true));
        manager.invalidateAll();
        return result;
    }
};
} // namespace

// Every layer type lets its add-ons hear the render before it makes any
// picture, in a preview composite and in the full-size render alike, and
// makes its picture with the parameters the add-ons leave: one that changes
// the scale gets the picture of a composite of that scale.
TEST (LayerAddons, EveryLayerTypeHearsTheRenderFirstInThePreviewAndTheFullSizeRender)
{
    struct Case
    {
        const char* type;
        std::function<Layer& (AddonDocument&)> add;
        bool scaleShows; // false: the layer passes the picture below through
    };
    const Case cases[] = {
        { "plain", [] (AddonDocument& d) -> Layer& { return d.append (std::make_unique<PlainLayer>()); }, false },
        { "paper", [] (AddonDocument& d) -> Layer& { return d.addPaper (0, 1, { 48.0f, 32.0f }, { 60.0f, 40.0f }); }, true },
        { "text", [] (AddonDocument& d) -> Layer& { return texttest::addText (d, 0, "Hi", { 48.0f, 32.0f }, { 70.0f, 40.0f }); }, true },
        { "shape", [] (AddonDocument& d) -> Layer& { return d.addShape ("Round", { 48.0f, 32.0f }, { 50.0f, 40.0f }); }, true },
        { "object", [] (AddonDocument& d) -> Layer& { return d.addObject ("Disc", { 48.0f, 32.0f }, { 30.0f, 30.0f }); }, true },
        { "tape",
          [] (AddonDocument& d) -> Layer& {
              auto tape = d.makeLayer<TapeEffect>();
              tapetest::setFixedSettings (*tape, 2);
              tapetest::placeStrip (*tape, { 48.0f, 32.0f }, { 70.0f, 20.0f }, 0.3);
              return d.append (std::move (tape));
          },
          true },
        { "crease", [] (AddonDocument& d) -> Layer& { return d.append (std::unique_ptr<Layer> (CreaseSubLayer::createForRender (0.5f))); }, false },
    };

    const shapetest::SmallPack pack;
    ASSERT_TRUE (pack.ok);
    const float naturalScale[] = { 0.5f, 96.0f / 1024.0f }; // the preview's, the full size's
    const float addonScale = 0.25f;

    for (auto& c : cases)
        for (const bool fullSize : { false, true })
        {
            SCOPED_TRACE (juce::String (c.type) + (fullSize ? ", full size" : ", preview"));
            AddonDocument document;
            auto& layer = c.add (document);
            std::vector<juce::String> log;
            int live = 0;
            auto* addon = new RecordingAddon (layer, "A", log, live);
            addon->expectedScale = naturalScale[fullSize ? 1 : 0];
            addon->scaleToSet = addonScale;

            const auto shown = fullSize ? document.main.renderFullResolution() : document.compose (false, naturalScale[0]);
            ASSERT_NE (shown, nullptr);
            // The full-size render maps the layer to the full size and back
            // around its render (here the sizes are the same).
            const std::vector<juce::String> expected = fullSize
                ? std::vector<juce::String> { "A:remapTo 96", "A:render(no picture)", "A:remapFrom 96" }
                : std::vector<juce::String> { "A:render(no picture)" };
            EXPECT_EQ (log, expected);

            // Without the add-on, the same layer at the scale it set, and at
            // its own.
            delete addon;
            document.manager.invalidateAll();
            const auto atAddonScale = document.compose (fullSize, addonScale);
            const auto atOwnScale = document.compose (fullSize, naturalScale[fullSize ? 1 : 0]);
            ASSERT_NE (atAddonScale, nullptr);
            ASSERT_NE (atOwnScale, nullptr);
            EXPECT_TRUE (papertest::samePixels (*shown, *atAddonScale)) << "the scale the add-on set did not reach the render";
            EXPECT_NE (papertest::samePixels (*atAddonScale, *atOwnScale), c.scaleShows);
        }
}

namespace
{
// Each band writes its marker into R, the row index within its band into G,
// and keeps the source's B (the source row index) so the join shows where
// every output row came from.
class MarkingBandLayer : public DualBandEffectLayer
{
public:
    Layer* createNewInstance() const override { return new MarkingBandLayer(); }
    juce::String getClassName() const override { return "MarkingBandLayer"; }

    void renderTopBand (LayerRenderParams&, SxImageRgbaBytes& band, const SxImageRgbaBytes& view) override
    {
        mark (band, view, 1, topRows, topViewFirstRow, topThreadName);
    }

    void renderBottomBand (LayerRenderParams&, SxImageRgbaBytes& band, const SxImageRgbaBytes& view) override
    {
        mark (band, view, 2, bottomRows, bottomViewFirstRow, bottomThreadName);
    }

    float getBandOverlap() override { return overlap; }

    float overlap = 0.0f;
    bool leaveBandsAlone = false;
    int topRows = -1, bottomRows = -1, topViewFirstRow = -1, bottomViewFirstRow = -1;
    juce::String topThreadName, bottomThreadName;

private:
    void mark (SxImageRgbaBytes& band, const SxImageRgbaBytes& view, uint8_t marker, int& rows, int& viewFirstRow,
               juce::String& threadName)
    {
        rows = band.height;
        viewFirstRow = view.height == band.height && view.width == band.width ? view.getRow (0)[0].b : -1;
        if (auto* t = juce::Thread::getCurrentThread())
            threadName = t->getThreadName();
        if (leaveBandsAlone)
            return;
        for (int y = 0; y < band.height; ++y)
            for (int x = 0; x < band.width; ++x)
            {
                auto& p = band.getRow (y)[x];
                p.r = marker;
                p.g = (uint8_t) y;
            }
    }
};

} // namespace

TEST (DualBandEffect, BandsSplitAtTheMiddleAndJoinWithTheSharedRowsFromTheLowerBand)
{
    struct Case
    {
        int height;
        float overlap, scale;
        int upperRows, lowerRows; // 0 lower rows: one band
    };

    const Case cases[] = {
        { 10, 0.0f, 1.0f, 5, 5 },
        { 11, 0.0f, 1.0f, 5, 6 },   // an odd height puts the extra row below
        { 10, 2.0f, 1.0f, 7, 7 },
        { 10, 1.0f, 2.9f, 7, 7 },   // overlap x scale is truncated
        { 10, 2.5f, 2.0f, 10, 5 + 5 }, // margin equal to half: both bands reach the edges
        { 10, 3.0f, 2.0f, 10, 0 },  // past the middle: one band
        { 10, -4.0f, 1.0f, 5, 5 },  // a negative margin counts as none
        { 1, 0.0f, 1.0f, 1, 0 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.height) + " rows, overlap " + juce::String (c.overlap) + " x " + juce::String (c.scale));
        const int w = 3, h = c.height;
        auto below = makeRowPicture (w, h);

        MarkingBandLayer layer;
        layer.overlap = c.overlap;
        LayerRenderParams params;
        params.scale = c.scale;
        params.imageSoFar = &below;
        renderDualBandEffect (layer, params);

        auto* out = layer.getOutputImage();
        ASSERT_NE (out, nullptr);
        ASSERT_EQ (out->height, h);
        EXPECT_EQ (layer.topRows, c.upperRows);
        EXPECT_EQ (layer.bottomRows, c.lowerRows == 0 ? -1 : c.lowerRows);
        EXPECT_EQ (layer.topViewFirstRow, 0);
        EXPECT_EQ (layer.topThreadName, "DualCoreEffectTopThread");

        const int half = h / 2;
        if (c.lowerRows == 0)
        {
            for (int y = 0; y < h; ++y)
                EXPECT_EQ (out->getRow (y)[2].r, 1) << "row " << y;
            continue;
        }

        const int lowerFirst = h - c.lowerRows;
        EXPECT_EQ (layer.bottomViewFirstRow, lowerFirst);
        EXPECT_EQ (layer.bottomThreadName, "DualCoreEffectBottomThread");
        for (int y = 0; y < h; ++y)
        {
            const auto p = out->getRow (y)[1];
            EXPECT_EQ (p.r, y < half ? 1 : 2) << "row " << y;
            EXPECT_EQ (p.g, y < half ? y : y - lowerFirst) << "row " << y;
            EXPECT_EQ (p.b, y) << "row " << y;
        }
    }
}

TEST (DualBandEffect, BandsLeftAloneGiveThePreparedSource)
{
    // The log outlives the layer, which deletes the add-on.
    std::vector<juce::String> log;
    int live = 0;
    auto below = makeRowPicture (4, 9);
    MarkingBandLayer layer;
    layer.overlap = 2.0f;
    layer.leaveBandsAlone = true;
    new RecordingAddon (layer, "A", log, live);

    LayerRenderParams params;
    params.scale = 2.0f;
    params.imageSoFar = &below;
    renderDualBandEffect (layer, params);

    auto* out = layer.getOutputImage();
    ASSERT_NE (out, nullptr);
    EXPECT_EQ (std::memcmp (out->data, below.data, (size_t) 4 * 9 * 4), 0);
    EXPECT_EQ (log, (std::vector<juce::String> { "A:render(no picture)" }));
}
