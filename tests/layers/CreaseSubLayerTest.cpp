// The crease sub-layer: new layers, random creases, stored forms, remaps,
// the enlarged source picture, the crinkle choice and the render.
//
// The render goldens live in tests/data/layers as raw A, R, G, B bytes
// (compared byte for byte) with an enlarged PNG beside each to look at. After
// an intended change of the render, rewrite them with
//   LUMETRA_REGENERATE_GOLDENS=1 LUMETRA_TEST_DATA=$PWD/tests/data \
//     build/tests/lumetra_layers_tests --gtest_filter='CreaseSubLayerRender*'
// look at the PNGs and commit them with the change.
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/content/SxResourcePack.h"
#include "core/support/SxTiming.h"
#include "core/geometry/SxTransform.h"
#include "layers/document/Document.h"
#include "layers/paper/CreaseSubLayer.h"
#include "layers/stack/LayerStorage.h"
#include "rendering/SxHeightMap.h"
#include "rendering/lighting/SxLight.h"
#include "rendering/SxRandom.h"
#include "rendering/lighting/SxShading.h"
#include "resources/LumetraResources.h"

#include "tests/layers/LayerTestSupport.h"
#include "tests/rendering/RenderingTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// The document as far as a crease layer asks it: a working picture of a
// given size (its photo too), counted undo states and an answer to the host
// question.
class DocumentCallback : public Document
{
public:
    // A size of 0 or less makes a document with no picture at all, which is a case apart from an
    // empty picture. Otherwise the preview and the photo are one and the same object, so a change
    // through one shows in the other.
    DocumentCallback (int width, int height)
    {
        if (width > 0 && height > 0)
        {
            setPreview (SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height)));
            setPhoto (getPreview());
        }
    }

    void layerChanged() override { ++changes; }
    // Kind 1 is true inside a host and kind 0 outside one, so exactly one of the two holds at a
    // time. Other kinds are false either way.
    bool isHost (int kind) override { return kind == 1 ? inHost : ! inHost && kind == 0; }

    bool inHost = false;
    // Goes up by one for each layerChanged call, so a test can tell one report from two.
    int changes = 0;
};

// The keys come back in the order the set holds them, which StoredKeysInOrder relies on when it
// compares whole lists.
juce::StringArray creaseKeysOf (const SxPropertySet& set)
{
    return pairsOf (set).getAllKeys();
}

// The keys of a nested set without the picture counts its XML form carries.
juce::StringArray valueKeysOf (const SxPropertySet& set)
{
    auto keys = creaseKeysOf (set);
    keys.removeString ("propertyImageCount");
    keys.removeString ("propertyAlphaImageCount");
    return keys;
}

// Sets five fields and leaves the others, such as mFrequency, mUneven and mBumps, at the
// SxCreaseData defaults. A change of those defaults therefore reaches the goldens too.
SxCreaseData creaseOf (int type, float depth, float width, int wayup, int seed)
{
    SxCreaseData c;
    c.mCreaseType = type;
    c.mDepth = depth;
    c.mWidth = width;
    c.mWayup = wayup;
    c.mSeed = seed;
    return c;
}

// A crease layer for rendering with two lines in a 96 x 64 picture.
std::unique_ptr<CreaseSubLayer> twoCreases()
{
    // A fixed seed and fixed fields keep the renders repeatable. segments and creaseData are
    // paired by index: the first line takes the type 1 crease, the second the type 0 crease with
    // seed 3. Changing a number here changes the goldens and the values that the storage tests
    // expect.
    auto layer = CreaseSubLayer::createForRender (0.37f);
    layer->perspective = 0.5f;
    layer->paperTextureFileName = "limestone_t";
    layer->paperTextureStrength = 0.5f;
    layer->segments = { SxSegment ({ 4.0f, 60.0f }, { 90.0f, 3.0f }), SxSegment ({ 10.0f, 2.0f }, { 70.0f, 62.0f }) };
    layer->creaseData = { creaseOf (1, 0.6f, 0.3f, 1, 0), creaseOf (0, 0.9f, 0.5f, 0, 3) };
    return layer;
}

// The static initialiser runs its body once per process, however many tests call this. A test that
// points the pack elsewhere must therefore put it back itself, as PaperTexturePicksAreClamped
// does, because a later call here will not.
void useProgramResources()
{
    static const bool done = [] {
        lumetra::resources::initialise();
        setResourcePackFile (juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                 .getParentDirectory()
                                 .getChildFile ("Lumetra.bin"));
        return true;
    }();
    (void) done;
}

// The heights are a copy, since the height map they come from is local to renderFixture and ends
// with it.
struct RenderResult
{
    SxRef<SxImageRgbaBytes> picture;
    std::vector<float> heights;
};

// A sheet of off-white squared paper with a faint gradient: the grid shows
// the warp.
SxRef<SxImageRgbaBytes> squaredPaper()
{
    // Every eighth row and column is blue grid. Between them red rises with x and green with y, so
    // a shifted pixel differs from its neighbours even away from the grid. The largest values stay
    // within a byte: at (95, 63) red is 200 + 31 = 231 and green 196 + 31 = 227.
    auto paper = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (96, 64));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x)
            paper->getRow (y)[x] = (x % 8 == 0 || y % 8 == 0) ? SxPixel (255, 90, 110, 160)
                                                              : SxPixel (255, (uint8_t) (200 + x / 3),
                                                                         (uint8_t) (196 + y / 2), 180);
    return paper;
}

