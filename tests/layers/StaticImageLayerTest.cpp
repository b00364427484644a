#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/support/SxTiming.h"
#include "layers/stack/LayerRenderParams.h"
#include "layers/stack/StaticImageLayer.h"

#include <gtest/gtest.h>

#include <algorithm>

// The photo layer's coverage mask: made clear, then on every later render
// cleared inside the render's bounds only (the rest keeps what the layers
// above recorded), for any number of row bands.
TEST (StaticImageLayerTest, KeptCoverageMaskIsClearedInsideTheBoundsOnly)
{
    constexpr int w = 40, h = 300;
    struct Case
    {
        SxFloatRect bounds;
        int x0, y0, x1, y1; // the cleared pixels, inclusive
    };
    const Case cases[] = {
        { { 5.5f, 20.7f, 30.2f, 250.9f }, 5, 20, 30, 250 },
        { { -8.0f, -3.0f, 60.0f, 400.0f }, 0, 0, w - 1, h - 1 }, // limited to the photo
        { { 0.0f, 299.0f, 39.0f, 299.0f }, 0, 299, 39, 299 },    // the last row alone
    };
    for (int cpus : { 1, 3, 6 })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (::testing::Message() << cpus << " processors, rows " << c.y0 << " to " << c.y1);
            setNumCpusCachedForTesting (cpus);
            StaticImageLayer layer;
            layer.setPhoto (sxMakeRef<SxImageRgbaBytes> (w, h));

            LayerRenderParams first;
            first.bounds = SxFloatRect (0.0f, 0.0f, (float) w - 1.0f, (float) h - 1.0f);
            layer.renderIfNeeded (first);
            auto* mask = layer.getCoverageMask();
            ASSERT_NE (mask, nullptr);
            EXPECT_EQ (first.coverageMask, mask);
            EXPECT_EQ (std::count (mask->data, mask->data + w * h, (uint8_t) 0), w * h);

            std::fill (mask->data, mask->data + w * h, (uint8_t) 9);
            LayerRenderParams next;
            next.bounds = c.bounds;
            layer.renderIfNeeded (next);
            ASSERT_EQ (layer.getCoverageMask(), mask); // kept
            int wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    const bool inside = x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
                    wrong += mask->data[y * w + x] != (inside ? 0 : 9);
                }
            EXPECT_EQ (wrong, 0);
        }
    setNumCpusCachedForTesting (0);
}
