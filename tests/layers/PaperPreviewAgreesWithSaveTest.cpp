// A paper sheet's surface in the preview and in the saved picture of
// documents of 1200, 2560 and 6000 pixels, for every paper picture and every
// surface texture: the saved sheet, scaled down to the preview's size, shows
// the surface at the preview's scale and place, with about as much fine
// structure. Each render is made as the window makes it (effects scaled to
// the picture's longer side over 1024, the preview's pictures and sampling
// for the preview, the full pictures for the save), over just the part of
// the document around the sheet, which keeps a case short.

#include "tests/layers/PaperTestSupport.h"
#include "tests/support/PictureAgreement.h"

#include "core/content/SxResourcePack.h"
#include "resources/LumetraResources.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace papertest;

namespace
{
// The window's preview of a large document has this longer side.
constexpr int previewSide = 1101;
// The sheet in the preview, and the part of the document rendered around it.
constexpr float sheetWidth = 240.0f, sheetHeight = 144.0f, margin = 12.0f;

// A paper picture on the sheet, or a surface texture on a sheet of colour.
struct Surface
{
    const char* group;
    int index;
};

void PrintTo (const Surface& s, std::ostream* os) { *os << s.group << " " << s.index; }

juce::String nameOf (const Surface& s) { return getPackGroupItemNames (s.group, false)[s.index]; }

// The sheet rendered at `factor` times the preview's size with effects at
// `scale`, in the preview's quality or the save's.
SxRef<SxImageRgbaBytes> renderSheet (const Surface& surface, float factor, float scale, bool full)
{
    const bool paperPicture = juce::String (surface.group) == Ripify::paperGroup();
    const int w = (int) std::ceil ((sheetWidth + 2 * margin) * factor);
    const int h = (int) std::ceil ((sheetHeight + 2 * margin) * factor);
    PaperDocument doc (w, h, true);
    doc.main.setPreviewScale (scale);
    auto& paper = doc.addPaper (3, paperPicture ? 2 : 1, { (float) w * 0.5f, (float) h * 0.5f },
                                { sheetWidth * factor, sheetHeight * factor });
    paper.paperTextureImagePath = paperPicture ? nameOf (surface) : juce::String();
    paper.backgroundColor = SxPixel (255, 190, 170, 140);
    paper.ripBumpMaskFileName = paperPicture ? juce::String ("Texture06_t") : nameOf (surface);
    paper.ripBumpMaskStrength = paperPicture ? 0.0f : 1.0f;
    paper.curl = 0.0f;
    paper.getShading().shadowsEnabled = false;
    return doc.render (full);
}

struct BuildPack
{
    BuildPack()
    {
        lumetra::resources::initialise();
        setResourcePackFile ({});
    }
};

// The first `count` items of the pack group (a pack holding fewer skips the
// rest).
std::vector<Surface> surfacesOf (const char* group, int count)
{
    std::vector<Surface> all;
    for (int i = 0; i < count; ++i)
        all.push_back ({ group, i });
    return all;
}

class PaperPreviewAgreesWithSave : public ::testing::TestWithParam<Surface>
{
};
} // namespace

// Measured (detail correlation, then the saved detail's strength over the
// preview's): paper pictures 0.36 to 0.53 at 1200 pixels, 0.6 to 0.9 at
// 2560 and 6000, strength 0.6 to 0.9; surface textures 0.7 to 0.95,
// strength 0.45 to 1.2. A surface drawn at another scale or place falls to
// about 0; one whose fine lines show only in the saved picture more than
// doubles its strength.
TEST_P (PaperPreviewAgreesWithSave, AtEveryDocumentSize)
{
    BuildPack pack;
    const auto& surface = GetParam();
    if (surface.index >= getPackGroupItemNames (surface.group, false).size())
        GTEST_SKIP() << "the pack holds fewer items";
    SCOPED_TRACE (nameOf (surface).toStdString());

    const auto preview = renderSheet (surface, 1.0f, (float) previewSide / 1024.0f, false);
    ASSERT_NE (preview, nullptr);
    // Away from the sheet's borders, where only the surface is left.
    const auto box = juce::Rectangle<int> ((int) (sheetWidth * 0.7f), (int) (sheetHeight * 0.7f))
                         .withCentre ({ preview->width / 2, preview->height / 2 });
    const auto shownDetail = lumetra::test::detail (*preview, box);
    ASSERT_GT (lumetra::test::rootMeanSquare (shownDetail), 0.1) << "the surface shows nothing to compare";

    for (const int document : { 1200, 2560, 6000 })
    {
        SCOPED_TRACE (document);
        const float factor = (float) document / (float) previewSide;
        const auto saved = renderSheet (surface, factor, (float) document / 1024.0f, true);
        ASSERT_NE (saved, nullptr);
        SxImageRgbaBytes scaled (preview->width, preview->height);
        scaled.resampleFrom (*saved, { 0.0f, 0.0f, (float) preview->width * factor, (float) preview->height * factor },
                             { 0.0f, 0.0f, (float) scaled.width, (float) scaled.height }, SxResampleType::areaAverage);

        const auto savedDetail = lumetra::test::detail (scaled, box);
        const double agreement = lumetra::test::correlation (shownDetail, savedDetail);
        const double strength = lumetra::test::rootMeanSquare (savedDetail) / lumetra::test::rootMeanSquare (shownDetail);
        EXPECT_GT (agreement, 0.25) << "the saved surface is drawn at another scale or place";
        EXPECT_GT (strength, 0.35) << "the saved surface lost the preview's structure";
        EXPECT_LT (strength, 2.0) << "the saved surface shows structure the preview does not";
    }
}

INSTANTIATE_TEST_SUITE_P (EveryPaperPicture, PaperPreviewAgreesWithSave, ::testing::ValuesIn (surfacesOf ("ScrapbookPapers", 16)));
INSTANTIATE_TEST_SUITE_P (EverySurfaceTexture, PaperPreviewAgreesWithSave, ::testing::ValuesIn (surfacesOf ("Paper_Texture_Maps", 18)));