// Renders a copy of the source layer on fresh squared paper. The copy takes only the seed, the
// settings and the two lists, so no state left by one render can reach the next and the source may
// stay const. A new layer field that affects the render has to be copied here as well.
RenderResult renderFixture (const CreaseSubLayer& source, bool lit, bool fullQuality)
{
    auto photo = squaredPaper();
    auto layer = CreaseSubLayer::createForRender (source.seed);
    layer->perspective = source.perspective;
    layer->paperTextureFileName = source.paperTextureFileName;
    layer->paperTextureStrength = source.paperTextureStrength;
    layer->segments = source.segments;
    layer->creaseData = source.creaseData;

    LayerRenderParams params;
    // The layer reads from the photo and draws into a separate clone, so the source pixels stay as
    // they were while the result is written.
    params.imageSoFar = photo.get();
    params.baseImage = photo.get();
    params.fullQuality = fullQuality;

    RenderResult result;
    result.picture = photo->clone();
    // The map must have the size of the picture, or renderCreases draws nothing;
    // AMapOfAnotherSizeChangesNothing holds it to that.
    SxHeightMap map (96, 64);

    SxShading shading;
    // Clearing the lights first leaves the one added below as the only light, whatever a new
    // SxShading starts with.
    shading.removeAllLights();
    auto* light = new SxLight();
    light->azimuth = 0.125f;
    light->elevation = 0.35f;
    shading.addLight (light);

    // Given by centre, angle and size: centre (48, 32) with size 96 x 64 spans (0, 0) to (96, 64),
    // exactly the picture. It is updated before the layer uses it.
    SxTransform frame ({ 48.0f, 32.0f }, 0.0, { 96.0f, 64.0f });
    frame.update();
    // An unlit render passes no shading at all, which leaves the warp to be seen by itself.
    layer->renderCreases (params, *result.picture, frame, map, nullptr, lit ? &shading : nullptr, { 48.0f, 32.0f });
    // Copies 96 x 64 = 6144 floats in one run, so it counts on the map holding its rows without
    // gaps.
    result.heights.assign (map.data, map.data + 96 * 64);
    return result;
}

// Only the presence of the variable counts, not its value: setting it to 0 also rewrites the
// goldens.
bool wantsRegeneration() { return std::getenv ("LUMETRA_REGENERATE_GOLDENS") != nullptr; }

// Compares a picture byte for byte with the golden of that name: the raw
// A, R, G, B bytes in "<name>.rgba" (compared) and a PNG beside it to look at.
// Both are written instead when LUMETRA_REGENERATE_GOLDENS is set.
void expectMatchesGolden (const SxImageRgbaBytes& picture, const juce::String& name)
{
    // The ASSERT checks below leave only this function, not the test that called it. After a
    // missing or wrongly sized golden the caller goes on to its own checks.
    const auto folder = lumetra::test::testDataFolder().getChildFile ("layers");
    const auto raw = folder.getChildFile (name + ".rgba");
    // Four bytes per pixel, widened before multiplying. A 96 x 64 picture gives 24576 bytes.
    const size_t size = (size_t) picture.width * (size_t) picture.height * 4;

    // This branch returns before the comparison, so a run with the variable set says nothing about
    // whether the render still matches.
    if (wantsRegeneration())
    {
        folder.createDirectory();
        ASSERT_TRUE (raw.replaceWithData (picture.data, size));

        // Four times larger, to look at.
        juce::Image small;
        picture.toJuceImage (small);
        // Low quality resampling repeats the nearest pixel, so each one shows as a plain 4 x 4
        // block and not as a smoothed patch.
        const juce::Image image = small.rescaled (picture.width * 4, picture.height * 4,
                                                  juce::Graphics::lowResamplingQuality);
        const auto png = folder.getChildFile (name + ".png");
        // A juce::FileOutputStream opened on an existing file writes after its old content, so the
        // old PNG has to go first.
        png.deleteFile();
        juce::FileOutputStream out (png);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
        return;
    }

    juce::MemoryBlock expected;
    ASSERT_TRUE (raw.loadFileAsData (expected)) << raw.getFullPathName() << " is missing (LUMETRA_REGENERATE_GOLDENS=1 writes it)";
    // The size has to match before the loop, which would otherwise read past the end of a shorter
    // file.
    ASSERT_EQ (expected.getSize(), size);

    // Whole pixels are counted and checked once at the end. A changed render then gives one
    // message with the number of differing pixels instead of thousands of failures.
    int differing = 0;
    for (size_t i = 0; i < size / 4; ++i)
        differing += std::memcmp (static_cast<const char*> (expected.getData()) + i * 4, &picture.data[i], 4) != 0 ? 1 : 0;
    EXPECT_EQ (differing, 0) << "pixels that differ from " << name;
}
} // namespace

