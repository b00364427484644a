// The saved picture must look like the preview: a preview composite and the
// full-resolution render of the same document, the full one scaled down to
// the preview's size, agree in the place and shading of every kind of sheet
// and in their fine structure (the paper's grain, the rims, the letters, the
// textures), not only in their colour.

#include "DocumentFlowTestSupport.h"

#include "core/images/SxImageRgbaBytes.h"
#include "layers/paper/Ripify.h"
#include "layers/stack/Layer.h"
#include "layers/stack/LayerManager.h"
#include "layers/tape/TapeEffect.h"
#include "resources/LumetraResources.h"
#include "tests/support/PictureAgreement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace
{
using lumetra::test::correlation;
using lumetra::test::detail;
using lumetra::test::inside;

// The box around every pixel where the two pictures differ from the plain
// photo, grown by a few pixels and kept inside the picture (4 pixels from
// its border, for the detail's neighbourhood).
juce::Rectangle<int> changedBox (const SxImageRgbaBytes& a, const SxImageRgbaBytes& base)
{
    int x0 = a.width, y0 = a.height, x1 = -1, y1 = -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
        {
            const auto& p = a.getRow (y)[x];
            const auto& q = base.getRow (y)[x];
            if (std::abs (p.r - q.r) + std::abs (p.g - q.g) + std::abs (p.b - q.b) > 12)
            {
                x0 = std::min (x0, x);
                y0 = std::min (y0, y);
                x1 = std::max (x1, x);
                y1 = std::max (y1, y);
            }
        }
    if (x1 < x0)
        return {};
    return juce::Rectangle<int>::leftTopRightBottom (x0 - 4, y0 - 4, x1 + 5, y1 + 5)
        .getIntersection ({ 4, 4, a.width - 8, a.height - 8 });
}
// The layers' random draws from a generator of a fixed seed, while it lives.
struct FixedDraws
{
    explicit FixedDraws (int seed)
    {
        random().setSeed (seed);
        Ripify::randomDraw = TapeEffect::randomDraw = [] { return random().nextFloat(); };
    }
    ~FixedDraws() { Ripify::randomDraw = TapeEffect::randomDraw = nullptr; }
    static juce::Random& random()
    {
        static juce::Random r;
        return r;
    }
};
} // namespace

// Each layer type on a plain photo: a preview composite and the
// full-resolution render of the same document, the full one scaled down to
// the preview's size. Measured around whatever the layer changed: the
// correlation of the two pictures' luminance (the sheet's place, size and
// shading) and of their detail (each pixel's luminance minus the mean of its
// 9 x 9 neighbourhood: the paper's grain, the rims, the textures). The paper
// sheet is a kraft sheet measured away from its edges, where only the grain
// is left. The layers take their usual random settings from a fixed seed.
// The thresholds leave room for other pictures of the pack; a picture drawn
// at another scale or place falls far below them.
struct PreviewAgreementCase
{
    const char* className;
    double minLuminance, minDetail;
};

void PrintTo (const PreviewAgreementCase& c, std::ostream* os) { *os << c.className; }

class PreviewAgreesWithSave : public ::testing::TestWithParam<PreviewAgreementCase>
{
};

