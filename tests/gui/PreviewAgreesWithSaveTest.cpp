// The saved picture must look like the preview: a preview composite and the
// full-resolution render of the same document, the full one scaled down to
// the preview's size, agree in the fine structure of the paper, not only in
// its colour. Measured on a paper sheet whose background is a paper of the
// pack, away from its edges: the correlation of the two pictures' detail
// (each pixel's luminance minus the mean of its 9 x 9 neighbourhood).

#include "DocumentFlowTestSupport.h"

#include "core/images/SxImageRgbaBytes.h"
#include "layers/paper/Ripify.h"
#include "layers/stack/LayerManager.h"
#include "resources/LumetraResources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
std::vector<float> luminance (const SxImageRgbaBytes& p)
{
    std::vector<float> l ((size_t) p.width * (size_t) p.height);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
        {
            const auto& px = p.getRow (y)[x];
            l[(size_t) y * (size_t) p.width + (size_t) x] = 0.299f * px.r + 0.587f * px.g + 0.114f * px.b;
        }
    return l;
}

// The detail of the picture inside the box: luminance minus its local mean.
std::vector<float> detail (const SxImageRgbaBytes& p, juce::Rectangle<int> box)
{
    const auto l = luminance (p);
    std::vector<float> d;
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
        {
            float sum = 0.0f;
            for (int dy = -4; dy <= 4; ++dy)
                for (int dx = -4; dx <= 4; ++dx)
                    sum += l[(size_t) (y + dy) * (size_t) p.width + (size_t) (x + dx)];
            d.push_back (l[(size_t) y * (size_t) p.width + (size_t) x] - sum / 81.0f);
        }
    return d;
}

double correlation (const std::vector<float>& a, const std::vector<float>& b)
{
    double ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        ma += a[i];
        mb += b[i];
    }
    ma /= (double) a.size();
    mb /= (double) b.size();
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return saa > 0 && sbb > 0 ? sab / std::sqrt (saa * sbb) : 0.0;
}
} // namespace

TEST (PreviewAgreesWithSave, ThePaperOfTheSavedPictureHasThePreviewsGrain)
{
    lumetra::resources::initialise();
    documenttest::Folder folder;
    documenttest::RecordedAlerts alerts;
    documenttest::Component<LumetraAppComponent> c;
    c.openImage (documenttest::writePng (folder.file ("photo.png"), 1500, 1000), false);
    auto* preview = c.getPreviewImage();
    ASSERT_NE (preview, nullptr);
    ASSERT_LT (preview->width, 1500);

    // A kraft sheet over most of the picture, with no torn edge.
    auto* paper = dynamic_cast<Ripify*> (c.addLayerFromPrototypeIndex (0));
    ASSERT_NE (paper, nullptr);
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

    auto& stack = *c.getLayerManager();
    stack.invalidateAll();
    stack.fullQuality = false;
    auto shown = stack.renderComposite (nullptr, false, true);
    ASSERT_NE (shown, nullptr);

    auto full = SxRef<SxImageRgbaBytes>::adopt (c.renderFullResolution());
    ASSERT_NE (full, nullptr);
    ASSERT_EQ (full->width, 1500);
    SxImageRgbaBytes scaled (shown->width, shown->height);
    scaled.resampleFrom (*full, { 0.0f, 0.0f, (float) full->width, (float) full->height },
                         { 0.0f, 0.0f, (float) scaled.width, (float) scaled.height }, SxResampleType::areaAverage);

    // The middle of the sheet.
    const auto box = juce::Rectangle<int> (0, 0, shown->width / 3, shown->height / 3)
                         .withCentre ({ shown->width / 2, shown->height / 2 });
    const double r = correlation (detail (*shown, box), detail (scaled, box));
    RecordProperty ("detailCorrelation", juce::String (r, 3).toStdString());
    EXPECT_GT (r, 0.5) << "the paper's grain differs between the preview and the saved picture";
}