//==============================================================================
TEST (CreaseSubLayer, NamesAndNewLayers)
{
    DocumentCallback document (300, 200);
    CreaseSubLayer layer;
    EXPECT_EQ (layer.getClassName(), "CreaseSubLayer");
    EXPECT_EQ (layer.getTypeName(), "Crease");
    EXPECT_EQ (layer.getParent(), nullptr);

    // Without a document a new layer has random settings but no line.
    EXPECT_EQ (layer.perspective, 0.5f);
    EXPECT_GE (layer.paperTextureStrength, 0.15f);
    EXPECT_LE (layer.paperTextureStrength, 0.5f);
    EXPECT_GE (layer.seed, 0.0f);
    EXPECT_LE (layer.seed, 1.0f);
    EXPECT_EQ (layer.paperTextureFileName, "limestone_t");
    EXPECT_TRUE (layer.segments.empty());
    EXPECT_TRUE (layer.creaseData.empty());

    // Clones count up.
    std::unique_ptr<Layer> a (layer.createNewInstance());
    std::unique_ptr<Layer> b (layer.createNewInstance());
    // The number is read from the first clone and not taken to be 1, because the test makes no
    // claim about where counting starts. Text without a number would read as 0, so the check for
    // at least 1 also shows that a number follows the name.
    const int first = a->name.fromFirstOccurrenceOf ("Crease ", false, false).getIntValue();
    EXPECT_TRUE (a->name.startsWith ("Crease "));
    EXPECT_GE (first, 1);
    EXPECT_EQ (b->name, "Crease " + juce::String (first + 1));
}

// Each draw from a juce::Random changes its seed, so an equal seed before and after shows that
// nothing was drawn from the system generator. Making a layer just to render it must not disturb
// the random values others get.
TEST (CreaseSubLayer, ALayerForOneRenderDrawsNoRandomValue)
{
    auto& system = juce::Random::getSystemRandom();
    const auto before = system.getSeed();
    auto layer = CreaseSubLayer::createForRender (0.25f);
    EXPECT_EQ (system.getSeed(), before);

    EXPECT_EQ (layer->seed, 0.25f);
    EXPECT_EQ (layer->perspective, 0.0f);
    EXPECT_EQ (layer->paperTextureStrength, 0.0f);
    EXPECT_TRUE (layer->segments.empty());
    EXPECT_TRUE (layer->creaseData.empty());

    // Without a callback nothing is asked of the main component.
    layer->addRandomCrease();
    layer->segmentsChanged (0);
    layer->requestParentRender();
    EXPECT_TRUE (layer->segments.empty());
}

// Each call replaces the lines with a single new one: the size is still 1 after 300 calls. The two
// lists stay the same length throughout.
TEST (CreaseSubLayer, RandomCreasesCrossTheDocumentSlanted)
{
    DocumentCallback document (120, 80);
    auto layer = CreaseSubLayer::createForRender (0.0f);
    layer->setCallback (&document);

    for (int i = 0; i < 300; ++i)
    {
        layer->addRandomCrease();
        ASSERT_EQ (layer->segments.size(), 1u);
        ASSERT_EQ (layer->creaseData.size(), 1u);
        const auto& s = layer->segments[0];
        // Neither upright nor level. Two ends on the same edge would share an x or a y, so
        // together with the edge check below this also shows that the line runs between two
        // different edges.
        EXPECT_NE (s.mPt1.x, s.mPt2.x);
        EXPECT_NE (s.mPt1.y, s.mPt2.y);

        // Both ends lie on the document's edges.
        for (auto p : { s.mPt1, s.mPt2 })
            EXPECT_TRUE (p.x == 0.0f || p.y == 0.0f || p.x == 120.0f || p.y == 80.0f) << p.x << ", " << p.y;
    }
}

// The values are random, so the test draws 400 times and checks ranges. Only the seed, width,
// bumps and frequency are fixed and compared exactly.
TEST (CreaseSubLayer, DefaultCreasesStayInTheirRanges)
{
    bool sawType[2] = { false, false };
    for (int i = 0; i < 400; ++i)
    {
        const SxCreaseData c = CreaseSubLayer::makeDefaultCreaseData();
        EXPECT_GE (c.mUneven, 0.4f);
        EXPECT_LE (c.mUneven, 0.7f);
        EXPECT_GE (c.mDepth, 0.25f);
        EXPECT_LE (c.mDepth, 0.6f);
        EXPECT_TRUE (c.mWayup == 0 || c.mWayup == 1);
        // An ASSERT and not an EXPECT, because the type is the index into sawType on the next line
        // and another value would write outside the array.
        ASSERT_TRUE (c.mCreaseType == 0 || c.mCreaseType == 1);
        sawType[c.mCreaseType] = true;
        EXPECT_EQ (c.mSeed, 0);
        EXPECT_EQ (c.mWidth, 0.25f);
        EXPECT_EQ (c.mBumps, 0.5f);
        EXPECT_EQ (c.mFrequency, 50.0f);
    }
    EXPECT_TRUE (sawType[0] && sawType[1]);
}

