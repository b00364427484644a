// The paper layer's render: the sheet's picture inside its placement, cut by
// the torn paths, with the torn edge, fibres, wrinkle, folds, texture,
// light and drop shadows, and the quick previews shown while it is moved.
#include "layers/paper/Ripify.h"

#include "core/images/SxBilinearSample.h"
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxPixelHelpers.h"
#include "core/content/SxResourcePack.h"
#include "layers/stack/LayerCallback.h"
#include "layers/stack/LayerPixels.h"
#include "rendering/SxHeightMap.h"
#include "rendering/SxOctaveNoise.h"
#include "rendering/SxRowBands.h"
#include "core/support/SxLargeBuffers.h"
#include "core/support/SxProcessor.h"
#include "core/support/SxTiming.h"
#include "rendering/paper/SxDropShadow.h"
#include "rendering/paper/SxRipEdge.h"
#include "rendering/lighting/SxShading.h"

#include "layers/paper/CreaseSubLayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace
{
using layerpixels::pixelRange;
using layerpixels::startFromBelow;
using layerpixels::wholeOf;

inline bool insideUnit (const SxFloatPoint& p) noexcept
{
    return p.x >= 0.0f && p.x < 1.0f && p.y >= 0.0f && p.y < 1.0f;
}

// Rows per step of the sheet's picture bands and of the wrinkle (between
// cancel checks).
constexpr int pictureRowsPerStep = 32;
constexpr int wrinkleRowsPerStep = 32;

// The picture left in `slot` when it has this size and nothing else holds
// it, its pixels as they were; otherwise null, the slot's picture let go.
// The slot is empty afterwards.
template <typename Picture>
SxRef<Picture> takeUnshared (SxRef<Picture>& slot, int w, int h)
{
    auto picture = std::move (slot);
    if (picture != nullptr && picture->data != nullptr && picture->width == w && picture->height == h
        && picture->getReferenceCount() == 1)
        return picture;
    return {};
}

// The same, cleared to zeros; otherwise a new one (the slot's picture let go
// first).
template <typename Picture>
SxRef<Picture> takeCleared (SxRef<Picture>& slot, int w, int h)
{
    if (auto picture = takeUnshared (slot, w, h))
    {
        std::memset ((void*) picture->data, 0, (size_t) w * (size_t) h * sizeof (*picture->data));
        return picture;
    }
    return SxRef<Picture>::adopt (new Picture (w, h));
}

// The same for a height map: the slot's, when it has this size, set to 0.
SxHeightMap takeCleared (SxHeightMap& slot, int w, int h)
{
    SxHeightMap map = std::move (slot);
    if (! map.isEmpty() && map.width == w && map.height == h)
    {
        std::fill (map.data, map.data + map.getValueCount(), 0.0f);
        return map;
    }
    map = SxHeightMap();
    return SxHeightMap (w, h);
}

// placement.renderImage over the whole picture, in row bands: each band
// draws the rows of the placement's range that fall in it, through a copy of
// the placement of its own. Every pixel depends only on its own position.
void renderImageInBands (SxImageRgbaBytes& picture, SxTransform& placement, const SxImageRgbaBytes& source,
                         bool soft, bool bilinear, const SxCancelCheck& cancel)
{
    placement.update();
    if (source.isNull() || source.width <= 0 || source.height <= 0 || picture.isNull())
        return;

    // The rows the whole render walks (as SxTransform::renderImage finds them).
    SxFloatRect box = placement.getBoundingBox();
    if (! box.isEmpty())
        box = { box.left - 2.0f, box.top - 2.0f, box.right + 2.0f, box.bottom + 2.0f };
    box.clipTo (wholeOf (picture));
    const int y0 = std::max (sxTruncToInt (box.top), 0);
    const int y1 = std::min (sxTruncToInt (std::floor (box.bottom)), picture.height - 1);
    if (y1 < y0)
        return;

    auto rows = [&] (int bandTop, int bandBottom) {
        const int top = std::max (y0, bandTop), bottom = std::min (y1, bandBottom);
        if (bottom < top)
            return;
        SxTransform part (placement);
        const SxFloatRect clip (0.0f, (float) top, (float) picture.width - 1.0f, (float) bottom);
        part.renderImage (picture, source, &clip, soft, bilinear, 1.0f);
    };
    SxRowBandOptions options;
    options.rowsPerStep = pictureRowsPerStep;
    options.cancel = &cancel;
    options.name = "PaperPictureThread";
    runInRowBands (picture.width, picture.height, rows, options);
}

// The paper texture's nearest texel laid over each pixel of a run whose unit
// points in the sheet (su, sv) and in the paper (pu, pv) both lie inside.
inline void layPaperTexels (SxPixel* row, const float* su, const float* sv, const float* pu, const float* pv, int from,
                            int count, const SxImageRgbaBytes& texture)
{
    const int pw = texture.width, ph = texture.height;
    for (int i = from; i < count; ++i)
    {
        if (! insideUnit ({ su[i], sv[i] }) || ! insideUnit ({ pu[i], pv[i] }))
            continue;
        const SxPixel p = texture.getRow (std::min ((int) (pv[i] * (float) ph), ph - 1))[std::min ((int) (pu[i] * (float) pw), pw - 1)];
        compositePixelOver (row[i], p.toWord());
    }
}

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#define SX_PAPER_TEXELS_EIGHT_WIDE 1
SX_AVX2_BEGIN
// The lanes whose unit point (u, v) lies inside the unit square.
__m256 insideUnitLanes (__m256 u, __m256 v)
{
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps (1.0f);
    return _mm256_and_ps (_mm256_and_ps (_mm256_cmp_ps (u, zero, _CMP_GE_OQ), _mm256_cmp_ps (u, one, _CMP_LT_OQ)),
                          _mm256_and_ps (_mm256_cmp_ps (v, zero, _CMP_GE_OQ), _mm256_cmp_ps (v, one, _CMP_LT_OQ)));
}

// layPaperTexels eight pixels at a time: where every texel laid is opaque it
// simply replaces the pixel, as the compositing does; otherwise the pixels
// are laid one by one.
void layPaperTexelsEight (SxPixel* row, const float* su, const float* sv, const float* pu, const float* pv, int count,
                          const SxImageRgbaBytes& texture)
{
    const int pw = texture.width, ph = texture.height;
    const __m256 width = _mm256_set1_ps ((float) pw), height = _mm256_set1_ps ((float) ph);
    const __m256i lastColumn = _mm256_set1_epi32 (pw - 1), lastRow = _mm256_set1_epi32 (ph - 1), rowTexels = _mm256_set1_epi32 (pw);
    const __m256i alphaMask = _mm256_set1_epi32 (0xff);
    const int* texels = reinterpret_cast<const int*> (texture.data);
    int i = 0;
    for (; i + 8 <= count; i += 8)
    {
        const __m256 u = _mm256_loadu_ps (pu + i), v = _mm256_loadu_ps (pv + i);
        const __m256 laid = _mm256_and_ps (insideUnitLanes (_mm256_loadu_ps (su + i), _mm256_loadu_ps (sv + i)), insideUnitLanes (u, v));
        const int lanes = _mm256_movemask_ps (laid);
        if (lanes == 0)
            continue;
        const __m256i columns = _mm256_min_epi32 (_mm256_cvttps_epi32 (_mm256_mul_ps (u, width)), lastColumn);
        const __m256i rows = _mm256_min_epi32 (_mm256_cvttps_epi32 (_mm256_mul_ps (v, height)), lastRow);
        const __m256i at = _mm256_and_si256 (_mm256_add_epi32 (_mm256_mullo_epi32 (rows, rowTexels), columns), _mm256_castps_si256 (laid));
        const __m256i words = _mm256_mask_i32gather_epi32 (_mm256_setzero_si256(), texels, at, _mm256_castps_si256 (laid), 4);
        const __m256i opaque = _mm256_cmpeq_epi32 (_mm256_and_si256 (words, alphaMask), alphaMask);
        if ((_mm256_movemask_ps (_mm256_and_ps (_mm256_castsi256_ps (opaque), laid)) | (~lanes & 0xff)) == 0xff)
        {
            const __m256i before = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (row + i));
            _mm256_storeu_si256 (reinterpret_cast<__m256i*> (row + i), _mm256_blendv_epi8 (before, words, _mm256_castps_si256 (laid)));
            continue;
        }
        layPaperTexels (row, su, sv, pu, pv, i, i + 8, texture);
    }
    layPaperTexels (row, su, sv, pu, pv, i, count, texture);
}
SX_AVX2_END

