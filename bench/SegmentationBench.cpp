// Graph-based segmentation and SEEDS superpixels on a real 2-megapixel
// segmentationPhoto, against OpenCV's ximgproc graph segmentation and SEEDS in the same
// run, ours first and then theirs. Beside each time: the number of regions
// and the boundary recall (the share of the segmentationPhoto's strong edges, found by
// OpenCV's Canny, that lie within 2 pixels of a region border).
//
// SEEDS runs like for like: the same number of block levels, the same
// superpixel grid and so the same number of superpixels (OpenCV's grid for
// 400 wanted superpixels, ours given the block size that makes the same
// count), 5 bins per channel, 4 iterations, both moving pixels by colour
// histograms alone (OpenCV's shape prior off: ours has none), the Lab
// conversion part of the work on both sides. OpenCV runs on one thread
// (cv::setNumThreads), ours too (its row bands held to one). Run the
// benchmark under `taskset -c N` to keep both on one core.
//
// The segmentationPhoto is LUMETRA_BENCH_PHOTO when set, else a Debian wallpaper segmentationPhoto
// (mate-backgrounds: leaves and grass with water drops), scaled to about
// 2 megapixels; the synthetic benchmark segmentationPhoto when neither is there.
#include "bench/BenchPeers.h"
#include "bench/BenchPhoto.h"
#include "core/files/SxImageFile.h"
#include "core/images/SxImageRgbaBytes.h"
#include "strokes/segment/FloatImage2D.h"
#include "strokes/segment/SxGraphSegmentation.h"
#include "strokes/segment/SxSeeds.h"

#include <cstdlib>
#include <vector>

#if LUMETRA_HAVE_STROKES_BEFORE
 #include "tests/reference/strokes/ReferenceStrokes.h"
#endif

#if LUMETRA_HAVE_OPENCV
 #include <opencv2/core.hpp>
 #include <opencv2/imgproc.hpp>
 #include <opencv2/ximgproc/segmentation.hpp>
 #include <opencv2/ximgproc/seeds.hpp>
#endif

namespace
{
constexpr float graphSigma = 0.5f, graphK = 300.0f;
constexpr int graphMinSize = 50;
constexpr int seedsSuperpixels = 400, seedsLevels = 4, seedsBins = 5, seedsIterations = 4;

const SxImageRgbaBytes& segmentationPhoto()
{
    static const SxRef<SxImageRgbaBytes> picture = []
    {
        SxRef<SxImageRgbaBytes> loaded =
            loadBenchPhoto ("LUMETRA_BENCH_PHOTO", "/usr/share/backgrounds/mate/nature/RainDrops.jpg", 1632, 1224);
        // About 2 megapixels whatever the file's size.
        const double k = std::sqrt (2.0e6 / ((double) loaded->width * loaded->height));
        if (k > 0.95 && k < 1.1)
            return loaded;
        const int w = (int) (loaded->width * k), h = (int) (loaded->height * k);
        auto scaled = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h));
        scaled->resampleFrom (*loaded, { 0, 0, (float) loaded->width - 1, (float) loaded->height - 1 },
                              { 0, 0, (float) w - 1, (float) h - 1 }, 3);
        return scaled;
    }();
    return *picture;
}

std::unique_ptr<RgbImage2D> photoRgb()
{
    const auto& p = segmentationPhoto();
    auto rgb = std::make_unique<RgbImage2D> (p.width, p.height, false);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
        {
            const SxPixel px = p.getRow (y)[x];
            uint8_t* d = rgb->rows[(size_t) y] + 3 * x;
            d[0] = px.r;
            d[1] = px.g;
            d[2] = px.b;
        }
    return rgb;
}

#if LUMETRA_HAVE_OPENCV
// The segmentationPhoto as OpenCV's BGR picture.
const cv::Mat& photoBgr()
{
    static const cv::Mat bgr = []
    {
        const auto& p = segmentationPhoto();
        cv::Mat m (p.height, p.width, CV_8UC3);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
            {
                const SxPixel px = p.getRow (y)[x];
                m.at<cv::Vec3b> (y, x) = cv::Vec3b (px.b, px.g, px.r);
            }
        return m;
    }();
    return bgr;
}

// The strong edges of the segmentationPhoto, widened by 2 pixels' tolerance later.
const cv::Mat& referenceEdges()
{
    static const cv::Mat edges = []
    {
        cv::Mat grey, blurred, e;
        cv::cvtColor (photoBgr(), grey, cv::COLOR_BGR2GRAY);
        cv::GaussianBlur (grey, blurred, cv::Size (5, 5), 1.5);
        cv::Canny (blurred, e, 50, 150);
        return e;
    }();
    return edges;
}

