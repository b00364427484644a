// A layer is priced alike however it comes into the document: held as it is,
// and stored, as it reads back from an undo state, from a project or from a
// preset of another document. So a document the program held asks the same
// of the memory when an undo, a redo or its project brings it back, and a
// preset asks what its layers will take once they are read into this
// document.
#include "app/documents/DocumentFileStatus.h"
#include "app/documents/DocumentMemory.h"
#include "app/documents/RenderOnlyRun.h"
#include "app/documents/UndoHistory.h"
#include "app/effects/EffectCatalogue.h"
#include "core/content/SxResourcePack.h"
#include "core/properties/SxPropertySet.h"
#include "layers/object/RipObjectLayer.h"
#include "layers/paper/Ripify.h"
#include "layers/shape/RipShapeLayer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"
#include "layers/tape/TapeEffect.h"
#include "layers/text/RipTextLayer.h"
#include "tests/layers/PaperTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace documentmemorytest
{
using namespace lumetra::app;

// A document whose layers keep their pictures out of undo states, as the
// program's session lends its undo store's pictures.
struct UndoDocument : Document
{
    SxUndoImageCache* getUndoImageCache() override { return &history.getImageCache(); }
    UndoHistory history;
};

void registerTheFiveKinds()
{
    registerPaperLayerPrototype();
    registerTextLayerPrototype();
    registerShapeLayerPrototype();
    registerTapeLayerPrototype();
    registerObjectLayerPrototype();
}

Layer& addLayer (Document& document, const char* className)
{
    auto prototype = createLayerByClassName (className);
    auto& stack = document.getLayerManager();
    stack.appendLayer (std::unique_ptr<Layer> (
        EffectCatalogue::makeLayer (prototype.get(), &stack, &document, document.getPreview().get())));
    return *stack.getLayers().back();
}

// A document of a `width` x `height` photo with its "Background" sheet and
// a layer of every kind: paper sheets at a fifth and at half of the
// document (one of them holding a photo of its own), a text, a shape, a
// tape strip and an object.
void fill (Document& document, int width, int height)
{
    SxOpenedPicture photo;
    photo.picture = papertest::makeGradient (width, height);
    ASSERT_TRUE (startDocumentFromPhoto (document, photo, ""));
    const float w = (float) document.getPreview()->width, h = (float) document.getPreview()->height;
    for (const float side : { 0.45f, 0.7f })
    {
        auto* sheet = dynamic_cast<Ripify*> (&addLayer (document, LayerClassNames::paper));
        ASSERT_NE (sheet, nullptr);
        for (auto* placement : { (SxTransform*) &sheet->getRipItem(), (SxTransform*) &sheet->getBackgroundItem() })
        {
            placement->scale = { w * side, h * side };
            placement->center = { w * 0.4f, h * 0.6f };
            placement->update();
        }
        if (side > 0.5f)
        {
            sheet->imageStyleMode = 0;
            const auto placed = papertest::makeGradient (300, 200);
            sheet->setBackgroundImage (placed.get(), {});
        }
    }
    for (const auto* className : { LayerClassNames::text, LayerClassNames::shape, LayerClassNames::tape, LayerClassNames::object })
        addLayer (document, className);
}

// The same price, but for the render's rounding of a sheet with a picture of
// its own to whole pixels (its stored placement is the picture's): a
// hundredth of a byte a preview pixel.
void expectSamePrice (const LayersMemory& stored, const LayersMemory& held)
{
    EXPECT_EQ (stored.layers, held.layers);
    EXPECT_NEAR (stored.costs.bytesPerPreviewPixel, held.costs.bytesPerPreviewPixel, 0.05);
    EXPECT_NEAR (stored.costs.bytesPerPixel, held.costs.bytesPerPixel, 1.0e-9);
    EXPECT_EQ (stored.costs.bytes, held.costs.bytes);
    EXPECT_EQ (stored.pictureBytes, held.pictureBytes);
}
} // namespace documentmemorytest

using lumetra::app::LayersMemory;
using lumetra::app::StoredLayersPlace;
using lumetra::app::heldLayersMemory;
using lumetra::app::newLayerMemory;
using lumetra::app::storedLayersMemory;
using lumetra::app::storedLayersPlace;
using lumetra::app::hasConsistentLayerCount;