TEST_P (PreviewAgreesWithSave, TheSavedPictureLooksLikeThePreview)
{
    const auto& k = GetParam();
    lumetra::resources::initialise();
    documenttest::Folder folder;
    RecordedAlerts alerts;

    documenttest::Component<LumetraAppComponent> c;
    // The window as the program builds it: its layers panel takes the rows.
    c.buildUserInterface();
    c.openImage (documenttest::writePng (folder.file ("photo.png"), 1500, 750), false);
    auto* preview = c.getPreviewImage();
    ASSERT_NE (preview, nullptr);
    ASSERT_LT (preview->width, 1500);

    auto& stack = *c.getLayerManager();
    stack.invalidateAll();
    auto plain = stack.renderComposite (c.previewRequest().withOwnership (true));
    ASSERT_NE (plain, nullptr);

    // The new layer's random settings come from a fixed seed.
    FixedDraws draws (1);
    Layer* layer = nullptr;
    for (int i = 0; i < c.getCurrentCategoryPrototypes().size() && layer == nullptr; ++i)
        if (c.getCurrentCategoryPrototypes()[i]->getClassName() == k.className)
            layer = c.addLayerFromPrototypeIndex (i);
    ASSERT_NE (layer, nullptr);

    // Sheets of paper, not of a plain colour (the panel picks either by chance).
    if (auto* sheet = dynamic_cast<Ripify*> (layer))
    {
        sheet->imageStyleMode = 2;
        sheet->invalidate();
    }

    const bool paperSheet = layer->getClassName() == LayerClassNames::paper;
    if (auto* paper = paperSheet ? dynamic_cast<Ripify*> (layer) : nullptr)
    {
        // A kraft sheet over most of the picture, with no torn edge.
        const float w = (float) preview->width, h = (float) preview->height;
        for (auto* placement : { (SxTransform*) &paper->getRipItem(), (SxTransform*) &paper->getBackgroundItem() })
        {
            placement->scale = { w * 0.8f, h * 0.8f };
            placement->center = { w * 0.5f, h * 0.5f };
            placement->orientation = 0.0;
            placement->update();
        }
        paper->imageStyleMode = 2;
        paper->paperTextureImagePath = "kraft01";
        paper->ripStyleMode = 3;
        paper->ripBumpMaskStrength = 0.0f;
        paper->wrinkle = 0.0f;
        paper->curl = 0.0f;
        paper->invalidate();
    }

    stack.invalidateAll();
    auto shown = stack.renderComposite (c.previewRequest().withOwnership (true));
    ASSERT_NE (shown, nullptr);

    auto full = c.renderFullResolution();
    ASSERT_NE (full, nullptr);
    ASSERT_EQ (full->width, 1500);
    SxImageRgbaBytes scaled (shown->width, shown->height);
    scaled.resampleFrom (*full, { 0.0f, 0.0f, (float) full->width, (float) full->height },
                         { 0.0f, 0.0f, (float) scaled.width, (float) scaled.height }, SxResampleType::areaAverage);

    const auto box = paperSheet ? juce::Rectangle<int> (0, 0, shown->width / 3, shown->height / 3)
                                      .withCentre ({ shown->width / 2, shown->height / 2 })
                                : changedBox (*shown, *plain);
    ASSERT_GT (box.getWidth(), 8);
    ASSERT_GT (box.getHeight(), 8);
    const double lum = correlation (inside (*shown, box), inside (scaled, box));
    const double det = correlation (detail (*shown, box), detail (scaled, box));
    RecordProperty ("luminanceCorrelation", juce::String (lum, 3).toStdString());
    RecordProperty ("detailCorrelation", juce::String (det, 3).toStdString());
    if (! paperSheet)
        EXPECT_GT (lum, k.minLuminance) << "the sheet's place or shading differs between the preview and the saved picture";
    EXPECT_GT (det, k.minDetail) << "the fine structure differs between the preview and the saved picture";
}

// Measured: paper detail 0.65; text 0.96 and 0.91; shape 0.98 and 0.80;
// tape 0.97 and 0.91; object 0.99 and 0.93 (luminance and detail). Letters
// fitted afresh at the saved size measured 0.13 to 0.83 and 0.02 to 0.63.
INSTANTIATE_TEST_SUITE_P (EveryLayerType, PreviewAgreesWithSave,
                          ::testing::Values (PreviewAgreementCase { "Ripify", 0.0, 0.5 },
                                             PreviewAgreementCase { "RipTextLayer", 0.85, 0.7 },
                                             PreviewAgreementCase { "RipShapeLayer", 0.85, 0.6 },
                                             PreviewAgreementCase { "TapeEffect", 0.85, 0.7 },
                                             PreviewAgreementCase { "RipObjectLayer", 0.85, 0.7 }),
                          [] (const ::testing::TestParamInfo<PreviewAgreementCase>& info) {
                              return std::string (info.param.className);
                          });