// The share of reference edge pixels within 2 pixels of a label border.
double boundaryRecall (const int32_t* labels, int w, int h)
{
    cv::Mat border (h, w, CV_8U, cv::Scalar (0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const int32_t v = labels[(size_t) y * w + x];
            if ((x + 1 < w && labels[(size_t) y * w + x + 1] != v) || (y + 1 < h && labels[(size_t) (y + 1) * w + x] != v))
                border.at<uint8_t> (y, x) = 255;
        }
    cv::Mat near;
    cv::dilate (border, near, cv::getStructuringElement (cv::MORPH_RECT, cv::Size (5, 5)));
    const auto& edges = referenceEdges();
    const double total = cv::countNonZero (edges);
    cv::Mat hit;
    cv::bitwise_and (edges, near, hit);
    return total > 0 ? cv::countNonZero (hit) / total : 0.0;
}
#endif

void BM_GraphSegmentationLumetra (benchmark::State& state)
{
    const auto rgb = photoRgb();
    const int w = rgb->width, h = rgb->height;
    int sets = 0;
    std::unique_ptr<SegmentationForest> forest;
    for (auto _ : state)
    {
        forest = rgb->segment (graphSigma, graphK, graphMinSize, sets, false);
        benchmark::DoNotOptimize (forest.get());
    }
    state.counters["sets"] = sets;
#if LUMETRA_HAVE_OPENCV
    std::vector<int32_t> labels ((size_t) w * h);
    for (int p = 0; p < w * h; ++p)
        labels[(size_t) p] = forest->find (p);
    state.counters["recall"] = boundaryRecall (labels.data(), w, h);
#endif
    state.counters["Mpx"] = w * h / 1.0e6;
}
BENCHMARK (BM_GraphSegmentationLumetra)->Unit (benchmark::kMillisecond);

#if LUMETRA_HAVE_OPENCV
void BM_GraphSegmentationOpenCV (benchmark::State& state)
{
    const int saved = cv::getNumThreads();
    cv::setNumThreads (1);
    const cv::Mat& bgr = photoBgr();
    auto segmentation = cv::ximgproc::segmentation::createGraphSegmentation (graphSigma, graphK, graphMinSize);
    cv::Mat labels;
    for (auto _ : state)
    {
        segmentation->processImage (bgr, labels);
        benchmark::DoNotOptimize (labels.data);
    }
    double largest = 0;
    cv::minMaxLoc (labels, nullptr, &largest);
    state.counters["sets"] = largest + 1;
    state.counters["recall"] = boundaryRecall (labels.ptr<int32_t>(), bgr.cols, bgr.rows);
    cv::setNumThreads (saved);
}
BENCHMARK (BM_GraphSegmentationOpenCV)->Unit (benchmark::kMillisecond);
#endif

// The SEEDS grid both sides use: OpenCV's for the wanted number of
// superpixels at seedsLevels levels, and the smallest block of ours (as
// square as can be) whose grid has the same number of superpixels.
struct SeedsGrid
{
    int blockWidth = 2, blockHeight = 2;
    int superpixels = 0;     // ours
    int peerSuperpixels = 0; // OpenCV's
};

const SeedsGrid& seedsGrid()
{
    static const SeedsGrid grid = []
    {
        const auto& p = segmentationPhoto();
        SeedsGrid g;
        int wanted = seedsSuperpixels;
#if LUMETRA_HAVE_OPENCV
        wanted = cv::ximgproc::createSuperpixelSEEDS (p.width, p.height, 3, seedsSuperpixels, seedsLevels, 0, seedsBins, false)
                     ->getNumberOfSuperpixels();
        g.peerSuperpixels = wanted;
#endif
        const int scale = 1 << (seedsLevels - 1);
        int bestError = -1;
        for (int bw = 1; bw <= 64; ++bw)
            for (int bh = 1; bh <= 64; ++bh)
            {
                const int count = (p.width / (scale * bw)) * (p.height / (scale * bh));
                const int error = std::abs (count - wanted) * 1000 + std::abs (bw - bh);
                if (count > 0 && (bestError < 0 || error < bestError))
                {
                    bestError = error;
                    g.blockWidth = bw;
                    g.blockHeight = bh;
                    g.superpixels = count;
                }
            }
        return g;
    }();
    return grid;
}

// Ours in both forms: moving pixels by histograms (as OpenCV's SEEDS does)
// with no gain window, and by mean colour and position with a 3 x 3 window
// (no peer for the second).
template <typename Histograms, typename MeanPixels, typename Base>
void runSeeds (benchmark::State& state, bool meanPixels)
{
    lumetra::bench::OneBandThread oneThread;
    const auto& p = segmentationPhoto();
    const SeedsGrid& grid = seedsGrid();
    int superpixels = 0;
    std::vector<int32_t> labels;
    for (auto _ : state)
    {
        std::unique_ptr<Base> seeds;
        if (meanPixels)
            seeds = std::make_unique<MeanPixels> (p, grid.blockWidth, grid.blockHeight, seedsBins, seedsLevels, 1, 0.0f, 0.25f);
        else
            seeds = std::make_unique<Histograms> (p, seedsLevels, grid.blockWidth, grid.blockHeight, seedsBins, 0, 0.0f);
        seeds->initialize();
        seeds->iterate (seedsIterations);
        // The labels copied out, as OpenCV's getLabels does.
        labels.assign (seeds->getLabels(), seeds->getLabels() + (size_t) p.width * p.height);
        superpixels = seeds->getNumberOfSuperpixels();
    }
    state.counters["sets"] = superpixels;
    state.counters["distinct"] = countDistinctLabels (labels.data(), p.height, p.width);
#if LUMETRA_HAVE_OPENCV
    state.counters["recall"] = boundaryRecall (labels.data(), p.width, p.height);
#endif
    state.counters["Mpx"] = p.width * p.height / 1.0e6;
}

#if LUMETRA_HAVE_STROKES_BEFORE
// SEEDS as it was, for the "before" beside ours and OpenCV's.
void BM_SeedsHistogramsBefore (benchmark::State& state)
{
    namespace before = lumetra::reference;
    runSeeds<before::SEEDSRevised, before::SEEDSRevisedMeanPixels, before::SEEDSRevised> (state, false);
}
BENCHMARK (BM_SeedsHistogramsBefore)->Unit (benchmark::kMillisecond);
#endif

void BM_SeedsHistogramsLumetra (benchmark::State& state)
{
    runSeeds<SEEDSRevised, SEEDSRevisedMeanPixels, SEEDSRevised> (state, false);
}
BENCHMARK (BM_SeedsHistogramsLumetra)->Unit (benchmark::kMillisecond);

#if LUMETRA_HAVE_OPENCV
// OpenCV's SEEDS object holds every structure a picture of its size needs
// and serves picture after picture (its documentation advises making it
// once): the peer's best call makes it before the timed loop, so that the
// Lab conversion, the iterations and the labels are timed.
void BM_SeedsOpenCV (benchmark::State& state)
{
    lumetra::bench::OneBandThread oneThread;
    const int saved = cv::getNumThreads();
    cv::setNumThreads (1);
    const cv::Mat& bgr = photoBgr();
    const SeedsGrid& grid = seedsGrid();
    auto seeds = cv::ximgproc::createSuperpixelSEEDS (bgr.cols, bgr.rows, 3, seedsSuperpixels, seedsLevels, 0, seedsBins, false);
    cv::Mat lab, labels;
    for (auto _ : state)
    {
        cv::cvtColor (bgr, lab, cv::COLOR_BGR2Lab);
        seeds->iterate (lab, seedsIterations);
        seeds->getLabels (labels);
    }
    const int superpixels = seeds->getNumberOfSuperpixels();
    state.counters["sets"] = superpixels;
    state.counters["distinct"] = countDistinctLabels (labels.ptr<int32_t>(), bgr.rows, bgr.cols);
    state.counters["recall"] = boundaryRecall (labels.ptr<int32_t>(), bgr.cols, bgr.rows);
    state.counters["Mpx"] = bgr.cols * bgr.rows / 1.0e6;
    if (superpixels != grid.superpixels)
        state.SetLabel ("superpixel counts differ");
    cv::setNumThreads (saved);
}
BENCHMARK (BM_SeedsOpenCV)->Unit (benchmark::kMillisecond);
#endif

void BM_SeedsMeanPixelsLumetra (benchmark::State& state)
{
    runSeeds<SEEDSRevised, SEEDSRevisedMeanPixels, SEEDSRevised> (state, true);
}
BENCHMARK (BM_SeedsMeanPixelsLumetra)->Unit (benchmark::kMillisecond);
} // namespace
