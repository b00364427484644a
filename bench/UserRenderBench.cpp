// The renders users wait for, over a real 24-megapixel photo: every built-in
// preset applied to the opened photo and saved as the window saves
// (FullResolutionRender, then the picture written as JPEG), and its preview;
// the sheet torn by an "Add Edge" path (preview), torn text with edge style
// 0 (saved in full) and the wrinkle pass of Template 07 on its own. Beside
// them, in the same run, `vips copy` of the same photo file as a process.
//
// Case names: BM_UserRender/<document>/<preview|full>/threads:<n>, the
// processors held to n (run the whole benchmark under `taskset -c 0-3` for a
// four-core machine); BM_UserRender/vips_copy.
//
// Counters, the same in every case (so that --benchmark_format=csv has them
// all): "threads"; "x_vips" the mean time over the better of two `vips
// copy` runs right after the case's renders; "peak_B/px" the peak memory per photo pixel of one untimed
// run of the whole road (decode, open, preset, render, write; for vips copy
// its process's peak); "wrinkle_ms" the paper layers' wrinkle pass per
// iteration.
//
// The photo is LUMETRA_BENCH_PHOTO_24MP when set; otherwise a Debian
// wallpaper photo (mate-backgrounds) scaled to about 24 megapixels and
// written once as a JPEG; the synthetic benchmark photo when neither is
// there.
#include "bench/BenchPhoto.h"
#include "bench/LayerBenchSupport.h"
#include "bench/ProcessRun.h"
#include "app/documents/BuiltInPresets.h"
#include "app/documents/PresetFile.h"
#include "app/documents/RenderOnlyRun.h"
#include "app/window/PictureSaving.h"
#include "core/files/SxImageFile.h"
#include "core/files/SxPictureFiles.h"
#include "layers/document/FullResolutionRender.h"

#include <chrono>
#include <sys/resource.h>
#include <cstdlib>

namespace
{
using namespace lumetra::bench;

juce::File tempFile (const char* name) { return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name); }

// The photo file, made once.
const juce::File& userRenderPhotoFile()
{
    static const juce::File file = []
    {
        if (const char* named = std::getenv ("LUMETRA_BENCH_PHOTO_24MP"))
            return juce::File (named);
        auto f = tempFile ("lumetra_user_render_24mp.jpg");
        if (f.existsAsFile())
            return f;
        SxRef<SxImageRgbaBytes> scaled;
        if (auto source = loadImageFile (juce::File ("/usr/share/backgrounds/mate/nature/Wood.jpg")); source != nullptr && ! source->isNull())
        {
            const double k = std::sqrt (24.0e6 / ((double) source->width * source->height));
            const int w = (int) (source->width * k), h = (int) (source->height * k);
            scaled = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h));
            scaled->resampleFrom (*source, { 0, 0, (float) source->width - 1, (float) source->height - 1 },
                                  { 0, 0, (float) w - 1, (float) h - 1 }, 3);
        }
        if (scaled == nullptr)
            scaled = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (makeBenchPhoto (6000, 4000)));
        const auto part = tempFile ("lumetra_user_render_24mp.part.jpg");
        part.deleteFile();
        writePictureFile (*scaled, part, 72.0f, 72.0f, {});
        part.moveFileTo (f);
        return f;
    }();
    return file;
}

const SxOpenedPicture* openedPhoto()
{
    static const SxOpenedPicture photo = []
    {
        SxOpenedPicture p;
        readPictureFile (userRenderPhotoFile(), p);
        return p;
    }();
    return photo.picture != nullptr && ! photo.picture->isNull() ? &photo : nullptr;
}

double userRenderPhotoPixels()
{
    const auto* photo = openedPhoto();
    return photo != nullptr ? (double) photo->picture->width * photo->picture->height : 1.0;
}

// One `vips copy` run of the photo file (not ok when vips did not run).
ProcessRun runVipsCopy()
{
    const auto out = tempFile ("lumetra_user_render_vips.jpg");
    out.deleteFile();
    const auto run = runProcess ({ "vips", "copy", userRenderPhotoFile().getFullPathName().toStdString(), out.getFullPathName().toStdString() });
    out.deleteFile();
    return run;
}