// compositePixelOver of src[x] onto row[x] for x in from..to, eight pixels at
// a time where each of them is either fully transparent (nothing changes) or
// opaque (it replaces the pixel).
__attribute__ ((target ("avx2"))) void laySheetPixelsEight (SxPixel* row, const SxPixel* src, int from, int to)
{
    const __m256i alphaMask = _mm256_set1_epi32 (0xff), zero = _mm256_setzero_si256();
    int x = from;
    for (; x + 7 <= to; x += 8)
    {
        const __m256i words = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (src + x));
        const __m256i alpha = _mm256_and_si256 (words, alphaMask);
        const __m256i opaque = _mm256_cmpeq_epi32 (alpha, alphaMask);
        const __m256i clear = _mm256_cmpeq_epi32 (alpha, zero);
        if (_mm256_movemask_epi8 (_mm256_or_si256 (opaque, clear)) != -1)
        {
            for (int k = 0; k < 8; ++k)
                compositePixelOver (row[x + k], src[x + k].toWord());
            continue;
        }
        if (_mm256_movemask_epi8 (clear) == -1)
            continue;
        const __m256i before = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (row + x));
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (row + x), _mm256_blendv_epi8 (before, words, opaque));
    }
    for (; x <= to; ++x)
        compositePixelOver (row[x], src[x].toWord());
}

#endif
} // namespace

Ripify::RenderStageTimes* Ripify::stageTimes = nullptr;

//==============================================================================
void Ripify::rasterizePointMasks (SxImageAlphaByte& mask, SxFloatPoint offset, const LayerRenderParams&)
{
    if (mask.isNull())
        return;

    // The paths moved by the offset, then every row on its own in row
    // bands: the first fill (when the first path cuts away), the paths in
    // their order and the inversion.
    std::vector<SxPointList> paths;
    paths.reserve (pointMasks.size());
    for (const auto& source : pointMasks)
    {
        paths.push_back (source.points);
        paths.back().translate (offset);
    }

    const int width = mask.width;
    SxRowBandOptions options;
    options.name = "PaperMaskThread";
    runInRowBands (width, mask.height, [&] (int top, int bottom) {
        uint8_t* const rows = mask.data + (size_t) top * (size_t) width;
        const size_t count = (size_t) (bottom - top + 1) * (size_t) width;
        for (size_t i = 0; i < paths.size(); ++i)
        {
            const bool subtract = pointMasks[i].subtract;
            if (i == 0 && subtract)
                std::memset (rows, 255, count);
            paths[i].fillRowsIntoMask (mask, subtract ? 0 : 255, top, bottom);
        }
        for (size_t i = 0; i < count; ++i)
            rows[i] = (uint8_t) (255 - rows[i]);
    }, options);
}