//==============================================================================
TEST (CreaseSubLayer, StoredKeysInOrder)
{
    DocumentCallback document (2000, 1000);
    auto layer = twoCreases();
    layer->setCallback (&document);
    layer->name = "Folds";

    SxPropertySet set;
    layer->saveToPropertySet (set, LayerSaveOptions::text());

    // Each size key comes before the entries it counts, and all lines come before all creases. The
    // comparison covers the order as well as the names.
    const juce::StringArray expected { "layerName", "layerOpacity", "visible", "perspective", "seed",
                                       "paperTextureFileName", "paperTextureStrength", "manualSegments.size",
                                       "segment0", "segment1", "manualSegmentData.size", "segmentData0",
                                       "segmentData1" };
    EXPECT_EQ (creaseKeysOf (set), expected);
    EXPECT_EQ (set.getValue ("manualSegments.size"), "2");
    EXPECT_EQ (set.getValue ("perspective"), "0.5");
    EXPECT_EQ (set.getValue ("seed"), "0.37");

    // Lines are stored relative to a 1000 x 1000 document.
    const SxPropertySet segment = createPropertySetFromXmlValue (set, "segment0");
    EXPECT_EQ (valueKeysOf (segment), (juce::StringArray { "mPt1.x", "mPt1.y", "mPt2.x", "mPt2.y" }));
    EXPECT_EQ (segment.getValue ("mPt1.x"), "2");
    EXPECT_EQ (segment.getValue ("mPt1.y"), "60");
    EXPECT_EQ (segment.getValue ("mPt2.x"), "45");
    EXPECT_EQ (segment.getValue ("mPt2.y"), "3");

    const SxPropertySet crease = createPropertySetFromXmlValue (set, "segmentData1");
    EXPECT_EQ (valueKeysOf (crease), (juce::StringArray { "mCreaseType", "mDepth", "mWidth", "mWayup", "mFrequency",
                                                    "mSeed", "mUneven", "mBumps" }));
    EXPECT_EQ (crease.getValue ("mSeed"), "3");

    // The in-memory form holds the same keys.
    SxPropertySet memory;
    layer->saveToPropertySet (memory, LayerSaveOptions::memory());
    EXPECT_EQ (creaseKeysOf (memory), expected);
}

// Saves in a 2000 x 1000 document and loads in a 1000 x 500 one. The start (400, 100) is stored as
// (200, 100), and loading scales it by 1 and 0.5 to (200, 50). The document must be attached
// before saving or loading, as its size gives the scale.
TEST (CreaseSubLayer, RoundTripKeepsLinesAtTheSameRelativePlaces)
{
    DocumentCallback large (2000, 1000);
    DocumentCallback small (1000, 500);

    auto saved = twoCreases();
    saved->setCallback (&large);
    saved->segments = { SxSegment ({ 400.0f, 100.0f }, { 1600.0f, 900.0f }) };
    saved->creaseData = { creaseOf (2, 0.7f, 0.5f, 1, 9) };
    SxPropertySet set;
    saved->saveToPropertySet (set, LayerSaveOptions::text());

    // Starts from seed 0 and empty lists, so the values checked below can only have come from the
    // set.
    auto loaded = CreaseSubLayer::createForRender (0.0f);
    loaded->setCallback (&small);
    loaded->loadFromPropertySet (set, LayerSaveOptions::text());

    ASSERT_EQ (loaded->segments.size(), 1u);
    EXPECT_FLOAT_EQ (loaded->segments[0].mPt1.x, 200.0f);
    EXPECT_FLOAT_EQ (loaded->segments[0].mPt1.y, 50.0f);
    EXPECT_FLOAT_EQ (loaded->segments[0].mPt2.x, 800.0f);
    EXPECT_FLOAT_EQ (loaded->segments[0].mPt2.y, 450.0f);
    ASSERT_EQ (loaded->creaseData.size(), 1u);
    EXPECT_EQ (loaded->creaseData[0].mCreaseType, 2);
    EXPECT_FLOAT_EQ (loaded->creaseData[0].mDepth, 0.7f);
    EXPECT_EQ (loaded->creaseData[0].mWayup, 1);
    EXPECT_EQ (loaded->creaseData[0].mSeed, 9);
    EXPECT_FLOAT_EQ (loaded->perspective, 0.5f);
    EXPECT_FLOAT_EQ (loaded->seed, 0.37f);
    EXPECT_FLOAT_EQ (loaded->paperTextureStrength, 0.5f);
    EXPECT_EQ (loaded->paperTextureFileName, "limestone_t");
    // Loading must leave the layer marked for a new render.
    EXPECT_TRUE (loaded->needsRender());

    // Saved again at the small size it gives the same set.
    SxPropertySet again;
    loaded->saveToPropertySet (again, LayerSaveOptions::text());
    EXPECT_TRUE (haveSameContent (set, again));
}