// The best of three `vips copy` runs, in seconds, and their largest peak.
const ProcessRun& vipsCopy()
{
    static const ProcessRun best = []
    {
        ProcessRun b;
        for (int i = 0; i < 3; ++i)
        {
            const auto run = runVipsCopy();
            if (! run.ok)
                return ProcessRun {};
            if (! b.ok || run.seconds < b.seconds)
                b.seconds = run.seconds;
            b.peakKiB = std::max (b.peakKiB, run.peakKiB);
            b.ok = true;
        }
        return b;
    }();
    return best;
}

// The documents: a built-in preset by index, or one of these.
enum : int
{
    tornPath = lumetra::app::builtInPresetCount,
    tornText,
    documentKinds
};

juce::String documentName (int kind)
{
    if (kind == tornPath)
        return "torn_path";
    if (kind == tornText)
        return "torn_text";
    return lumetra::app::getBuiltInPresetNames()[kind].replaceCharacter (' ', '_');
}

// The document as the user has it before saving: the photo opened (with its
// "Background" sheet), then the preset applied, or the sheet torn along a
// path, or a torn text layer added. False when that failed.
bool makeDocument (Document& document, const SxOpenedPicture& photo, int kind)
{
    if (! startDocumentFromPhoto (document, photo, userRenderPhotoFile().getFullPathName()))
        return false;
    auto& stack = document.getLayerManager();
    const auto& preview = *document.getPreview();
    if (kind == tornPath || kind == tornText)
    {
        auto* sheet = dynamic_cast<Ripify*> (stack.getLayer (1));
        if (sheet == nullptr)
            return false;
        setBenchSheetSettings (*sheet);
        if (kind == tornPath)
        {
            sheet->ripStyleMode = 0;
            sheet->edgeMode = 0;
            return sheet->addTornPath (benchTornOval (preview.width, preview.height), { (float) preview.width, (float) preview.height });
        }
        auto text = makeBenchTextLayer (document, preview.width, preview.height);
        text->ripStyleMode = 0;
        return stack.appendLayer (std::move (text)) != nullptr;
    }

    using namespace lumetra::app;
    BuiltInPresetFiles files;
    PresetContents contents;
    return makeBuiltInPresetFiles (kind, files)
        && readPresetData (files.preset.getData(), files.preset.getSize(), PresetKind::effect, contents) == DocumentFileStatus::ok
        && applyPresetToStack (contents, stack, &document) == PresetApplyResult::applied;
}

// The processor time the whole process has used (all its threads).
double processCpuSeconds()
{
    rusage usage {};
    if (getrusage (RUSAGE_SELF, &usage) != 0)
        return 0.0;
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_utime.tv_usec * 1.0e-6 + (double) usage.ru_stime.tv_sec
         + (double) usage.ru_stime.tv_usec * 1.0e-6;
}

// The window's save: the full render in its three steps, then the picture
// written by the target's type with the photo's resolution and metadata.
bool save (Document& document, const SxOpenedPicture& photo, const juce::File& target)
{
    SxRef<SxImageRgbaBytes> result;
    {
        FullResolutionRender render (document);
        render.run (false);
        render.finish();
        result = render.takeResult();
    }
    if (result == nullptr)
        return false;
    lumetra::app::PictureSaveContext context;
    context.resolutionX = photo.resolutionX;
    context.resolutionY = photo.resolutionY;
    context.metadata = photo.metadata;
    return lumetra::app::writeSavedPicture (*result, target, context);
}

void setCounters (benchmark::State& state, int threads, double meanSeconds, double vipsSeconds, double peakBytes, double wrinkleMs)
{
    state.counters["threads"] = threads;
    state.counters["x_vips"] = vipsSeconds > 0 ? meanSeconds / vipsSeconds : 0.0;
    state.counters["peak_B/px"] = peakBytes / userRenderPhotoPixels();
    state.counters["wrinkle_ms"] = wrinkleMs;
    state.counters["cpu/wall"] = 0.0; // set by the cases that know it
}