//==============================================================================
void Ripify::drawBackground (SxImageRgbaBytes& picture, SxFunItem& local, const LayerRenderParams& params)
{
    const bool soft = params.fullQuality && ripStyleMode == 3;
    const bool bilinear = params.fullQuality;

    switch (imageStyleMode)
    {
        case 0:
            if (backgroundImage != nullptr && ! backgroundImage->isNull())
                renderImageInBands (picture, local, *backgroundImage, soft, bilinear, params.cancelCheck());
            break;

        case 3:
            if (callback != nullptr)
                if (auto* original = callback->getOriginalImage())
                    if (! original->isNull())
                    {
                        renderImageInBands (picture, local, *original, soft, bilinear, params.cancelCheck());
                        if (onPhotoDrawn && ! params.isCancelled())
                            onPhotoDrawn();
                    }
            break;

        case 1:
        {
            SxImageRgbaBytes colour (50, 50);
            colour.fill (backgroundColor.toWord());
            renderImageInBands (picture, local, colour, soft, false, params.cancelCheck());
            break;
        }

        case 2:
        {
            if (paperTextureImagePath.isEmpty())
                break;

            // Decoded once for the process and shared, read only.
            if (paperImage == nullptr)
                paperImage = getCachedPackColorImage (params.fullQuality ? paperGroup() : paperPreviewGroup(),
                                                      paperTextureImagePath);

            if (paperImage == nullptr || paperImage->isNull() || paperImage->width <= 0 || paperImage->height <= 0)
            {
                paperImage.reset();
                break;
            }

            const float aspect = (float) paperImage->width / (float) paperImage->height;
            SxTransform paper (local.center, local.orientation, local.scale);
            const float w = local.scale.x, h = local.scale.y;
            const float r = w / h;
            if ((r > 1.0f && aspect > r) || (r <= 1.0f && aspect >= r))
                paper.scale.x = h * aspect;
            else
                paper.scale.y = w / aspect;
            paper.update();
            local.update();

            int x0, y0, x1, y1;
            if (! pixelRange (local.getBoundingBox(), picture.width, picture.height, x0, y0, x1, y1))
                break;

            const int pw = paperImage->width, ph = paperImage->height;
            const uint32_t tint = paperTintColor.toWord();

            const SxImageRgbaBytes& texture = *paperImage;
            // At full quality the paper is sampled bilinearly, as the other
            // background pictures are: its texels are spread over several
            // pixels of a large save (a 1536-pixel paper over 6000 pixels),
            // and the nearest texel would show each as a block. Previews take
            // the nearest texel.
            const bool bilinearPaper = bilinear;
            // Inside the sheet its soft coverage is whole (and a degenerate
            // sheet covers nothing).
            const bool coverageZero = soft && local.isDegenerate();
            // Untinted nearest texels laid as they are, several at a time
            // where the processor allows.
            const bool plain = paperTintStrength == 0.0f && ! coverageZero && ! bilinearPaper;
#if SX_PAPER_TEXELS_EIGHT_WIDE
            const bool eightWide = plain && sxProcessorHasAvx2()
                                && (int64_t) pw * (int64_t) ph <= (int64_t) std::numeric_limits<int>::max();
#endif
            auto rows = [&] (int bandTop, int bandBottom)
            {
                const int top = std::max (y0, bandTop), bottom = std::min (y1, bandBottom);
                // The row's unit points in both placements, a run of columns
                // at a time.
                constexpr int run = 256;
                float su[run], sv[run], pu[run], pv[run];
                for (int y = top; y <= bottom; ++y)
                {
                    SxPixel* row = picture.getRow (y);
                    for (int from = x0; from <= x1; from += run)
                    {
                        const int count = std::min (run, x1 - from + 1);
                        local.rowToUnit (y, from, count, su, sv);
                        paper.rowToUnit (y, from, count, pu, pv);
#if SX_PAPER_TEXELS_EIGHT_WIDE
                        if (eightWide)
                        {
                            layPaperTexelsEight (row + from, su, sv, pu, pv, count, texture);
                            continue;
                        }
#endif
                        if (plain)
                        {
                            layPaperTexels (row + from, su, sv, pu, pv, 0, count, texture);
                            continue;
                        }
                        for (int i = 0; i < count; ++i)
                        {
                            if (! insideUnit ({ su[i], sv[i] }) || ! insideUnit ({ pu[i], pv[i] }))
                                continue;
                            SxPixel p = bilinearPaper
                                          ? sxSampleBilinear (texture, pu[i] * (float) pw, pv[i] * (float) ph)
                                          : texture.getRow (std::min ((int) (pv[i] * (float) ph), ph - 1))[std::min ((int) (pu[i] * (float) pw), pw - 1)];
                            if (paperTintStrength != 0.0f)
                                ::tint (p, tint, paperTintStrength);
                            if (coverageZero)
                                p.a = 0;
                            compositePixelOver (row[from + i], p.toWord());
                        }
                    }
                }
            };
            SxRowBandOptions options;
            options.rowsPerStep = pictureRowsPerStep;
            options.cancel = &params.cancelCheck();
            options.name = "PaperTextureThread";
            runInRowBands (picture.width, picture.height, rows, options);

            paperImage.reset(); // the cache keeps it
            break;
        }

        default:
            break;
    }
}

void Ripify::renderWrinkle (SxHeightMap& map, const SxFunItem& local, const LayerRenderParams& params)
{
    if (wrinkle == 0.0f || map.isEmpty() || params.imageSoFar == nullptr)
        return;

    const float s = params.scale > 0.0f ? params.scale : 1.0f;
    SxOctaveNoise noise;
    noise.init (sxTruncToInt (seed * 2000.0f));
    const float H = 1.05f / s;

    SxFloatRect box = local.getBoundingBox();
    if (! box.isEmpty())
    {
        const float grow = (float) std::max (map.width, map.height) * 0.25f;
        box = { box.left - grow, box.top - grow, box.right + grow, box.bottom + grow };
    }

    int x0, y0, x1, y1;
    if (! pixelRange (box, map.width, map.height, x0, y0, x1, y1))
        return;

    // The centre of the layer's output picture (which has the size of the
    // picture below).
    const SxFloatPoint centre ((float) params.imageSoFar->width * 0.5f, (float) params.imageSoFar->height * 0.5f);
    const float angle = -(float) local.orientation;
    const float amount = std::clamp (wrinkle, 0.0f, 1.0f) * 6.0f;

    // The rotation about the centre, as SxFloatPoint::rotateAround makes it.
    const float cosA = std::cos (angle), sinA = std::sin (angle);

    auto rows = [&] (int bandTop, int bandBottom)
    {
        const int top = std::max (y0, bandTop), bottom = std::min (y1, bandBottom);
        constexpr int chunk = 256;
        float nx[chunk], ny[chunk], n[chunk];
        for (int y = top; y <= bottom; ++y)
        {
            float* row = map.getRow (y);
            const float dy = (float) y - centre.y;
            for (int x = x0; x <= x1; x += chunk)
            {
                const int count = std::min (chunk, x1 - x + 1);
                for (int i = 0; i < count; ++i)
                {
                    const float dx = (float) (x + i) - centre.x;
                    const float px = dx * cosA + dy * sinA + centre.x;
                    const float py = dy * cosA - dx * sinA + centre.y;
                    nx[i] = px * 0.00125f * H;
                    ny[i] = py * 0.00125f * 3.0f * H;
                }
                noise.getWarpedValues (nx, ny, n, count, 1);
                for (int i = 0; i < count; ++i)
                    row[x + i] += amount * (n[i] - 0.25f);
            }
        }
    };
    SxRowBandOptions options;
    options.rowsPerStep = wrinkleRowsPerStep;
    options.cancel = &params.cancelCheck();
    options.name = "PaperWrinkleThread";
    runInRowBands (map.width, map.height, rows, options);
}