// One ending of .jpg or .png is taken off a stored texture name, and only one: "paper.jpg.png"
// keeps "paper.jpg". Other endings stay, and a name that is nothing but the ending becomes empty.
TEST (CreaseSubLayer, LoadingMissingAndOddValues)
{
    struct Case
    {
        const char* stored;
        const char* expected;
    };
    for (const Case& c : { Case { "limestone_t.jpg", "limestone_t" }, Case { "limestone_t.png", "limestone_t" },
                           Case { "limestone_t.tif", "limestone_t.tif" }, Case { ".jpg", "" },
                           Case { "paper.jpg.png", "paper.jpg" } })
    {
        SxPropertySet set;
        setPropertyString (set, "paperTextureFileName", c.stored);
        auto layer = CreaseSubLayer::createForRender (0.5f);
        layer->loadFromPropertySet (set, LayerSaveOptions::text());
        EXPECT_EQ (layer->paperTextureFileName, c.expected) << c.stored;
    }

    // Missing keys read 0 and "", and no lines.
    auto layer = twoCreases();
    layer->loadFromPropertySet (SxPropertySet(), LayerSaveOptions::text());
    EXPECT_EQ (layer->perspective, 0.0f);
    EXPECT_EQ (layer->seed, 0.0f);
    EXPECT_EQ (layer->paperTextureStrength, 0.0f);
    EXPECT_EQ (layer->paperTextureFileName, "");
    EXPECT_TRUE (layer->segments.empty());
    EXPECT_TRUE (layer->creaseData.empty());
}

TEST (CreaseSubLayer, CraftedCountsAreBoundedAndListsStayPaired)
{
    // A huge count with hardly any keys reads no more entries than the set holds.
    for (const char* count : { "2147483647", "-5", "99999999999", "x" })
    {
        SxPropertySet set;
        setPropertyString (set, "manualSegments.size", count);
        setPropertyString (set, "manualSegmentData.size", count);
        auto layer = CreaseSubLayer::createForRender (0.5f);
        layer->loadFromPropertySet (set, LayerSaveOptions::text());
        // The set holds just the two size keys, hence the limit of 2. The counts tried are the
        // largest int, a negative number, one too large for 32 bits and no number at all.
        EXPECT_LE (layer->segments.size(), 2u) << count;
        EXPECT_EQ (layer->segments.size(), layer->creaseData.size()) << count;
    }

    // Three lines and one crease: the missing creases take the defaults.
    {
        auto saved = twoCreases();
        saved->segments.push_back (SxSegment ({ 1.0f, 2.0f }, { 30.0f, 40.0f }));
        saved->creaseData.resize (1);
        SxPropertySet set;
        saved->saveToPropertySet (set, LayerSaveOptions::text());
        // Saving writes the lists as they are, uneven lengths included. The pairing is restored on
        // loading, where the number of lines decides.
        EXPECT_EQ (set.getValue ("manualSegmentData.size"), "1");

        auto layer = CreaseSubLayer::createForRender (0.5f);
        layer->loadFromPropertySet (set, LayerSaveOptions::text());
        ASSERT_EQ (layer->segments.size(), 3u);
        ASSERT_EQ (layer->creaseData.size(), 3u);
        EXPECT_EQ (layer->creaseData[0].mDepth, 0.6f);
        EXPECT_EQ (layer->creaseData[1].mDepth, SxCreaseData().mDepth);
        EXPECT_EQ (layer->creaseData[2].mCreaseType, SxCreaseData().mCreaseType);
    }

    // One line and two creases: the extra crease goes.
    {
        auto saved = twoCreases();
        saved->segments.resize (1);
        SxPropertySet set;
        saved->saveToPropertySet (set, LayerSaveOptions::text());
        auto layer = CreaseSubLayer::createForRender (0.5f);
        layer->loadFromPropertySet (set, LayerSaveOptions::text());
        EXPECT_EQ (layer->segments.size(), 1u);
        EXPECT_EQ (layer->creaseData.size(), 1u);
    }
}

//==============================================================================
TEST (CreaseSubLayer, DocumentSizeRemaps)
{
    // x scales by 200 / 100 = 2 and y by 50 / 100 = 0.5, so (10, 20) becomes (20, 10) and (50, 60)
    // becomes (100, 30).
    auto layer = twoCreases();
    layer->segments = { SxSegment ({ 10.0f, 20.0f }, { 50.0f, 60.0f }) };

    layer->remapToDocumentSize ({ 100.0f, 100.0f }, { 200.0f, 50.0f });
    EXPECT_EQ (layer->segments[0].mPt1, SxFloatPoint (20.0f, 10.0f));
    EXPECT_EQ (layer->segments[0].mPt2, SxFloatPoint (100.0f, 30.0f));
    // The segment keeps values derived from its ends. They must be worked out anew after a move:
    // 100 - 20 = 80 and 30 - 10 = 20, where both were 40 before.
    EXPECT_DOUBLE_EQ (layer->segments[0].mDx, 80.0);
    EXPECT_DOUBLE_EQ (layer->segments[0].mDy, 20.0);

    // Takes the two sizes in the same order as the call above and undoes it, which brings back the
    // starting points.
    layer->remapFromDocumentSize ({ 100.0f, 100.0f }, { 200.0f, 50.0f });
    EXPECT_EQ (layer->segments[0].mPt1, SxFloatPoint (10.0f, 20.0f));
    EXPECT_EQ (layer->segments[0].mPt2, SxFloatPoint (50.0f, 60.0f));

    // A size of 0 (no document) leaves the lines where they are.
    layer->remapToDocumentSize ({ 0.0f, 0.0f }, { 200.0f, 50.0f });
    EXPECT_EQ (layer->segments[0].mPt1, SxFloatPoint (10.0f, 20.0f));
    // Dividing by the size of 0 would put infinities or NaN into the points, and they would carry
    // on into the inverse length.
    EXPECT_TRUE (std::isfinite (layer->segments[0].mInvLength));
}

