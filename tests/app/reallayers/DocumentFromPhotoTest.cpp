// The command-line render's document: a photo started the way the product
// opens one, with its "Background" paper layer, rendered at full resolution.
#include "app/documents/RenderOnlyRun.h"
#include "app/effects/EffectCatalogue.h"
#include "core/content/SxResourcePack.h"
#include "core/properties/SxPropertySet.h"
#include "layers/document/FullResolutionRender.h"
#include "layers/object/RipObjectLayer.h"
#include "layers/paper/CreaseSubLayer.h"
#include "layers/paper/Ripify.h"
#include "layers/shape/RipShapeLayer.h"
#include "layers/tape/TapeEffect.h"
#include "layers/text/RipTextLayer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"
#include "layers/stack/LayerRenderParams.h"
#include "tests/layers/GoldenPictures.h"
#include "tests/layers/PaperTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

// A render leaves the layers' geometry as it found it, so a second render
// gives the same picture.
TEST (DocumentFromPhoto, RenderingTwiceGivesTheSamePictureAndKeepsTheGeometry)
{
    SxOpenedPicture photo;
    photo.picture = sxMakeRef<SxImageRgbaBytes> (64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            photo.picture->setPixel (SxPixel (255, (uint8_t) (x * 4), (uint8_t) (y * 5), (uint8_t) (x + y)).toWord(), x, y);

    Document document;
    ASSERT_TRUE (startDocumentFromPhoto (document, photo, ""));

    SxPropertySet before, after;
    document.getLayerManager().writeToPropertySet (before, LayerSaveOptions::text());
    const auto first = document.renderFullResolution();
    document.getLayerManager().writeToPropertySet (after, LayerSaveOptions::text());
    const auto second = document.renderFullResolution();

    EXPECT_EQ (after.getAllProperties().getAllValues(), before.getAllProperties().getAllValues());
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    ASSERT_EQ (first->width, 64);
    ASSERT_EQ (first->height, 48);
    int differing = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            differing += first->getPixel (x, y).toWord() != second->getPixel (x, y).toWord() ? 1 : 0;
    EXPECT_EQ (differing, 0);
}

namespace
{
// Every number of a layer's geometry that the full-size render maps to the
// photo's size and back: placements, torn paths and cuts, crease lines, and
// those of its sub-layers.
std::vector<float> geometryOf (Layer& layer)
{
    std::vector<float> numbers;
    auto placement = [&numbers] (const SxTransform& t)
    { numbers.insert (numbers.end(), { t.center.x, t.center.y, t.scale.x, t.scale.y, (float) t.orientation }); };
    auto masks = [&numbers] (const std::vector<SxPointMask>& all)
    {
        for (const auto& mask : all)
            for (const auto& p : mask.points.points)
                numbers.insert (numbers.end(), { p.x, p.y });
    };
    auto lines = [&numbers] (const SxSegmentList& segments)
    {
        for (const auto& s : segments)
            numbers.insert (numbers.end(), { s.mPt1.x, s.mPt1.y, s.mPt2.x, s.mPt2.y });
    };
    if (auto* paper = dynamic_cast<Ripify*> (&layer))
    {
        placement (paper->getBackgroundItem());
        placement (paper->getRipItem());
        masks (paper->pointMasks);
        lines (paper->manualSegments);
    }
    if (auto* tape = dynamic_cast<TapeEffect*> (&layer))
    {
        placement (tape->getTapeItem());
        masks (tape->pointMasks);
    }
    if (auto* object = dynamic_cast<RipObjectLayer*> (&layer))
        placement (object->getObjectItem());
    if (auto* crease = dynamic_cast<CreaseSubLayer*> (&layer))
        lines (crease->getSegments());
    for (auto* sub : layer.getSubLayers())
    {
        const auto more = geometryOf (*sub);
        numbers.insert (numbers.end(), more.begin(), more.end());
    }
    return numbers;
}

// The geometry of each layer of the stack, under its class name.
std::vector<std::pair<juce::String, std::vector<float>>> geometryOf (LayerManager& stack)
{
    std::vector<std::pair<juce::String, std::vector<float>>> all;
    for (auto* layer : stack.getLayers())
        all.emplace_back (layer->getClassName(), geometryOf (*layer));
    return all;
}

// A closed path of 24 points around an ellipse, for torn paths and cuts.
SxPointList ellipse (SxFloatPoint centre, float rx, float ry)
{
    return papertest::ellipsePath (centre, rx, ry, 24, 0.1f);
}

// The five kinds of layer a user adds, as the program registers them.
void registerEveryLayerPrototype()
{
    registerPaperLayerPrototype();
    registerTextLayerPrototype();
    registerShapeLayerPrototype();
    registerTapeLayerPrototype();
    registerObjectLayerPrototype();
}
} // namespace

// Saving an unchanged document again and again gives the same picture to the
// byte, with any number of row bands: the full-size render maps the layers'
// geometry to the photo's size and back, which must put every placement,
// path and crease line back exactly (mapped back by the sizes in float
// arithmetic, each save moved them by a rounding step, and the next save
// rendered another picture). The "Background" sheet alone and with each
// layer type over it.
TEST (DocumentFromPhoto, EverySaveOfAnUnchangedDocumentIsTheSamePictureWithAnyNumberOfBands)
{
    setResourcePackFile ({});
    registerEveryLayerPrototype();

    struct Case
    {
        const char* label;
        std::function<void (Document&, Ripify& background)> addToDocument;
    };
    // A layer of that class over the sheet, as the add menu makes one.
    auto layerOf = [] (const char* className)
    {
        return [className] (Document& document, Ripify&)
        {
            auto prototype = createLayerByClassName (className);
            ASSERT_NE (prototype, nullptr);
            auto& stack = document.getLayerManager();
            stack.appendLayer (std::unique_ptr<Layer> (
                EffectCatalogue::makeLayer (prototype.get(), &stack, &document, document.getPreview().get())));
            if (auto* tape = dynamic_cast<TapeEffect*> (stack.getLayers().back()))
                tape->addCutPath (ellipse (tape->getTapeItem().center, 30.0f, 20.0f));
        };
    };
    const Case cases[] = {
        { "the Background sheet alone", [] (Document&, Ripify&) {} },
        { "a torn path, a crease line and a stored crease on the sheet",
          [] (Document& document, Ripify& sheet)
          {
              const SxFloatPoint size ((float) document.getPreview()->width, (float) document.getPreview()->height);
              ASSERT_TRUE (sheet.addTornPath (ellipse (size * 0.5f, size.x * 0.4f, size.y * 0.35f), size));
              sheet.manualSegments.push_back (SxSegment ({ size.x * 0.1f, size.y * 0.3f }, { size.x * 0.9f, size.y * 0.7f }));
              sheet.manualSegmentData.emplace_back();
              auto crease = createSubLayerByClassName (LayerClassNames::creaseSubLayer);
              auto* lines = dynamic_cast<CreaseSubLayer*> (crease.get());
              ASSERT_NE (lines, nullptr);
              lines->setCallback (&document);
              lines->getSegments().assign ({ SxSegment ({ size.x * 0.2f, size.y * 0.9f }, { size.x * 0.7f, size.y * 0.1f }) });
              lines->getCreaseData().resize (1);
              crease->setParent (&sheet);
              sheet.addSubLayer (crease.release());
          } },
        { "a tape strip with a cut", layerOf (LayerClassNames::tape) },
        { "a text sheet", layerOf (LayerClassNames::text) },
        { "a shape sheet", layerOf (LayerClassNames::shape) },
        { "an object", layerOf (LayerClassNames::object) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        papertest::ScriptedDrawsOf<Ripify> paperDraws;
        papertest::ScriptedDrawsOf<TapeEffect> tapeDraws;
        SxOpenedPicture photo;
        photo.picture = papertest::makeGradient (160, 120);
        Document document;
        ASSERT_TRUE (startDocumentFromPhoto (document, photo, ""));
        auto& stack = document.getLayerManager();
        auto* sheet = dynamic_cast<Ripify*> (stack.getLayer (1));
        ASSERT_NE (sheet, nullptr);
        c.addToDocument (document, *sheet);
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_NE (document.renderPreview(), nullptr);
        const auto geometry = geometryOf (stack);

        // The band split follows the processor count; the last render has
        // the first one's count again.
        SxRef<SxImageRgbaBytes> first;
        for (int processors : { 1, 2, 4, 8, 1 })
        {
            SCOPED_TRACE (::testing::Message() << processors << " processors");
            papertest::ProcessorCount count (processors);
            const auto saved = document.renderFullResolution();
            ASSERT_NE (saved, nullptr);
            if (first == nullptr)
                first = saved;
            EXPECT_TRUE (papertest::samePixels (*saved, *first)) << "this save differs from the first";
            const auto after = geometryOf (stack);
            ASSERT_EQ (after.size(), geometry.size());
            for (size_t i = 0; i < after.size(); ++i)
                EXPECT_EQ (after[i].second, geometry[i].second) << "the render moved the geometry of " << after[i].first;
        }
    }
}

// The photo is shared with the document, which shows a transparent preview
// in the product's preview box under the "Background" sheet drawing the photo.
TEST (DocumentFromPhoto, StartsWithTheBackgroundSheetOverThePreview)
{
    SxOpenedPicture photo;
    photo.picture = papertest::makeGradient (200, 100);
    Document document;
    ASSERT_TRUE (startDocumentFromPhoto (document, photo, "/photos/beach.jpg"));

    EXPECT_EQ (document.getPhoto(), photo.picture);
    ASSERT_NE (document.getPreview(), nullptr);
    EXPECT_EQ (document.getPreview()->width, 1101);
    EXPECT_EQ (document.getPreview()->height, 548);

    auto& stack = document.getLayerManager();
    ASSERT_EQ (stack.getNumLayers(), 2);
    auto* paper = dynamic_cast<Ripify*> (stack.getLayer (1));
    ASSERT_NE (paper, nullptr);
    EXPECT_EQ (paper->name, "Background");
    EXPECT_EQ (paper->imageStyleMode, 3);
    EXPECT_EQ (paper->ripStyleMode, 3);
    EXPECT_EQ (paper->backgroundImagePath, "/photos/beach.jpg");
    EXPECT_EQ (paper->getCallback(), &document);
    EXPECT_EQ (paper->getBackgroundItem().center, SxFloatPoint (550.5f, 274.0f));
    EXPECT_EQ (paper->getBackgroundItem().scale, SxFloatPoint (1101.0f, 548.0f));

    SxOpenedPicture none;
    Document empty;
    EXPECT_FALSE (startDocumentFromPhoto (empty, none, ""));
    EXPECT_EQ (empty.getLayerManager().getNumLayers(), 0);
}

// The command-line render of a small photo, its paper layer's random draws
// scripted, byte for byte as the render gave it before the document moved
// to the engine.
TEST (DocumentFromPhoto, FullRenderOfAPhotoMatchesTheGolden)
{
    setResourcePackFile ({});
    ASSERT_GT (getPackGroupItemCount ("Crinkle_Maps"), 0) << "the build's pack is missing beside the tests";
    // The prototypes are made first: they draw random settings of their own.
    registerEveryLayerPrototype();
    papertest::ScriptedDrawsOf<Ripify> draws;

    SxOpenedPicture photo;
    photo.picture = papertest::makeGradient (72, 40);
    Document document;
    ASSERT_TRUE (startDocumentFromPhoto (document, photo, ""));
    const auto result = document.renderFullResolution();
    ASSERT_NE (result, nullptr);
    goldentest::compareWithGolden (lumetra::test::testDataFolder().getChildFile ("document"), "render_only_full.png", *result);
}

// The command-line render lets the photo go as soon as the paper layer has
// drawn it into its sheet, before the sheet's working pictures are made, and
// keeps no picture for the editing overlay: the picture is the same to the
// byte, the sheet's placement is fitted the same, and what was let go is
// gone by the end.
TEST (DocumentFromPhoto, LettingThePhotoGoAndKeepingNoOverlayPictureChangeNoPixel)
{
    setResourcePackFile ({});
    registerEveryLayerPrototype();

    struct Case { bool letPhotoGo, keepOverlayPicture; };
    const Case cases[] = { { false, true }, { true, true }, { false, false }, { true, false } };
    SxTransform fitted;
    for (const auto& c : cases)
    {
        papertest::ScriptedDrawsOf<Ripify> draws;
        SxOpenedPicture photo;
        photo.picture = papertest::makeGradient (72, 40);
        Document document;
        ASSERT_TRUE (startDocumentFromPhoto (document, photo, ""));
        photo.picture.reset();
        auto* paper = dynamic_cast<Ripify*> (document.getLayerManager().getLayer (1));
        ASSERT_NE (paper, nullptr);
        int calls = 0;
        bool photoThereWhenCalled = false;
        if (c.letPhotoGo)
            paper->onPhotoDrawn = [&]
            {
                ++calls;
                photoThereWhenCalled = document.getPhoto() != nullptr;
                document.setPhoto ({});
            };
        paper->keepsCapturedPicture = c.keepOverlayPicture;

        const auto result = document.renderFullResolution();
        ASSERT_NE (result, nullptr);
        const auto label = ::testing::Message() << "let the photo go " << c.letPhotoGo << ", overlay picture " << c.keepOverlayPicture;
        EXPECT_EQ (calls, c.letPhotoGo ? 1 : 0) << label;
        EXPECT_EQ (photoThereWhenCalled, c.letPhotoGo) << label;
        EXPECT_EQ (document.getPhoto() == nullptr, c.letPhotoGo) << label;
        if (&c == cases)
            fitted = paper->getRipItem();
        EXPECT_EQ (paper->getRipItem().center, fitted.center) << label;
        EXPECT_EQ (paper->getRipItem().scale, fitted.scale) << label;
        goldentest::compareWithGolden (lumetra::test::testDataFolder().getChildFile ("document"), "render_only_full.png", *result);
    }
}

// The paper layer's picture for the editing overlay is made at the
// preview's size only: a full-size render makes none (it would be the
// largest picture the render holds besides the sheet's own), and the
// preview composed after it has one again, of the size it had before.
TEST (DocumentFromPhoto, AFullRenderMakesNoOverlayPictureAndThePreviewAfterItDoes)
{
    setResourcePackFile ({});
    for (bool composePreviewAfter : { false, true })
    {
        SCOPED_TRACE (composePreviewAfter ? "preview composed by the render" : "preview composed afterwards");
        SxOpenedPicture photo;
        photo.picture = papertest::makeGradient (72, 40);
        Document document;
        ASSERT_TRUE (startDocumentFromPhoto (document, photo, ""));
        auto* paper = dynamic_cast<Ripify*> (document.getLayerManager().getLayer (1));
        ASSERT_NE (paper, nullptr);
        ASSERT_NE (document.renderPreview(), nullptr);
        ASSERT_NE (paper->getCapturedImage(), nullptr);
        const int previewWidth = paper->getCapturedImage()->width, previewHeight = paper->getCapturedImage()->height;

        {
            FullResolutionRender render (document);
            ASSERT_TRUE (render.isPrepared());
            render.run (composePreviewAfter);
            EXPECT_NE (render.takeResult(), nullptr);
            EXPECT_EQ (paper->getCapturedImage() != nullptr, composePreviewAfter);
            render.finish();
        }
        EXPECT_TRUE (paper->keepsCapturedPicture);
        if (! composePreviewAfter)
            ASSERT_NE (document.renderPreview(), nullptr);
        ASSERT_NE (paper->getCapturedImage(), nullptr);
        EXPECT_EQ (paper->getCapturedImage()->width, previewWidth);
        EXPECT_EQ (paper->getCapturedImage()->height, previewHeight);
    }
}

namespace
{
// A copy of a picture that no later render writes into.
SxRef<SxImageRgbaBytes> copyOf (const SxImageRgbaBytes& picture)
{
    auto copy = sxMakeRef<SxImageRgbaBytes> (picture.width, picture.height);
    std::copy (picture.data, picture.data + (size_t) picture.width * (size_t) picture.height, copy->data);
    return copy;
}

int differingPixels (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    if (a.width != b.width || a.height != b.height)
        return a.width * a.height;
    int differing = 0;
    for (size_t i = 0; i < (size_t) a.width * (size_t) a.height; ++i)
        differing += a.data[i].toWord() != b.data[i].toWord() ? 1 : 0;
    return differing;
}
} // namespace

// What a user sees of saves of an unchanged document: the preview the canvas
// shows after each full-size save is the one it showed before, and the
// second save writes the first one's picture. The save maps the layers'
// geometry to the photo's size and back; a rounding step left in it shows in
// the pictures: a tape strip's height that sits on a whole number of preview
// pixels moves its edge by a row, and an object turned and filling most of
// the picture is sampled a hair elsewhere.
TEST (DocumentFromPhoto, ThePreviewAfterASaveAndTheNextSaveShowWhatTheDocumentShowedBefore)
{
    setResourcePackFile ({});
    registerEveryLayerPrototype();

    struct Case
    {
        const char* label;
        int width, height;
        const char* className;
    };
    const Case cases[] = {
        { "a tape strip with a cut over a 160 x 120 photo", 160, 120, LayerClassNames::tape },
        { "an object turned and filling most of a 1000 x 750 photo", 1000, 750, LayerClassNames::object },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        papertest::ScriptedDrawsOf<Ripify> paperDraws;
        papertest::ScriptedDrawsOf<TapeEffect> tapeDraws;
        SxOpenedPicture photo;
        photo.picture = papertest::makeGradient (c.width, c.height);
        Document document;
        ASSERT_TRUE (startDocumentFromPhoto (document, photo, ""));
        auto& stack = document.getLayerManager();
        auto prototype = createLayerByClassName (c.className);
        ASSERT_NE (prototype, nullptr);
        stack.appendLayer (std::unique_ptr<Layer> (
            EffectCatalogue::makeLayer (prototype.get(), &stack, &document, document.getPreview().get())));
        const SxFloatPoint size ((float) document.getPreview()->width, (float) document.getPreview()->height);
        if (auto* tape = dynamic_cast<TapeEffect*> (stack.getLayers().back()))
            tape->addCutPath (ellipse (tape->getTapeItem().center, 30.0f, 20.0f));
        if (auto* object = dynamic_cast<RipObjectLayer*> (stack.getLayers().back()))
        {
            auto& placement = object->getObjectItem();
            placement.scale = { size.y * 0.8f, size.y * 0.8f };
            placement.center = { size.x * 0.5f + 0.3f, size.y * 0.5f + 0.7f };
            placement.orientation = 0.37;
            placement.update();
        }

        const auto rendered = document.renderPreview();
        ASSERT_NE (rendered, nullptr);
        const auto before = copyOf (*rendered);
        SxRef<SxImageRgbaBytes> first;
        for (int save = 1; save <= 2; ++save)
        {
            SCOPED_TRACE ("save " + juce::String (save));
            const auto saved = document.renderFullResolution();
            ASSERT_NE (saved, nullptr);
            if (first == nullptr)
                first = copyOf (*saved);
            EXPECT_EQ (differingPixels (*saved, *first), 0) << "this save wrote another picture than the first";
            const auto preview = document.renderPreview();
            ASSERT_NE (preview, nullptr);
            EXPECT_EQ (differingPixels (*preview, *before), 0) << "the preview after the save is not the one before";
        }
    }
}