void Ripify::renderFolds (const LayerRenderParams& params, SxHeightMap& map, const SxFunItem& local, SxFloatPoint offset)
{
    const float s = params.scale;

    // The curl: a groove across the sheet, from the middle of its top edge to
    // the middle of its bottom edge.
    ripItem->update();
    const SxFloatPoint c0 = ripItem->getHandlePosition (0), c1 = ripItem->getHandlePosition (1);
    const SxFloatPoint c2 = ripItem->getHandlePosition (2), c3 = ripItem->getHandlePosition (3);
    SxSegment curlSegment (c0.midpointWith (c2), c1.midpointWith (c3));
    if (curlSegment.mPt1.x == curlSegment.mPt2.x)
        curlSegment.mPt2.x += 0.01f;
    if (curlSegment.mPt1.y == curlSegment.mPt2.y)
        curlSegment.mPt2.y += 0.01f;

    SxCreaseData curlData;
    curlData.mCreaseType = 9;
    curlData.mDepth = std::clamp (curl, 0.0f, 1.0f);
    curlData.mWayup = 1;
    curlData.mSeed = 100;
    curlData.mUneven = 0.0f;
    curlData.mBumps = 0.25f;

    SxFloatPoint u = ripItem->center - c0;
    const float length = u.length();
    u = length > 0.0f ? u * (1.0f / length) : SxFloatPoint();
    float k = 32.448277f * s;
    for (auto& d : manualSegmentData)
        if (d.mCreaseType == 1)
            k *= 1.0f + 0.5f * d.mDepth;
    curlData.mWidth = std::max (std::abs (u.x), std::abs (u.y)) * k + ripItem->scale.x * 0.5f;

    std::vector<SxSegment> segments { curlSegment };
    std::vector<SxCreaseData> creases { curlData };
    for (size_t i = 0; i < manualSegments.size() && i < manualSegmentData.size(); ++i)
    {
        segments.push_back (manualSegments[i]);
        creases.push_back (manualSegmentData[i]);
    }

    // Into the effect picture's coordinates.
    for (auto& segment : segments)
    {
        segment.mPt1 = segment.mPt1 + offset;
        segment.mPt2 = segment.mPt2 + offset;
        segment.computeDirection();
    }

    if (effectImage == nullptr)
        return;

    // A crease layer for this render only: it takes the paper's seed and
    // draws no random values, so the same document renders the same way.
    auto folds = CreaseSubLayer::createForRender (seed);
    folds->setCallback (callback);
    folds->setParent (this);
    folds->perspective = 0.5f;
    folds->paperTextureFileName = ripBumpMaskFileName;
    folds->paperTextureStrength = ripBumpMaskStrength * 0.55f;
    folds->segments = std::move (segments);
    folds->creaseData = std::move (creases);
    // Of the sheet's picture only the document's part is ever shown (the
    // captured picture is taken before the folds): the light, which leaves
    // an opaque sheet's alpha alone, is needed there alone.
    if (params.imageSoFar != nullptr)
        folds->shownArea = { offset.x, offset.y, offset.x + (float) params.imageSoFar->width - 1.0f,
                             offset.y + (float) params.imageSoFar->height - 1.0f };
    folds->renderCreases (params, *effectImage, local, map, nullptr, shading.get(), local.center);
}

//==============================================================================
void Ripify::render (LayerRenderParams& params)
{
    // The add-ons hear of the render before the sheet is made, as they do
    // on every layer.
    tellAddonsRender (params);

    // A sheet made ahead of this composite is composed as it is.
    const bool madeAhead = sheetMadeAhead && params.fullQuality && effectImage != nullptr && effectPlaced
                           && params.imageSoFar != nullptr && params.imageSoFar->width == aheadWidth
                           && params.imageSoFar->height == aheadHeight;
    sheetMadeAhead = false;

    if (! madeAhead)
    {
        // A document-sized preview sheet is kept for the next preview's.
        if (! params.fullQuality && effectImage != nullptr && ! effectPlaced)
            scratch.whole = std::move (effectImage);
        effectImage.reset();

        // The sheet first, the output picture afterwards: the two are never
        // both held beside the working pictures of the sheet, which keeps
        // the peak memory of a render lower.
        if (params.imageSoFar != nullptr && ! params.imageSoFar->isNull())
            renderSheet (params);

        // A stopped sheet is thrown away (discardUnfinishedRender).
        if (params.isCancelled())
            return;
    }

    // Only the output picture's size matters here: renderIfNeeded fills the
    // render region from the picture below before composing the sheet.
    allocateOutputImage (params);
}

void Ripify::discardUnfinishedRender()
{
    Layer::discardUnfinishedRender();

    // The sheet may be half made. The captured picture and the placement it
    // sets are made only from a finished sheet, all at once, so they stay.
    effectImage.reset();
    sheetMadeAhead = false;
}

bool Ripify::canMakeSheetAhead() const { return getAddons().empty(); }

void Ripify::renderSheetAhead (const LayerRenderParams& params)
{
    sheetMadeAhead = false;
    if (! canMakeSheetAhead() || ! params.fullQuality || params.imageSoFar == nullptr || params.imageSoFar->isNull())
        return;

    effectImage.reset();
    renderSheet (params);
    if (params.isCancelled() || effectImage == nullptr || ! effectPlaced)
    {
        effectImage.reset();
        return;
    }

    cropPlacedSheetToDocument (params.imageSoFar->width, params.imageSoFar->height);
    sheetMadeAhead = true;
    aheadWidth = params.imageSoFar->width;
    aheadHeight = params.imageSoFar->height;
}