TEST (CreaseSubLayer, SegmentsMoveFromFrameToFrame)
{
    auto layer = twoCreases();
    layer->segments = { SxSegment ({ 110.0f, 220.0f }, { 150.0f, 260.0f }) };

    // The same rectangle placed at (100, 200) in the document and at the
    // origin of a cut-out picture: every point moves by (-100, -200).
    SxTransform documentFrame ({ 150.0f, 250.0f }, 0.0, { 100.0f, 100.0f });
    SxTransform pictureFrame ({ 50.0f, 50.0f }, 0.0, { 100.0f, 100.0f });
    documentFrame.update();
    pictureFrame.update();

    // The frame to move into comes first and the frame the points are in now comes second.
    // forwardTransformToSubLayers below takes them the other way round, so mind the order when
    // changing either call.
    layer->remapSegments (pictureFrame, documentFrame);
    EXPECT_NEAR (layer->segments[0].mPt1.x, 10.0f, 1.0e-3f);
    EXPECT_NEAR (layer->segments[0].mPt1.y, 20.0f, 1.0e-3f);
    EXPECT_NEAR (layer->segments[0].mPt2.x, 50.0f, 1.0e-3f);
    EXPECT_NEAR (layer->segments[0].mPt2.y, 60.0f, 1.0e-3f);

    // A parent hands its frames to its crease sub-layers only.
    layertest::StubLayer parent (LayerClassNames::paper, false);
    auto sub = CreaseSubLayer::createForRender (0.1f);
    sub->segments = { SxSegment ({ 110.0f, 220.0f }, { 150.0f, 260.0f }) };
    // Kept for the checks below, since release leaves the unique_ptr empty when the layer goes to
    // the parent.
    auto* crease = sub.get();
    parent.addSubLayer (sub.release());
    parent.addSubLayer (new layertest::StubLayer (LayerClassNames::tape, true));
    parent.forwardTransformToSubLayers (documentFrame, pictureFrame);
    EXPECT_NEAR (crease->segments[0].mPt1.x, 10.0f, 1.0e-3f);
    EXPECT_NEAR (crease->segments[0].mPt2.y, 60.0f, 1.0e-3f);
}

// segmentsChanged does two things: it reports to the document, and it asks the parent, if there is
// one, to render again. The first call shows the report without a parent, the second shows both.
TEST (CreaseSubLayer, EditsReachTheParent)
{
    DocumentCallback document (50, 40);
    layertest::StubLayer parent (LayerClassNames::paper, false);
    auto layer = CreaseSubLayer::createForRender (0.1f);
    layer->setCallback (&document);

    // Cleared first so that a flag already set cannot pass for one set by the layer.
    parent.setNeedsRender (false);
    layer->segmentsChanged (0);
    EXPECT_EQ (document.changes, 1);
    EXPECT_FALSE (parent.needsRender()); // no parent yet: nothing to ask

    layer->setParent (&parent);
    layer->segmentsChanged (0);
    EXPECT_EQ (document.changes, 2);
    EXPECT_TRUE (parent.needsRender());
}

//==============================================================================
TEST (CreaseSubLayer, SourcePictureIsEnlargedOutsideAHost)
{
    // Outside a host the longer side is brought up to 2000. The expected sizes fit a scaling of
    // the gaps between pixels: 1999 / 999 x 799 + 1 = 1599.8, cut to 1599, and for 3 x 2 it is
    // 1999 / 2 x 1 + 1 = 1000.5, cut to 1000. Pictures already that long, a picture one pixel high
    // and any picture in a host come back unchanged.
    struct Case
    {
        int width, height;
        bool inHost;
        int expectedWidth, expectedHeight;
        bool samePicture;
    };
    for (const Case& c : { Case { 1000, 800, false, 2000, 1599, false }, Case { 4000, 3000, false, 4000, 3000, true },
                           Case { 1000, 800, true, 1000, 800, true }, Case { 2000, 1000, false, 2000, 1000, true },
                           Case { 800, 1000, false, 1599, 2000, false }, Case { 3, 2, false, 2000, 1000, false }, Case { 3, 1, false, 3, 1, true } })
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + (c.inHost ? " in a host" : ""));
        DocumentCallback document (10, 10);
        document.inHost = c.inHost;
        auto layer = CreaseSubLayer::createForRender (0.0f);
        layer->setCallback (&document);

        auto picture = layertest::makePhoto (c.width, c.height);
        const auto result = layer->prepareSourceImage (picture.get());
        ASSERT_NE (result, nullptr);
        EXPECT_EQ (result->width, c.expectedWidth);
        EXPECT_EQ (result->height, c.expectedHeight);
        // Compares the objects and not their pixels: a picture that needs no enlarging must be
        // handed back itself, not as a copy.
        EXPECT_EQ (result.get() == picture.get(), c.samePicture);
    }

    // Nothing to enlarge.
    auto layer = CreaseSubLayer::createForRender (0.0f);
    // Null gives null and an empty picture gives itself back, here with no document attached to
    // the layer.
    EXPECT_EQ (layer->prepareSourceImage (nullptr), nullptr);
    auto empty = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes());
    EXPECT_EQ (layer->prepareSourceImage (empty.get()).get(), empty.get());
}