// The layers held and the same layers stored with their document: in an undo
// state (their pictures kept in the undo store), and as text as a project
// stores them (read by the project's check, or weighed in their text by
// their pictures' headers). Each prices the same; before, a stored layer
// was priced as a sheet over the whole document, whatever its kind.
TEST (DocumentMemoryPrices, ALayerStoredWithItsDocumentPricesAsItDidHeld)
{
    setResourcePackFile ({});
    documentmemorytest::registerTheFiveKinds();
    papertest::ScriptedDrawsOf<Ripify> paperDraws;
    papertest::ScriptedDrawsOf<TapeEffect> tapeDraws;
    documentmemorytest::UndoDocument document;
    documentmemorytest::fill (document, 1200, 900);
    if (::testing::Test::HasFatalFailure())
        return;
    auto& stack = document.getLayerManager();
    ASSERT_EQ (stack.getNumLayers(), 8);
    ASSERT_NE (document.renderPreview(), nullptr);
    const auto held = heldLayersMemory (document);
    ASSERT_EQ (held.layers, 7);
    // The placed photo of the second sheet; none of the others holds one.
    EXPECT_EQ (held.pictureBytes, 300 * 200 * 4);

    {
        SCOPED_TRACE ("an undo state");
        document.history.record (stack, nullptr);
        const auto& store = document.history.getStore();
        const auto* state = store.getSnapshots()[(size_t) store.getPosition()];
        documentmemorytest::expectSamePrice (storedLayersMemory (*state, 1, storedLayersPlace (document, LayerSaveOptions::memory(),
                                                                           &document.history.getImageCache())),
                         held);
    }

    SxPropertySet text;
    stack.writeToPropertySet (text, LayerSaveOptions::text());
    {
        SCOPED_TRACE ("a project's layers as its check reads them");
        std::map<juce::String, SxPropertySet> parsed;
        juce::String reason;
        ASSERT_TRUE (hasConsistentLayerCount (text, 1, &reason, &parsed)) << reason;
        auto place = storedLayersPlace (document, LayerSaveOptions::text());
        place.parsedSettings = &parsed;
        documentmemorytest::expectSamePrice (storedLayersMemory (text, 1, place), held);
    }
    {
        SCOPED_TRACE ("layers in their text");
        documentmemorytest::expectSamePrice (storedLayersMemory (text, 1, storedLayersPlace (document, LayerSaveOptions::text())), held);
    }
}

// A preset stores its layers with the document it was made with: read into
// another, a sheet is fitted to it, and the "Background" sheet, which shows
// the photo, takes the photo's proportions and covers the whole document.
// The preset is priced as its layers are once they are read here.
TEST (DocumentMemoryPrices, APresetOfAnotherDocumentPricesAsItsLayersReadBackHere)
{
    setResourcePackFile ({});
    documentmemorytest::registerTheFiveKinds();
    papertest::ScriptedDrawsOf<Ripify> paperDraws;
    papertest::ScriptedDrawsOf<TapeEffect> tapeDraws;
    Document wide;
    documentmemorytest::fill (wide, 1600, 600);
    if (::testing::Test::HasFatalFailure())
        return;
    SxPropertySet preset;
    wide.getLayerManager().writeToPropertySet (preset, LayerSaveOptions::text());

    Document tall;
    SxOpenedPicture photo;
    photo.picture = papertest::makeGradient (600, 900);
    ASSERT_TRUE (startDocumentFromPhoto (tall, photo, ""));
    const auto priced = storedLayersMemory (preset, 1, storedLayersPlace (tall, LayerSaveOptions::text()));
    tall.getLayerManager().readFromPropertySet (preset, &tall, LayerSaveOptions::text());
    const auto held = heldLayersMemory (tall);
    documentmemorytest::expectSamePrice (priced, held);
    // The "Background" sheet covers the whole of this document.
    const auto* background = dynamic_cast<Ripify*> (tall.getLayerManager().getLayer (1));
    ASSERT_NE (background, nullptr);
    const auto& preview = *tall.getPreview();
    EXPECT_GE (std::abs (background->getRipItem().scale.x * background->getRipItem().scale.y),
               0.99f * (float) preview.width * (float) preview.height);
}