void Ripify::dropSheetMadeAhead()
{
    if (sheetMadeAhead)
        effectImage.reset();
    sheetMadeAhead = false;
}

void Ripify::cropPlacedSheetToDocument (int docWidth, int docHeight)
{
    auto& sheet = *effectImage;

    // The sheet's rows and columns on the document, in its own pixels.
    const int sx0 = std::max (-effectLeft, 0), sy0 = std::max (-effectTop, 0);
    const int sx1 = std::min (sheet.width, docWidth - effectLeft) - 1;
    const int sy1 = std::min (sheet.height, docHeight - effectTop) - 1;

    // A sheet wholly off the document stays as it is: its compose still
    // clears the coverage of the document.
    if (sx1 < sx0 || sy1 < sy0)
        return;

    // The box of its pixels there that are not transparent: composing a
    // transparent pixel changes nothing, and the compose gives every pixel
    // outside the sheet the same coverage as a transparent one.
    struct Box { int left, top, right, bottom; };
    Box box { sx1 + 1, sy1 + 1, -1, -1 };
    std::mutex boxLock;
    SxRowBandOptions options;
    options.name = "PaperCropThread";
    runInRowBands (sx1 - sx0 + 1, sy1 - sy0 + 1, [&] (int first, int last) {
        Box b { sx1 + 1, sy1 + 1, -1, -1 };
        for (int y = sy0 + first; y <= sy0 + last; ++y)
        {
            const SxPixel* row = sheet.getRow (y);
            int x = sx0;
            while (x <= sx1 && row[x].a == 0)
                ++x;
            if (x > sx1)
                continue;
            int x1 = sx1;
            while (row[x1].a == 0)
                --x1;
            b = { std::min (b.left, x), std::min (b.top, y), std::max (b.right, x1), std::max (b.bottom, y) };
        }
        const std::lock_guard<std::mutex> l (boxLock);
        box = { std::min (box.left, b.left), std::min (box.top, b.top), std::max (box.right, b.right),
                std::max (box.bottom, b.bottom) };
    }, options);

    // Nothing shows: one transparent pixel keeps its place.
    if (box.right < box.left)
        box = { sx0, sy0, sx0, sy0 };
    if (box.left == 0 && box.top == 0 && box.right == sheet.width - 1 && box.bottom == sheet.height - 1)
        return;

    const int w = box.right - box.left + 1, h = box.bottom - box.top + 1;
    sxCropRowsInPlace (sheet.data, sheet.width, box.left, box.top, w, h, "PaperCropThread");
    sheet.width = w;
    sheet.height = h;
    if (sheet.ownsData)
        sxReleaseLargeBufferTail (sheet.data, (size_t) w * (size_t) h * sizeof (SxPixel));
    effectLeft += box.left;
    effectTop += box.top;
}