// The choice depends on the seed alone, so the same layer gets the same crinkles at every render.
// Drawing from the shared generator between two calls shows that the choice takes nothing from it.
TEST (CreaseSubLayer, CrinkleTexturesFollowTheSeed)
{
    for (float seed : { 0.0f, 0.5f, 0.999f, 0.12345f })
    {
        const auto a = CreaseSubLayer::chooseCrinkleTextures (seed);
        // The shared generator in between changes nothing.
        nextSharedRandom();
        const auto b = CreaseSubLayer::chooseCrinkleTextures (seed);
        EXPECT_EQ (a.first, b.first);
        EXPECT_EQ (a.second, b.second);
        EXPECT_EQ (a.blend, b.blend);
        EXPECT_GE (a.first, 1);
        EXPECT_LE (a.first, 21);
        EXPECT_GE (a.second, 1);
        EXPECT_LE (a.second, 21);
        EXPECT_GE (a.blend, 0.0f);
        EXPECT_LT (a.blend, 1.0f);

        // The seed becomes a whole number before it is used: 0.5 gives 1050, and 0.12345 gives
        // 296.9, cut to 296. Changing this step would change the look of saved layers.
        const int s = (int) (seed * 2000.0f + 50.0f);
        // A random value from 0 up to but not including 1 gives 1 to 21: 0.5 gives 11.5, cut to
        // 11. The first texture uses index 0 and the blend index 2.
        EXPECT_EQ (a.first, (int) (randomAt (0, s) * 21.0f + 1.0f));
        EXPECT_EQ (a.blend, randomAt (2, s));
    }
}

TEST (CreaseSubLayer, CrinkleBlendArithmetic)
{
    // Each byte becomes ((256 - d) b + d o - 128) / 256 rounded up, d = int(t x 256).
    for (float t : { 0.0f, 0.25f, 0.5f, 0.7f, 0.999f })
    {
        SxImageAlphaByte mine (16, 16), other (16, 16);
        for (int i = 0; i < 256; ++i)
        {
            mine.data[i] = (uint8_t) i;
            // 7 is odd, so i x 7 modulo 256 passes through every byte value once. Both pictures
            // thus hold all 256 values, in different orders.
            other.data[i] = (uint8_t) (255 - (i * 7) % 256);
        }
        SxImageAlphaByte expected (mine);
        const int d = (int) (t * 256.0f);
        for (int i = 0; i < 256; ++i)
        {
            // With t = 0.25, d is 64. For i = 100 the bytes are 100 and 67, so n = 192 x 100 + 64
            // x 67 - 128 = 23360, and 23360 / 256 = 91.25 rounds up to 92. With t = 0 each byte
            // stays as it is. The expected bytes are worked out before blendTowards overwrites the
            // input.
            const int n = (256 - d) * mine.data[i] + d * other.data[i] - 128;
            expected.data[i] = (uint8_t) (n <= 0 ? 0 : (n + 255) / 256);
        }
        mine.blendTowards (other, t);
        EXPECT_EQ (lumetra::test::bytesOf (mine), lumetra::test::bytesOf (expected)) << t;
    }
}

TEST (CreaseSubLayer, PaperTexturePicksAreClamped)
{
    useProgramResources();
    const auto names = getPackGroupItemNames ("Paper_Texture_Maps", false);
    // At least two names are needed, or names[1] would not exist and the first and last picks
    // would be the same.
    ASSERT_GE (names.size(), 2);

    DocumentCallback document (40, 30);
    auto layer = CreaseSubLayer::createForRender (0.0f);
    layer->setCallback (&document);

    struct Case
    {
        int index;
        juce::String expected;
    };
    // An index below the list takes the first name and one beyond it takes the last.
    for (const Case& c : { Case { 1, names[1] }, Case { -3, names[0] }, Case { 100000, names[names.size() - 1] },
                           Case { 0, names[0] } })
    {
        layer->paperTextureSelected (c.index);
        EXPECT_EQ (layer->paperTextureFileName, c.expected) << c.index;
    }
    // Each of the four picks is reported to the document once, the clamped ones included.
    EXPECT_EQ (document.changes, 4);

    // A pack without the group picks nothing.
    setResourcePackFile (lumetra::test::TemporaryFolder().getChildFile ("none.bin"));
    layer->paperTextureFileName = "kept";
    layer->paperTextureSelected (0);
    EXPECT_EQ (layer->paperTextureFileName, "kept");
    EXPECT_EQ (document.changes, 4);
    // Later tests in the same process need the real pack, and useProgramResources will not set it
    // again. Only EXPECT checks stand between the switch and this line, so a failed one does not
    // skip it.
    setResourcePackFile (juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                             .getParentDirectory()
                             .getChildFile ("Lumetra.bin"));
}

