// The command-line render's document: a photo started the way the product
// opens one, with its "Background" paper layer, rendered at full resolution.
#include "app/documents/RenderOnlyRun.h"
#include "core/content/SxResourcePack.h"
#include "core/properties/SxPropertySet.h"
#include "layers/document/FullResolutionRender.h"
#include "layers/object/RipObjectLayer.h"
#include "layers/paper/Ripify.h"
#include "layers/shape/RipShapeLayer.h"
#include "layers/tape/TapeEffect.h"
#include "layers/text/RipTextLayer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRenderParams.h"
#include "tests/layers/GoldenPictures.h"
#include "tests/layers/PaperTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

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
    registerPaperLayerPrototype();
    registerTextLayerPrototype();
    registerShapeLayerPrototype();
    registerTapeLayerPrototype();
    registerObjectLayerPrototype();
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
    registerPaperLayerPrototype();
    registerTextLayerPrototype();
    registerShapeLayerPrototype();
    registerTapeLayerPrototype();
    registerObjectLayerPrototype();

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