void Ripify::renderSheet (const LayerRenderParams& params)
{
    const int docWidth = params.imageSoFar->width, docHeight = params.imageSoFar->height;
    const float s = params.scale;

    // The area of the sheet with room for its edge and shadows, limited to
    // the document grown by the same margin: what lies further out can
    // never show, and a huge placement must not make a huge picture.
    SxFloatRect bounds = getContentBounds();
    if (bounds.isEmpty())
        return;

    // Settings come from sliders of 0 .. 1; a damaged document may hold
    // anything, which must not turn into huge bevels or margins.
    const float width = std::clamp (ripWidth, 0.0f, 1.0f);
    const float e = (float) sxTruncToInt ((width * 30.0f + 150.0f) * s);
    bounds = { bounds.left - e, bounds.top - e, bounds.right + e, bounds.bottom + e };
    bounds.left = std::max (bounds.left, -e);
    bounds.top = std::max (bounds.top, -e);
    bounds.right = std::min (bounds.right, (float) docWidth - 1.0f + e);
    bounds.bottom = std::min (bounds.bottom, (float) docHeight - 1.0f + e);

    const int left = sxTruncToInt (bounds.left), top = sxTruncToInt (bounds.top);
    const int right = sxTruncToInt (bounds.right), bottom = sxTruncToInt (bounds.bottom);
    if (right < left || bottom < top)
        return;

    const int w = right - left + 1, h = bottom - top + 1;
    const SxFloatPoint offset (-(float) left, -(float) top);

    // A preview takes over the last preview's working pictures; a
    // full-quality render starts without any.
    const bool reuse = ! params.fullQuality;
    if (! reuse)
        scratch = {};

    // The sheet's picture is drawn into the effect picture itself, which the
    // edge renderer then turns into the sheet pixel by pixel.
    auto effect = reuse ? takeCleared (scratch.sheet, w, h) : SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h));
    if (effect->isNull())
        return;

    SxFunItem local;
    copyPlacement (local, *backgroundItem);
    local.center = local.center + offset;
    local.update();

    SxStageClock<RenderStageTimes> clock (stageTimes);
    drawBackground (*effect, local, params);
    if (params.isCancelled())
        return;
    renderTextIntoMask (*effect, offset, params);
    clock.lap (&RenderStageTimes::picture);
    if (params.isCancelled())
        return;

    {
        // Every working picture lives only while a stage still reads it: the
        // mask until the edge is drawn, the rim band (which only the fibres
        // read, so only the torn style has one) until the fibres are drawn.
        // A preview's height map holds the torn style's relief during the
        // edge; a full-quality edge makes the relief's map itself once its
        // outlines are gone, and every style makes the sheet's map, flat,
        // once the edge is done.
        auto mask = reuse ? takeCleared (scratch.mask, w, h) : sxMakeRef<SxImageAlphaByte> (w, h);
        SxRef<SxImageAlphaByte> band;
        SxHeightMap map;
        if (ripStyleMode == 0)
        {
            band = sxMakeRef<SxImageAlphaByte> (w, h);
            if (reuse)
                map = takeCleared (scratch.heights, w, h);
            if (band->isNull() || (reuse && map.isEmpty()))
                return;
        }
        if (mask->isNull())
            return;

        rasterizePointMasks (*mask, offset, params);
        clock.lap (&RenderStageTimes::mask);
        if (params.isCancelled())
            return;

        if (! renderRipEdge (effect.get(), effect.get(), mask.get(), map.isEmpty() ? nullptr : &map, band.get(), width,
                             std::clamp (ripSmoothing, 0.0f, 1.0f), ripColor.toWord(), sxTruncToInt (seed * 1000.0f),
                             ripStyleMode, 0.175f, s, params.fullQuality, shading.get(), 0.5f, params.cancelCheck(),
                             reuse ? std::function<void()>() : std::function<void()> ([&mask] { mask.reset(); })))
            return;

        if (reuse)
            scratch.mask = std::move (mask);
        mask.reset();
        if (map.isEmpty())
        {
            map = reuse ? takeCleared (scratch.heights, w, h) : SxHeightMap (w, h);
            if (map.isEmpty())
                return;
        }
        else
        {
            // The heights start again from flat, cleared in row bands.
            SxRowBandOptions options;
            options.name = "PaperClearThread";
            runInRowBands (
                w, h, [&map] (int top, int bottom) { std::fill (map.getRow (top), map.getRow (bottom) + map.width, 0.0f); },
                options);
        }
        clock.lap (&RenderStageTimes::edge);
        if (params.isCancelled())
            return;

        if (ripStyleMode == 0)
        {
            const float amount = std::clamp (ripFiberAmount, 0.0f, 1.0f);
            const float length = std::clamp (ripFiberLength, 0.0f, 1.0f);
            const double density = (1.0 - (double) amount) * 1.25 + 0.75 + (double) length * 0.5;
            SxPixel fibre = ripColor;
            fibre.a = (uint8_t) (int) ((float) fibre.a * 0.95f);
            drawPaperFibres (*effect, nullptr, band.get(), (float) density, length * 5.0f + 3.0f, false, fibre.toWord(),
                             (params.fullQuality ? 0.25f : 0.5f) * s, s);
        }
        band.reset();

        clock.lap (&RenderStageTimes::fibres);
        if (params.isCancelled())
            return;
        renderWrinkle (map, local, params);
        clock.lap (&RenderStageTimes::wrinkle);
        if (params.isCancelled())
            return;

        effectImage = effect; // the capture reads the bounds-sized sheet
        captureLayerImage (offset);
        clock.lap (&RenderStageTimes::capture);
        if (params.isCancelled())
        {
            effectImage.reset();
            return;
        }

        renderFolds (params, map, local, offset);
        clock.lap (&RenderStageTimes::folds);
        if (params.isCancelled())
        {
            effectImage.reset();
            return;
        }

        // The shadows are drawn where the document shows the sheet (every
        // part of the sheet still casts). A full-quality render lets the
        // heights go once the shadows have read them; a preview keeps them
        // for the next one.
        if (shading->shadowsEnabled)
        {
            const SxFloatRect shown (offset.x, offset.y, offset.x + (float) docWidth - 1.0f,
                                     offset.y + (float) docHeight - 1.0f);
            renderDropShadowsShownIn (*shading, *effect, map, s, 1.0f, shown, ! reuse);
        }
        if (reuse)
            scratch.heights = std::move (map);
        clock.lap (&RenderStageTimes::shadows);
        if (params.isCancelled())
        {
            effectImage.reset();
            return;
        }
    }

    // A full-quality sheet is composed once, straight from the bounds-sized
    // picture at its place; any other is kept at the document's size.
    if (params.fullQuality)
    {
        effectImage = effect;
        effectPlaced = true;
        effectLeft = left;
        effectTop = top;
        clock.lap (&RenderStageTimes::place);
        return;
    }

    auto whole = takeCleared (scratch.whole, docWidth, docHeight);
    if (whole->isNull())
    {
        effectImage.reset();
        return;
    }
    whole->blitFrom (*effect, wholeOf (*effect), SxFloatPoint ((float) left, (float) top));
    effectImage = whole;
    effectPlaced = false;
    effectLeft = effectTop = 0;
    scratch.sheet = std::move (effect);
    clock.lap (&RenderStageTimes::place);
}

SxImageRgbaBytes* Ripify::renderIfNeeded (LayerRenderParams& params)
{
    if (params.imageSoFar == nullptr)
        return outputImage.get();

    const bool preview = params.editingOverlay && isSelected();

    // A sheet released after a full-quality compose is made again before it
    // is composed.
    if (dirty || sheetMadeAhead || ! hasOutputMatching (params.imageSoFar) || (effectImage == nullptr && ! preview))
    {
        render (params);
        dirty = false;

        // Nothing is composed from a stopped sheet.
        if (params.isCancelled())
            return outputImage.get();
    }

    if (outputImage == nullptr)
        return nullptr;

    auto& output = *outputImage;
    SxFloatRect region = params.bounds;
    region.clipTo (wholeOf (output));
    prepareRegion (region);

    startFromBelow (output, params.imageSoFar == params.baseImage ? nullptr : params.imageSoFar, region,
                    SxPixel::makeWord (0, 255, 255, 255));

    if (preview)
    {
        if (! moveToolSelected)
        {
            drawEditingOverlay (output, params);
        }
        else
        {
            if (overlayMask == nullptr)
            {
                overlayMask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (output.width, output.height));
                rasterizePointMasks (*overlayMask, {}, params);
                overlayMask->invertRegion (nullptr);
            }
            drawEditingOverlayWithMask (output, *overlayMask, params);
        }
        return outputImage.get();
    }

    if (effectImage != nullptr && ! effectPlaced && effectImage->width == output.width
        && effectImage->height == output.height)
    {
        output.compositeOver (*effectImage, &region);

        if (auto* coverage = params.coverageMask)
        {
            int x0, y0, x1, y1;
            if (coverage->width == output.width && coverage->height == output.height
                && pixelRange (region, output.width, output.height, x0, y0, x1, y1))
                for (int y = y0; y <= y1; ++y)
                {
                    const SxPixel* src = effectImage->getRow (y);
                    uint8_t* dst = coverage->data + (size_t) y * (size_t) coverage->width;
                    for (int x = x0; x <= x1; ++x)
                        dst[x] = src[x].a;
                }
        }
    }
    else if (effectImage != nullptr && effectPlaced && ! effectImage->isNull())
    {
        // The bounds-sized sheet at its place: the output outside it stays
        // as it is (the sheet is transparent there) and so has no coverage.
        composePlacedSheet (output, region, params.coverageMask);
    }

    if (isSelected())
        overlayMask.reset();

    if (params.fullQuality)
        effectImage.reset();

    return outputImage.get();
}