// Args: document kind, 0 preview or 1 full (saved), processors; with
// wrinkleOnly the iteration time is the wrinkle pass's alone.
void runUserRender (benchmark::State& state, int kind, bool full, int threads, bool wrinkleOnly)
{
    useBuildPack();
    const auto* photo = openedPhoto();
    if (photo == nullptr)
    {
        state.SkipWithError ("the photo could not be read");
        return;
    }
    setNumCpusCachedForTesting (threads);
    const auto target = tempFile ("lumetra_user_render_out.jpg");

    // One untimed run of the whole road from the file, for the peak.
    const int64_t peak = peakRiseDuring ([&]
    {
        SxOpenedPicture opened;
        if (! readPictureFile (userRenderPhotoFile(), opened))
            return;
        Document document;
        if (makeDocument (document, opened, kind))
        {
            if (full)
                save (document, opened, target);
            else
                document.renderPreview();
        }
        target.deleteFile();
    });

    Ripify::RenderStageTimes stages;
    Ripify::stageTimes = &stages;
    double total = 0, wrinkle = 0, cpuSeconds = 0, wallSeconds = 0;
    bool failed = false;
    // Manual time: only the render (and the write) is timed, not the
    // document's making or its end.
    for (auto _ : state)
    {
        auto document = std::make_unique<Document>();
        failed = ! makeDocument (*document, *photo, kind);
        target.deleteFile();
        stages = {};
        if (failed)
            break;

        const double cpuStart = processCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        if (full)
            failed = ! save (*document, *photo, target);
        else
            failed = document->renderPreview() == nullptr;
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        cpuSeconds += processCpuSeconds() - cpuStart;
        wallSeconds += seconds;

        wrinkle += stages.wrinkle;
        total += wrinkleOnly ? stages.wrinkle / 1000.0 : seconds;
        state.SetIterationTime (wrinkleOnly ? stages.wrinkle / 1000.0 : seconds);
        document.reset();
        if (failed)
            break;
    }
    Ripify::stageTimes = nullptr;
    setNumCpusCachedForTesting (0);
    target.deleteFile();
    if (failed)
    {
        state.SkipWithError ("the render failed");
        return;
    }
    const double n = std::max<double> ((double) state.iterations(), 1.0);
    // On a shared machine the load changes within a run: the case is set
    // against the better of two `vips copy` runs right after its renders.
    auto beside = runVipsCopy();
    if (const auto again = runVipsCopy(); again.ok && (! beside.ok || again.seconds < beside.seconds))
        beside = again;
    setCounters (state, threads, total / n, beside.ok ? beside.seconds : vipsCopy().seconds, (double) std::max<int64_t> (peak, 0), wrinkle / n);
    // How many processors the timed renders kept busy on average.
    state.counters["cpu/wall"] = wallSeconds > 0 ? cpuSeconds / wallSeconds : 0.0;
}

void BM_UserRender_VipsCopy (benchmark::State& state)
{
    for (auto _ : state)
    {
        const auto& run = vipsCopy();
        if (! run.ok)
        {
            state.SkipWithError ("vips copy failed");
            return;
        }
        state.SetIterationTime (run.seconds);
    }
    setCounters (state, 0, vipsCopy().seconds, vipsCopy().seconds, (double) vipsCopy().peakKiB * 1024.0, 0.0);
}

const bool userRenderRegistered = []
{
    benchmark::RegisterBenchmark ("BM_UserRender/vips_copy", BM_UserRender_VipsCopy)
        ->Unit (benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations (1);
    for (int kind = 0; kind < documentKinds; ++kind)
        for (int full = 0; full <= 1; ++full)
            for (int threads : { 1, 4 })
            {
                const auto name = "BM_UserRender/" + documentName (kind) + (full ? "/full" : "/preview") + "/threads:" + juce::String (threads);
                benchmark::RegisterBenchmark (name.toRawUTF8(), [=] (benchmark::State& state) { runUserRender (state, kind, full == 1, threads, false); })
                    ->Unit (benchmark::kMillisecond)
                    ->UseManualTime()
                    ->Iterations (full ? (threads == 1 ? 1 : 2) : 5);
            }
    // Template 07's wrinkle pass alone.
    for (int full = 0; full <= 1; ++full)
        for (int threads : { 1, 4 })
        {
            const auto name = juce::String ("BM_UserRender/Template_07_wrinkle") + (full ? "/full" : "/preview") + "/threads:" + juce::String (threads);
            benchmark::RegisterBenchmark (name.toRawUTF8(), [=] (benchmark::State& state) { runUserRender (state, 6, full == 1, threads, true); })
                ->Unit (benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations (full ? 1 : 5);
        }
    return true;
}();
} // namespace
