// The command-line render "Lumetra -r IN,OUT" of a 24-megapixel JPEG to
// JPEG, beside the libvips command "vips copy" and ImageMagick's "convert"
// of the same file in the same run: whole processes (wall time, peak
// resident memory in bytes per pixel, each measured in a process of its
// own), and the render's stages in this process (decode, render, encode).

#include "bench/BenchPhoto.h"
#include "bench/ProcessRun.h"
#include "app/documents/RenderOnlyRun.h"
#include "core/files/SxImageFormats.h"
#include "core/files/SxPictureFiles.h"
#include "layers/paper/Ripify.h"

#include <benchmark/benchmark.h>


#include <chrono>
#include <string>
#include <vector>

namespace
{
using lumetra::bench::runProcess;
constexpr int renderOnlyPhotoWidth = 6000;
constexpr int renderOnlyPhotoHeight = 4000;
constexpr double renderOnlyPhotoPixels = (double) renderOnlyPhotoWidth * renderOnlyPhotoHeight;

// A photo-like picture with an EXIF block, written once.
const juce::File& renderOnlyPhotoFile()
{
    static const juce::File file = []
    {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("lumetra_render_bench_24mp.jpg");
        auto image = makeBenchPhoto (renderOnlyPhotoWidth, renderOnlyPhotoHeight);
        const juce::uint8 exif[] = { 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0,
                                     0x12, 0x01, 3, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0 };
        auto* props = image.getProperties();
        props->set ("markerCount", 1);
        props->set ("Marker0", 225);
        props->set ("MarkerData0", juce::MemoryBlock (exif, sizeof (exif)).toBase64Encoding());
        f.deleteFile();
        juce::FileOutputStream out (f);
        SxJpegImageFormat (0.9f).writeImageToStream (image, out);
        return f;
    }();
    return file;
}

// Every side writes its JPEG as the render does: quality 85, colour at half
// the resolution both ways (4:2:0).
const std::string ourJpegVips = "[Q=85,subsample_mode=on]";

juce::File outputFile() { return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("lumetra_render_bench_out.jpg"); }

void runProgramBenchmark (benchmark::State& state, const std::function<std::vector<std::string>()>& command)
{
    renderOnlyPhotoFile();
    long peak = 0;
    for (auto _ : state)
    {
        outputFile().deleteFile();
        const auto run = runProcess (command());
        if (! run.ok)
        {
            state.SkipWithError ("the program failed");
            return;
        }
        state.SetIterationTime (run.seconds);
        peak = std::max (peak, run.peakKiB);
    }
    state.counters["peak_MiB"] = (double) peak / 1024.0;
    state.counters["peak_B/pixel"] = (double) peak * 1024.0 / renderOnlyPhotoPixels;
    outputFile().deleteFile();
}

void BM_RenderOnly24MP_Lumetra (benchmark::State& state)
{
    runProgramBenchmark (state, []
    {
        return std::vector<std::string> { LUMETRA_PROGRAM, "-r",
                                          (renderOnlyPhotoFile().getFullPathName() + "," + outputFile().getFullPathName()).toStdString() };
    });
}
BENCHMARK (BM_RenderOnly24MP_Lumetra)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (3);

void BM_RenderOnly24MP_VipsCopy (benchmark::State& state)
{
    runProgramBenchmark (state, []
    {
        return std::vector<std::string> { "vips", "copy", renderOnlyPhotoFile().getFullPathName().toStdString(),
                                          outputFile().getFullPathName().toStdString() + ourJpegVips };
    });
}
BENCHMARK (BM_RenderOnly24MP_VipsCopy)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (3);

// ImageMagick's own command (Debian's, by its full name: a "convert" earlier
// on the path may be something else) on the same file; Debian's build works
// in 16 bits a channel.
void BM_RenderOnly24MP_MagickConvert (benchmark::State& state)
{
    runProgramBenchmark (state, []
    {
        return std::vector<std::string> { "convert-im6.q16", renderOnlyPhotoFile().getFullPathName().toStdString(),
                                          "-quality", "85", "-sampling-factor", "2x2,1x1,1x1",
                                          outputFile().getFullPathName().toStdString() };
    });
    state.SetLabel ("ImageMagick Q16");
}
BENCHMARK (BM_RenderOnly24MP_MagickConvert)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (3);

// The encode stage alone: the decoded photo saved as the run saves its
// result (on one processor the rows go to the library one by one).
void BM_RenderOnly24MP_Encode (benchmark::State& state)
{
    SxOpenedPicture photo;
    if (! readPictureFile (renderOnlyPhotoFile(), photo))
    {
        state.SkipWithError ("decode failed");
        return;
    }
    for (auto _ : state)
    {
        outputFile().deleteFile();
        if (writePictureFile (*photo.picture, outputFile(), photo.resolutionX, photo.resolutionY, photo.metadata)
            != SxSaveResult::saved)
        {
            state.SkipWithError ("encode failed");
            return;
        }
    }
    state.counters["MB_file"] = (double) outputFile().getSize() / 1.0e6;
    outputFile().deleteFile();
}
BENCHMARK (BM_RenderOnly24MP_Encode)->Unit (benchmark::kMillisecond)->UseRealTime();

// The stages of the same run in this process.
void BM_RenderOnly24MP_Stages (benchmark::State& state)
{
    registerPaperLayerPrototype();
    Ripify::RenderStageTimes paper;
    Ripify::stageTimes = &paper;
    double decode = 0, render = 0, encode = 0;
    for (auto _ : state)
    {
        auto t0 = std::chrono::steady_clock::now();
        SxOpenedPicture photo;
        if (! readPictureFile (renderOnlyPhotoFile(), photo))
        {
            state.SkipWithError ("decode failed");
            return;
        }
        auto t1 = std::chrono::steady_clock::now();
        SxRef<SxImageRgbaBytes> result;
        {
            Document document;
            startDocumentFromPhoto (document, photo, renderOnlyPhotoFile().getFullPathName());
            photo.picture.reset();
            result = document.renderFullResolution();
        }
        auto t2 = std::chrono::steady_clock::now();
        outputFile().deleteFile();
        writePictureFile (*result, outputFile(), photo.resolutionX, photo.resolutionY, photo.metadata);
        auto t3 = std::chrono::steady_clock::now();
        decode += std::chrono::duration<double, std::milli> (t1 - t0).count();
        render += std::chrono::duration<double, std::milli> (t2 - t1).count();
        encode += std::chrono::duration<double, std::milli> (t3 - t2).count();
    }
    const double n = (double) state.iterations();
    state.counters["decode_ms"] = decode / n;
    state.counters["render_ms"] = render / n;
    state.counters["encode_ms"] = encode / n;
    // Where the paper layer's render spends its time.
    state.counters["paper_picture_ms"] = paper.picture / n;
    state.counters["paper_mask_ms"] = paper.mask / n;
    state.counters["paper_edge_ms"] = paper.edge / n;
    state.counters["paper_fibres_ms"] = paper.fibres / n;
    state.counters["paper_wrinkle_ms"] = paper.wrinkle / n;
    state.counters["paper_capture_ms"] = paper.capture / n;
    state.counters["paper_folds_ms"] = paper.folds / n;
    state.counters["paper_shadows_ms"] = paper.shadows / n;
    state.counters["paper_place_ms"] = paper.place / n;
    Ripify::stageTimes = nullptr;
    outputFile().deleteFile();
}
BENCHMARK (BM_RenderOnly24MP_Stages)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (2);
} // namespace