void Ripify::composePlacedSheet (SxImageRgbaBytes& output, const SxFloatRect& region, SxImageAlphaByte* coverage)
{
    // The region's pixels as compositeOver walks them; the coverage takes
    // those of its pixel range.
    const int x0 = std::max (sxTruncToInt (region.left), 0), y0 = std::max (sxTruncToInt (region.top), 0);
    const int x1 = std::min (sxTruncToInt (std::floor (region.right)), output.width - 1);
    const int y1 = std::min (sxTruncToInt (std::floor (region.bottom)), output.height - 1);
    if (x1 < x0 || y1 < y0)
        return;

    const auto& sheet = *effectImage;
    int cx0, cy0, cx1, cy1;
    if (coverage != nullptr
        && (coverage->width != output.width || coverage->height != output.height
            || ! pixelRange (region, output.width, output.height, cx0, cy0, cx1, cy1)))
        coverage = nullptr;

    // The columns of the region the sheet covers.
    const int sx0 = std::max (x0, effectLeft), sx1 = std::min (x1, effectLeft + sheet.width - 1);
#if SX_PAPER_TEXELS_EIGHT_WIDE
    const bool eightWide = sxProcessorHasAvx2();
#endif

    auto rows = [&] (int top, int bottom) {
        for (int y = std::max (top, y0); y <= std::min (bottom, y1); ++y)
        {
            uint8_t* alpha = coverage != nullptr ? coverage->data + (size_t) y * (size_t) coverage->width : nullptr;
            const int sy = y - effectTop;
            if (sy < 0 || sy >= sheet.height || sx1 < sx0)
            {
                if (alpha != nullptr)
                    std::fill (alpha + x0, alpha + x1 + 1, (uint8_t) 0);
                continue;
            }

            SxPixel* row = output.getRow (y);
            const SxPixel* src = sheet.getRow (sy) - effectLeft;
#if SX_PAPER_TEXELS_EIGHT_WIDE
            if (eightWide)
                laySheetPixelsEight (row, src, sx0, sx1);
            else
#endif
                for (int x = sx0; x <= sx1; ++x)
                    compositePixelOver (row[x], src[x].toWord());

            if (alpha != nullptr)
            {
                std::fill (alpha + x0, alpha + sx0, (uint8_t) 0);
                for (int x = sx0; x <= sx1; ++x)
                    alpha[x] = src[x].a;
                std::fill (alpha + sx1 + 1, alpha + x1 + 1, (uint8_t) 0);
            }
        }
    };
    SxRowBandOptions options;
    options.name = "PaperComposeThread";
    runInRowBands (output.width, output.height, rows, options);
}

//==============================================================================
void Ripify::drawEditingOverlay (SxImageRgbaBytes& output, const LayerRenderParams& params)
{
    ripItem->update();
    if (capturedImage == nullptr || capturedImage->isNull())
        return;

    SxFloatRect area = ripItem->getBoundingBox();
    SxFloatRect limit = params.bounds;
    limit.clipTo (wholeOf (output));

    int x0, y0, x1, y1;
    if (! pixelRange (area, output.width, output.height, x0, y0, x1, y1))
        return;
    x0 = std::max (x0, sxTruncToInt (limit.left));
    y0 = std::max (y0, sxTruncToInt (limit.top));
    x1 = std::min (x1, sxTruncToInt (limit.right));
    y1 = std::min (y1, sxTruncToInt (limit.bottom));

    const auto& cap = *capturedImage;
    for (int y = y0; y <= y1; ++y)
    {
        SxPixel* row = output.getRow (y);
        for (int x = x0; x <= x1; ++x)
        {
            SxFloatPoint uv ((float) x, (float) y);
            ripItem->documentToUnit (uv);
            if (! insideUnit (uv))
                continue;
            const float cx = uv.x * (float) cap.width, cy = uv.y * (float) cap.height;
            const SxPixel p = params.fullQuality ? cap.sampleAt (cx, cy, 1)
                                                 : cap.getPixel ((int) cx, (int) cy);
            compositePixelOver (row[x], p.toWord());
        }
    }
}

void Ripify::drawEditingOverlayWithMask (SxImageRgbaBytes& output, const SxImageAlphaByte& mask,
                                         const LayerRenderParams& params)
{
    backgroundItem->update();

    const SxImageRgbaBytes* source = nullptr;
    bool colour = false;
    switch (imageStyleMode)
    {
        case 0: source = backgroundImage != nullptr ? backgroundImage.get() : params.baseImage; break;
        case 3:
        {
            auto* original = callback != nullptr ? callback->getOriginalImage() : nullptr;
            source = original != nullptr ? original : params.baseImage;
            break;
        }
        case 1: colour = true; break;
        case 2: source = paperImage.get(); break;
        default: break;
    }

    if (! colour && (source == nullptr || source->isNull()))
        return;

    int x0, y0, x1, y1;
    if (! pixelRange (backgroundItem->getBoundingBox(), output.width, output.height, x0, y0, x1, y1))
        return;

    const bool maskFits = mask.width == output.width && mask.height == output.height;

    for (int y = y0; y <= y1; ++y)
    {
        SxPixel* row = output.getRow (y);
        for (int x = x0; x <= x1; ++x)
        {
            SxFloatPoint uv ((float) x, (float) y);
            backgroundItem->documentToUnit (uv);
            if (! insideUnit (uv))
                continue;

            const int a = 255 - (maskFits ? mask.data[(size_t) y * (size_t) mask.width + (size_t) x] : 0);
            SxPixel p = colour ? backgroundColor
                               : source->getPixel ((int) (uv.x * (float) source->width), (int) (uv.y * (float) source->height));
            const int t = a * p.a;
            p.a = (uint8_t) ((t + ((t + 128) >> 8) + 128) >> 8);
            compositePixelOver (row[x], p.toWord());
        }
    }
}