// Every path that makes a layer asks for it by its kind: a tape strip or an
// object as what it takes wherever it lies, a sheet whose place is not known
// yet as one over the whole document. A stored sheet without a size (only a
// damaged or crafted file stores none) counts as one over the whole
// document too, and one whose settings do not read as its class's.
TEST (DocumentMemoryPrices, ANewOrUnplacedLayerIsPricedByItsKindWhereverItMayLie)
{
    const struct
    {
        const char* className;
        SxLayerMemoryCost cost;
    } kinds[] = {
        { LayerClassNames::paper, sxSheetLayerMemory.anywhere() },
        { LayerClassNames::text, sxTextLayerMemory.anywhere() },
        { LayerClassNames::shape, sxSheetLayerMemory.anywhere() },
        { LayerClassNames::tape, sxTapeLayerMemory.anywhere() },
        { LayerClassNames::object, sxObjectLayerMemory.anywhere() },
        { "SomeLayerOfALaterVersion", sxTextLayerMemory.anywhere() },
    };
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE (kind.className);
        const auto added = newLayerMemory (kind.className, 1000);
        EXPECT_EQ (added.layers, 1);
        EXPECT_EQ (added.costs.bytesPerPreviewPixel, kind.cost.bytesPerPreviewPixel);
        EXPECT_EQ (added.costs.bytesPerPixel, kind.cost.bytesPerPixel);
        EXPECT_EQ (added.costs.bytes, kind.cost.bytes);
        EXPECT_EQ (added.pictureBytes, 1000);

        SxPropertySet stack;
        stack.setValue ("LayerCount", 2);
        stack.setValue ("ClassName1", kind.className);
        stack.setValue ("EffectDictionary1", "<plist><dict><key>seed</key><string>0.5</string></dict></plist>");
        stack.setValue ("ClassName2", kind.className);
        stack.setValue ("EffectDictionary2", "not a layer's settings");
        StoredLayersPlace place;
        place.previewWidth = 1101;
        place.previewHeight = 826;
        const auto stored = storedLayersMemory (stack, 1, place);
        EXPECT_EQ (stored.layers, 2);
        EXPECT_EQ (stored.costs.bytesPerPreviewPixel, 2 * kind.cost.bytesPerPreviewPixel);
        EXPECT_EQ (stored.costs.bytesPerPixel, 2 * kind.cost.bytesPerPixel);
        EXPECT_EQ (stored.costs.bytes, 2 * kind.cost.bytes);
        EXPECT_EQ (stored.pictureBytes, 0);
    }
}

// A text box enlarged over the document is priced by what it covers now, and
// an enlargement is weighed as an add is: with the memory for the document as
// it was before, it is refused; without memory for more, a change back to
// what the document held (its undo state), or to less, is never refused,
// even when the held document grew past the memory meanwhile.
TEST (DocumentMemoryPrices, AnEnlargedBoxIsWeighedAsAnAddAndNeverMakesAStepBackRefused)
{
    setResourcePackFile ({});
    documentmemorytest::registerTheFiveKinds();
    papertest::ScriptedDrawsOf<Ripify> paperDraws;
    documentmemorytest::UndoDocument document;
    SxOpenedPicture photo;
    photo.picture = papertest::makeGradient (4000, 3000);
    ASSERT_TRUE (startDocumentFromPhoto (document, photo, ""));
    auto* text = dynamic_cast<RipTextLayer*> (&documentmemorytest::addLayer (document, LayerClassNames::text));
    ASSERT_NE (text, nullptr);
    auto& stack = document.getLayerManager();
    document.history.record (stack, nullptr);
    const auto state = document.history.getStore().getSnapshots().back();
    ASSERT_NE (state, nullptr);
    const auto place = storedLayersPlace (document, LayerSaveOptions::memory(), &document.history.getImageCache());
    const auto before = storedLayersMemory (*state, 1, place);
    const auto heldBefore = lumetra::app::describeDocumentMemory (document).needed();

    // The box over the whole preview.
    const auto* preview = document.getPreview().get();
    auto& box = text->getTextItem();
    box.scale = { (float) preview->width, (float) preview->height };
    box.center = { (float) preview->width * 0.5f, (float) preview->height * 0.5f };
    box.update();
    const auto enlarged = lumetra::app::describeDocumentMemory (document).needed();
    // Its letters at the full size: 8 bytes a pixel more than a sheet's.
    EXPECT_GT (enlarged - heldBefore, (juce::int64) 4000 * 3000 * 8 * 3 / 4);

    // The memory the document had, and a little more: the growth does not fit.
    setAvailableMemoryForTesting (64 << 20);
    const auto refused = lumetra::app::documentGrowthMemoryProblem (document, before);
    EXPECT_TRUE (refused.contains ("the document is too large to render in the memory available")) << refused;
    // Room for it: kept.
    setAvailableMemoryForTesting (enlarged + ((juce::int64) 64 << 20));
    EXPECT_EQ (lumetra::app::documentGrowthMemoryProblem (document, before), juce::String());

    // No room at all: going back to the state before (an undo) or to no
    // text at all needs less than the document held, and is not refused;
    // the enlargement itself (against the state before) still is.
    setAvailableMemoryForTesting (0);
    EXPECT_EQ (lumetra::app::documentChangeMemoryProblem (document, before), juce::String());
    EXPECT_EQ (lumetra::app::documentChangeMemoryProblem (document, LayersMemory()), juce::String());
    EXPECT_FALSE (lumetra::app::documentGrowthMemoryProblem (document, before).isEmpty());
    // A shrink is no growth.
    box.scale = { 50.0f, 20.0f };
    box.update();
    EXPECT_EQ (lumetra::app::documentGrowthMemoryProblem (document, before), juce::String());
    setAvailableMemoryForTesting (-1);
}
