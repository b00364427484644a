// The paper picture of a sheet (image style 2) at a save's size: spread over
// four times as many pixels as it has texels, the full-quality render samples
// it between its texels, so that neighbouring pixels differ as the picture
// does instead of repeating one texel in blocks of about 4 x 4; the preview
// keeps the nearest texel of its small picture.

#include "tests/layers/PaperTestSupport.h"

#include "core/content/SxResourcePack.h"
#include "resources/LumetraResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace papertest;

namespace
{
// Along the sheet's middle row, away from its ends: of all the change from
// one pixel to the next (R, G and B), the share that falls on the most
// changing of the four column phases. A texel laid as a block of four
// columns changes only where the next block starts (a share near 1); a
// picture sampled between its texels changes evenly (about 1/4).
double changeOnOnePhase (const SxImageRgbaBytes& picture, int from, int to)
{
    const SxPixel* row = picture.getRow (picture.height / 2);
    double phases[4] = {};
    for (int x = from; x < to; ++x)
        phases[x % 4] += std::abs (row[x].r - row[x - 1].r) + std::abs (row[x].g - row[x - 1].g)
                       + std::abs (row[x].b - row[x - 1].b);
    const double total = phases[0] + phases[1] + phases[2] + phases[3];
    return total > 0.0 ? *std::max_element (phases, phases + 4) / total : 1.0;
}
} // namespace

TEST (PaperPictureSampling, ASavedSheetIsSampledBetweenTheTexelsAndAPreviewAtTheNearest)
{
    lumetra::resources::initialise();
    setResourcePackFile ({});

    // The 1536-pixel paper over a sheet 6144 pixels long from column 128:
    // each texel covers 4 x 4 pixels, its blocks starting on columns that
    // are multiples of 4. The sheet is a thin strip, which keeps the render
    // small.
    constexpr int width = 6400, height = 48;
    struct Case
    {
        bool fullQuality;
        double least, most;
    };
    // Measured: at full quality 0.26 (1.0 when the nearest texel was
    // taken), in the preview (256 texels) 1.0.
    const Case cases[] = { { true, 0.0, 0.4 }, { false, 0.9, 1.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fullQuality ? "full quality" : "preview");
        PaperDocument doc (width, height);
        auto& paper = doc.addPaper (3, 2, { width * 0.5f, height * 0.5f }, { 6144.0f, 32.0f });
        paper.paperTextureImagePath = "kraft01";
        paper.ripBumpMaskStrength = 0.0f;
        paper.curl = 0.0f;
        paper.getShading().shadowsEnabled = false;

        const auto result = doc.render (c.fullQuality);
        ASSERT_NE (result, nullptr);
        const double share = changeOnOnePhase (*result, 1000, 5400);
        EXPECT_GE (share, c.least) << "of the change on one column phase";
        EXPECT_LE (share, c.most) << "of the change on one column phase";
    }
}