//==============================================================================
void Ripify::captureLayerImage (SxFloatPoint offset)
{
    // The last render's picture, written over by this one when it has the
    // same size (see below).
    auto previous = std::move (capturedImage);

    if (effectImage == nullptr || effectImage->isNull())
        return;

    backgroundItem->update();
    const int w = sxTruncToInt (backgroundItem->scale.x), h = sxTruncToInt (backgroundItem->scale.y);

    // Nearest samples of the sheet never need more pixels than a few times
    // the sheet's own picture.
    if (w <= 0 || h <= 0 || (int64_t) w * h > 4 * effectImage->getPixelCount() + 4096)
        return;

    // Pixel (x, y) of a picture of the placement's size shows the effect
    // pixel under the placement's unit point (x / w, y / h). The picture is
    // never made whole: a first pass finds the box of its pixels with alpha
    // above 5, a second fills only that box. Along a row the two edge points
    // of the corner blend stay the same, so they are taken once per row.
    const auto& effect = *effectImage;
    const SxFloatPoint* corners = backgroundItem->corners;

    // A row's two edge points: the left one and the way to the right one.
    struct RowEnds { SxFloatPoint l, d; };
    auto rowEnds = [&] (int y) {
        const float v = (float) y / (float) h;
        const SxFloatPoint l = corners[0] + (corners[1] - corners[0]) * v;
        const SxFloatPoint r = corners[2] + (corners[3] - corners[2]) * v;
        return RowEnds { l, r - l };
    };
    // The effect pixel under column x of a row (its unit point x / w given
    // as u), or null outside the effect picture.
    // (A position at or above 0 truncates below the size exactly when it
    // lies below the size, which a float holds exactly.)
    const float effectWidth = (float) effect.width, effectHeight = (float) effect.height;
    auto effectPixel = [&] (const RowEnds& ends, float u) -> const SxPixel* {
        const SxFloatPoint p = (ends.l + ends.d * u) + offset;
        if (p.x >= 0.0f && p.y >= 0.0f && p.x < effectWidth && p.y < effectHeight)
            return effect.getRow ((int) p.y) + (int) p.x;
        return nullptr;
    };
    auto shows = [&] (const RowEnds& ends, int x) {
        const SxPixel* p = effectPixel (ends, (float) x / (float) w);
        return p != nullptr && p->a > 5;
    };

    // Both passes run in row bands: every row is read and written on its
    // own, and the bands' boxes join into the same box whatever the split.
    auto inBands = [&] (int rowCount, const SxRowsFunction& rows) {
        SxRowBandOptions options;
        options.name = "PaperCaptureThread";
        runInRowBands (w, rowCount, rows, options);
    };

    // The box: a row's first and last showing columns, found from either
    // end (the columns between them cannot widen the box). A band's rows go
    // down, so a row widens its band's box only by columns left of the box
    // or right of it; between them it is only asked whether it shows at all.
    struct Box { int left, top, right, bottom; };
    const auto pieces = computeRowPieces (getNumCpusCached(), h);
    std::vector<Box> boxes (pieces.size(), Box { w, h, -1, -1 });
    SxRowBandOptions boxOptions;
    boxOptions.name = "PaperCaptureThread";
    runRowPieces (pieces, [&] (size_t index, int first, int last) {
        Box b = boxes[index];
        for (int y = first; y <= last; ++y)
        {
            const RowEnds ends = rowEnds (y);
            // Left of the box (all of the row while the box is empty).
            const int leftLimit = std::min (b.left, w);
            int from = 0;
            while (from < leftLimit && ! shows (ends, from))
                ++from;
            const bool newLeft = from < leftLimit;
            // Right of the box and of what is known (columns before
            // leftLimit hide when no new left was found).
            const int stop = newLeft ? std::max (b.right, from) : std::max (b.right, leftLimit - 1);
            int to = w - 1;
            while (to > stop && ! shows (ends, to))
                --to;
            const bool newRight = to > stop;
            bool any = newLeft || newRight;
            for (int x = leftLimit; ! any && x <= stop && x < w; ++x)
                any = shows (ends, x);
            if (! any)
                continue;
            if (newLeft)
            {
                b.left = from;
                b.right = std::max (b.right, from);
            }
            if (newRight)
                b.right = std::max (b.right, to);
            b.top = std::min (b.top, y);
            b.bottom = std::max (b.bottom, y);
        }
        boxes[index] = b;
    }, boxOptions);

    int left = w, top = h, right = -1, bottom = -1;
    for (const auto& b : boxes)
    {
        left = std::min (left, b.left);
        top = std::min (top, b.top);
        right = std::max (right, b.right);
        bottom = std::max (bottom, b.bottom);
    }

    if (right < left || bottom < top)
        return;

    const int cw = right - left + 1, ch = bottom - top + 1;
    if (keepsCapturedPicture)
    {
        // Every pixel is written below, so the last picture serves as it is
        // when it has this size and nothing else holds it; otherwise it goes
        // before a new one is made.
        capturedImage = takeUnshared (previous, cw, ch);
        if (capturedImage == nullptr)
            capturedImage = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (cw, ch));
        if (capturedImage->isNull())
        {
            capturedImage.reset();
            return;
        }

        // The unit columns of the box, worked out once (no larger than a
        // row of the captured picture).
        std::vector<float> columns ((size_t) cw);
        for (int x = left; x <= right; ++x)
            columns[(size_t) (x - left)] = (float) x / (float) w;

        inBands (ch, [&] (int bandTop, int bandBottom) {
            for (int y = top + bandTop; y <= top + bandBottom; ++y)
            {
                SxPixel* row = capturedImage->getRow (y - top);
                const RowEnds ends = rowEnds (y);
                for (int i = 0; i < cw; ++i)
                {
                    const SxPixel* p = effectPixel (ends, columns[(size_t) i]);
                    row[i] = p != nullptr ? *p : SxPixel();
                }
            }
        });
    }

    SxFloatPoint centre ((float) (left + right + 1) / 2.0f / (float) w, (float) (top + bottom + 1) / 2.0f / (float) h);
    backgroundItem->unitToDocument (centre);
    ripItem->center = centre;
    ripItem->scale = { (float) cw, (float) ch };
    ripItem->update();
}
