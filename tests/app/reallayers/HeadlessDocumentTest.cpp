// The command-line render's document without a window: a render leaves the
// layers' geometry as it found it, so a second render gives the same picture.
#include "app/documents/RenderOnlyRun.h"
#include "core/properties/SxPropertySet.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRenderParams.h"

#include <gtest/gtest.h>

// Renders a small synthetic photo twice through the windowless document and takes text snapshots
// of the layer stack before and after the first render. Equal snapshots show that the render wrote
// nothing back into the layers' saved properties; equal pixels show that the second render started
// from the same state.
TEST (HeadlessDocumentTest, RenderingTwiceGivesTheSamePictureAndKeepsTheGeometry)
{
    SxOpenedPicture photo;
    photo.picture = sxMakeRef<SxImageRgbaBytes> (64, 48);
    // The largest values are 252, 235 and 110, so no channel wraps around within a byte.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            photo.picture->setPixel (SxPixel (255, (uint8_t) (x * 4), (uint8_t) (y * 5), (uint8_t) (x + y)).toWord(), x, y);

    HeadlessPictureDocument document;
    ASSERT_TRUE (document.startFromPhoto (photo, ""));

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
    // Mismatches are counted so that a bad render gives one failure with a number instead of up to
    // 3072 separate ones.
    int differing = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            differing += first->getPixel (x, y).toWord() != second->getPixel (x, y).toWord() ? 1 : 0;
    EXPECT_EQ (differing, 0);
}