//==============================================================================
TEST (CreaseSubLayerRender, GoldenPictures)
{
    useProgramResources();
    // Checked first, so that a missing pack is reported as such and not as a picture that differs
    // from its golden.
    ASSERT_GT (getPackGroupItemCount ("Crinkle_Maps"), 0) << "the build places Lumetra.bin beside the tests";

    auto layer = twoCreases();
    struct Case
    {
        bool lit, fullQuality;
        const char* name;
    };
    // The two cases cover both settings with few files: unlit at preview quality, and lit at full
    // quality.
    for (const Case& c : { Case { false, false, "crease_warp_preview" }, Case { true, true, "crease_lit_full" } })
    {
        SCOPED_TRACE (c.name);
        const auto result = renderFixture (*layer, c.lit, c.fullQuality);
        expectMatchesGolden (*result.picture, c.name);

        // The relief was lifted: its lowest height is 0, and the creases rose.
        float lowest = 1.0e9f, highest = -1.0e9f;
        for (float h : result.heights)
        {
            lowest = std::min (lowest, h);
            highest = std::max (highest, h);
        }
        EXPECT_EQ (lowest, 0.0f);
        EXPECT_GT (highest, 0.05f);
    }
}

TEST (CreaseSubLayerRender, SameBytesForAnyNumberOfBands)
{
    useProgramResources();
    auto layer = twoCreases();
    // A curl-like fold as the paper layer adds it.
    layer->segments.push_back (SxSegment ({ 48.0f, 0.0f }, { 48.01f, 63.0f }));
    // At 40 this crease is far wider than the 0.3 and 0.5 of the other two.
    SxCreaseData curl = creaseOf (9, 0.4f, 40.0f, 1, 100);
    curl.mUneven = 0.0f;
    curl.mBumps = 0.25f;
    layer->creaseData.push_back (curl);

    std::vector<uint8_t> first;
    std::vector<float> firstHeights;
    for (int cpus : { 1, 2, 3, 8 })
    {
        // Holds for one turn of the loop and must outlive the render below it.
        lumetra::test::ScopedCpuCount count (cpus);
        const auto result = renderFixture (*layer, true, true);
        const auto bytes = lumetra::test::bytesOf (*result.picture);
        // The render with one processor becomes the reference. The others must match it exactly,
        // heights as well as bytes, with no tolerance for rounding.
        if (first.empty())
        {
            first = bytes;
            firstHeights = result.heights;
            continue;
        }
        EXPECT_EQ (bytes, first) << cpus << " processors";
        EXPECT_EQ (result.heights, firstHeights) << cpus << " processors";
    }
}

TEST (CreaseSubLayerRender, WithoutLinesOnlyTheMaterialActs)
{
    useProgramResources();
    auto layer = twoCreases();
    layer->segments.clear();
    layer->creaseData.clear();

    // renderFixture makes the same paper for itself, so this one serves as the picture before the
    // render.
    const auto photo = squaredPaper();
    const auto lit = renderFixture (*layer, true, false);
    // The heights stay 0 everywhere, yet the picture changes, so light and relief from creases are
    // separate effects.
    EXPECT_EQ (lit.heights, std::vector<float> (96 * 64, 0.0f));
    EXPECT_NE (lumetra::test::bytesOf (*lit.picture), lumetra::test::bytesOf (*photo)) << "lit through the material";

    // Lines without creases (a damaged pairing) draw no relief either.
    layer->segments = { SxSegment ({ 1.0f, 1.0f }, { 90.0f, 60.0f }) };
    const auto unpaired = renderFixture (*layer, true, false);
    EXPECT_EQ (unpaired.heights, std::vector<float> (96 * 64, 0.0f));
    // One line without its crease must give the very bytes of the render with no lines, so an
    // unpaired entry is passed over as a whole.
    EXPECT_EQ (lumetra::test::bytesOf (*unpaired.picture), lumetra::test::bytesOf (*lit.picture));
}

TEST (CreaseSubLayerRender, AMapOfAnotherSizeChangesNothing)
{
    useProgramResources();
    auto layer = twoCreases();
    auto paper = squaredPaper();
    // Taken once before the loop. All three sizes draw on the same paper, so a change made by any
    // of them would show.
    const auto before = lumetra::test::bytesOf (*paper);

    LayerRenderParams params;
    params.imageSoFar = paper.get();
    SxShading shading;
    SxTransform frame;
    // One column short, one row too many, and no map at all. Each must stop the render before it
    // touches the picture or the map.
    for (auto size : { SxFloatPoint (95, 64), SxFloatPoint (96, 65), SxFloatPoint (0, 0) })
    {
        SxHeightMap map ((int) size.x, (int) size.y);
        layer->renderCreases (params, *paper, frame, map, nullptr, &shading, { 48.0f, 32.0f });
        EXPECT_EQ (lumetra::test::bytesOf (*paper), before) << size.x << " x " << size.y;
        // An empty map has no heights to take a lowest and highest from.
        if (! map.isEmpty())
        {
            EXPECT_EQ (map.getMinMax().first, 0.0f);
            EXPECT_EQ (map.getMinMax().second, 0.0f);
        }
    }
}
