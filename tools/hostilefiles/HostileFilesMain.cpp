// lumetra_hostilefiles write <folder> [n: only a preset of n paper layers]
// lumetra_hostilefiles open <project.qrp | preset.pre> [pack file]
// lumetra_hostilefiles curve <curve file>
//
// Documents far past what a user makes, for measuring how the program meets
// them (the figures are measured by hand; the tests use small ones).
// "write" makes the same files every time:
//   mask2m.qrp       a paper layer whose torn path has 2,000,000 points
//   masks50k.qrp     a paper layer of 50,000 torn paths
//   layers2000.qrp   2,000 paper layers
//   tiny1024.qrp     1,024 paper layers over a 5 x 4 photo (its preview is
//                    scaled up to the preview box all the same)
//   tiny4096.qrp     the same with 4,096 layers, the most a project holds
//   square16384.qrp  a 16384 x 16384 photo (all black) under one paper layer
//   layers1000.pre   a preset of 1,000 paper layers
//   fifo-picture.qrp a paper layer whose picture is picture.fifo, a FIFO
//                    beside it (made too)
//   curve40k.set     a property set holding a curve of 40,000 anchors
//   black8000.png    an 8000 x 8000 PNG, all zero (about 187 KB)
//   black6000x4000.gif  a 6000 x 4000 GIF, all black (about 13 MB)
// "open" reads a project or preset as the window does (a preset goes on a
// 1100 x 733 photo), renders the preview, and prints one line:
//   status=<ok|refused> read_ms=<n> preview_ms=<n> layers=<n> [reason=<...>]
// "curve" loads the curve and prints its anchors and the time taken.
#include "app/documents/PhotoOpening.h"
#include "app/documents/PresetFile.h"
#include "app/documents/ProjectFile.h"
#include "core/content/SxResourcePack.h"
#include "core/geometry/SxPointListStorage.h"
#include "core/properties/SxPropertySet.h"
#include "core/properties/SxSafeText.h"
#include "core/support/SxRenderMemory.h"
#include "layers/document/Document.h"
#include "layers/paper/Ripify.h"
#include "resources/LumetraResources.h"
#include "strokes/curves/SxBezierCurve.h"

#include <juce_graphics/juce_graphics.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/stat.h>
#include <zlib.h>

using namespace lumetra::app;

namespace
{
constexpr int photoWidth = 1100, photoHeight = 733;

double millisecondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

SxRef<SxImageRgbaBytes> makePhoto (int w, int h, bool black)
{
    auto photo = sxMakeRef<SxImageRgbaBytes> (w, h);
    if (photo == nullptr || photo->isNull())
        return {};
    for (int y = 0; y < h; ++y)
    {
        auto* row = photo->getRow (y);
        for (int x = 0; x < w; ++x)
            row[x] = black ? SxPixel (255, 0, 0, 0) : SxPixel (255, (uint8_t) (x * 255 / w), (uint8_t) (y * 255 / h), 90);
    }
    return photo;
}

// A jagged closed path around the middle of the photo, its points spread
// along its length as a torn path's are; the same points every run.
SxPointList tornLoop (int count, float cx, float cy, float radius)
{
    SxPointList path;
    path.points.reserve ((size_t) count);
    uint32_t state = 99;
    for (int i = 0; i < count; ++i)
    {
        state = state * 1664525u + 1013904223u;
        const double a = 2.0 * M_PI * i / count;
        const double r = radius * (1.0 + 0.04 * std::sin (a * 37.0)) + (double) (state >> 28);
        path.points.push_back ({ (float) (cx + r * 1.4 * std::cos (a)), (float) (cy + r * std::sin (a)) });
    }
    return path;
}

// One paper layer's stored settings, as the program writes them for the
// document of a photo of the given size.
SxPropertySet paperLayerSettings (Document& document)
{
    Ripify paper;
    paper.setCallback (&document);
    paper.documentChanged (*document.getPreview(), false);
    paper.imageStyleMode = 3;
    SxPropertySet settings;
    paper.saveToPropertySet (settings, LayerSaveOptions::text());
    return settings;
}

// The project set of a photo with `layers` copies of `layer` over it.
bool writeProject (const juce::File& file, const SxRef<SxImageRgbaBytes>& photo, const SxPropertySet& layer, int layers)
{
    Document document;
    if (! document.startFromPhoto (photo, photoWidth, photoHeight))
        return false;
    ProjectFields fields;
    fields.originalImage = photo.get();
    SxPropertySet set;
    if (! makeProjectSet (document.getLayerManager(), fields, set))
        return false;

    setPropertyInt (set, "LayerCount", layers);
    for (int i = 1; i <= layers; ++i)
    {
        setPropertyString (set, "ClassName" + juce::String (i), "Ripify");
        if (! layer.storeAsXmlValue (set, "EffectDictionary" + juce::String (i)))
            return false;
    }

    juce::MemoryOutputStream out;
    writeProjectData (set, out);
    return file.replaceWithData (out.getData(), out.getDataSize());
}

bool writePreset (const juce::File& file, const SxPropertySet& layer, int layers)
{
    SxPropertySet set;
    setPropertyInt (set, "LayerCount", layers);
    for (int i = 1; i <= layers; ++i) // an effect preset counts from 1
    {
        setPropertyString (set, "ClassName" + juce::String (i), "Ripify");
        if (! layer.storeAsXmlValue (set, "EffectDictionary" + juce::String (i)))
            return false;
    }
    juce::MemoryBlock bytes;
    const auto thumbnail = makePresetThumbnail (nullptr);
    return thumbnail != nullptr && createPresetFileData (set, *thumbnail, bytes)
           && file.replaceWithData (bytes.getData(), bytes.getSize());
}

bool writePng (const juce::File& file, int w, int h)
{
    // Rows of zero bytes after their filter byte, in one zlib stream.
    juce::MemoryOutputStream idat;
    {
        juce::GZIPCompressorOutputStream zip (idat, 9);
        juce::HeapBlock<char> row ((size_t) w * 3 + 1, true);
        for (int y = 0; y < h; ++y)
            zip.write (row.get(), (size_t) w * 3 + 1);
    }
    juce::MemoryOutputStream png;
    const unsigned char signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    png.write (signature, sizeof (signature));
    const auto chunk = [&png] (const char* type, const void* data, size_t size) {
        juce::MemoryBlock body (type, 4);
        body.append (data, size);
        png.writeIntBigEndian ((int) size);
        png.write (body.getData(), body.getSize());
        png.writeIntBigEndian ((int) crc32 (0, (const unsigned char*) body.getData(), (unsigned) body.getSize()));
    };
    juce::MemoryOutputStream header;
    header.writeIntBigEndian (w);
    header.writeIntBigEndian (h);
    const unsigned char rest[] = { 8, 2, 0, 0, 0 };
    header.write (rest, sizeof (rest));
    chunk ("IHDR", header.getData(), header.getDataSize());
    chunk ("IDAT", idat.getData(), idat.getDataSize());
    chunk ("IEND", nullptr, 0);
    return file.replaceWithData (png.getData(), png.getDataSize());
}

// A GIF with a two-colour black palette whose codes (three bits each) are a
// clear code and two pixels, over and over: the dictionary never grows.
bool writeGif (const juce::File& file, int w, int h)
{
    juce::MemoryOutputStream gif;
    gif.write ("GIF89a", 6);
    gif.writeShort ((short) w);
    gif.writeShort ((short) h);
    const unsigned char screen[] = { 0x81, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    gif.write (screen, sizeof (screen));
    gif.writeByte (',');
    gif.writeShort (0);
    gif.writeShort (0);
    gif.writeShort ((short) w);
    gif.writeShort ((short) h);
    gif.writeByte (0);
    gif.writeByte (2);

    juce::MemoryOutputStream codes;
    uint32_t bits = 0;
    int held = 0;
    const auto put = [&] (int code) {
        bits |= (uint32_t) code << held;
        held += 3;
        while (held >= 8)
        {
            codes.writeByte ((char) (bits & 0xff));
            bits >>= 8;
            held -= 8;
        }
    };
    for (juce::int64 pair = 0; pair < (juce::int64) w * h / 2; ++pair)
    {
        put (4);
        put (0);
        put (0);
    }
    put (5);
    if (held > 0)
        codes.writeByte ((char) (bits & 0xff));

    const auto* data = static_cast<const char*> (codes.getData());
    for (size_t done = 0; done < codes.getDataSize(); done += 255)
    {
        const auto piece = std::min<size_t> (255, codes.getDataSize() - done);
        gif.writeByte ((char) piece);
        gif.write (data + done, piece);
    }
    gif.writeByte (0);
    gif.writeByte (';');
    return file.replaceWithData (gif.getData(), gif.getDataSize());
}

int writeAll (const juce::File& folder, int presetLayers)
{
    folder.createDirectory();
    const auto photo = makePhoto (photoWidth, photoHeight, false);
    Document document;
    if (photo == nullptr || ! document.startFromPhoto (photo, photoWidth, photoHeight))
        return 1;
    const auto plain = paperLayerSettings (document);
    if (presetLayers > 0)
        return writePreset (folder.getChildFile ("layers" + juce::String (presetLayers) + ".pre"), plain, presetLayers) ? 0 : 1;

    auto oneLongPath = plain;
    setPropertyInt (oneLongPath, "totalMaskCount", 1);
    setPropertyInt (oneLongPath, "subMask0Bool", 0);
    savePointListToPropertySet (tornLoop (2000000, 550.0f, 366.0f, 250.0f), oneLongPath, "pointMask0");

    auto manyPaths = plain;
    setPropertyInt (manyPaths, "totalMaskCount", 50000);
    for (int i = 0; i < 50000; ++i)
    {
        const juce::String n (i);
        setPropertyInt (manyPaths, "subMask" + n + "Bool", i & 1);
        savePointListToPropertySet (tornLoop (6, 100.0f + (float) (i % 200) * 4.5f, 80.0f + (float) (i / 200) * 2.3f, 3.0f),
                                    manyPaths, "pointMask" + n);
    }

    const auto square = makePhoto (16384, 16384, true);
    bool ok = square != nullptr && writeProject (folder.getChildFile ("square16384.qrp"), square, plain, 1);
    ok = writeProject (folder.getChildFile ("mask2m.qrp"), photo, oneLongPath, 1) && ok;
    ok = writeProject (folder.getChildFile ("masks50k.qrp"), photo, manyPaths, 1) && ok;
    ok = writeProject (folder.getChildFile ("layers2000.qrp"), photo, plain, 2000) && ok;
    const auto tiny = makePhoto (5, 4, false);
    ok = tiny != nullptr && writeProject (folder.getChildFile ("tiny1024.qrp"), tiny, plain, 1024) && ok;
    ok = tiny != nullptr && writeProject (folder.getChildFile ("tiny4096.qrp"), tiny, plain, maxStoredLayers) && ok;
    ok = writePreset (folder.getChildFile ("layers1000.pre"), plain, 1000) && ok;

    const auto fifo = folder.getChildFile ("picture.fifo");
    fifo.deleteFile();
    auto namedPicture = plain;
    setPropertyInt (namedPicture, "imageStyleMode", 0);
    setPropertyString (namedPicture, "backgroundImagePath", fifo.getFullPathName());
    ok = ::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600) == 0
         && writeProject (folder.getChildFile ("fifo-picture.qrp"), photo, namedPicture, 1) && ok;

    SxBezierCurve curve;
    for (int i = 0; i < 40000; ++i)
        curve.points.push_back ({ { (float) i, 1.0f }, { (float) i, 2.0f }, { (float) i, 3.0f } });
    SxPropertySet curveSet;
    curve.saveToPropertySet (curveSet, "curve");
    ok = curveSet.saveToFile (folder.getChildFile ("curve40k.set"), true) && ok;

    ok = writePng (folder.getChildFile ("black8000.png"), 8000, 8000) && ok;
    ok = writeGif (folder.getChildFile ("black6000x4000.gif"), 6000, 4000) && ok;
    std::printf ("%s\n", ok ? "written" : "some files could not be written");
    return ok ? 0 : 1;
}

void report (const char* status, double readMs, double previewMs, int layers, const juce::String& reason)
{
    std::printf ("status=%s read_ms=%.0f preview_ms=%.0f layers=%d%s%s\n", status, readMs, previewMs, layers,
                 reason.isEmpty() ? "" : " reason=", reason.toRawUTF8());
}

int refuse (double readMs, double previewMs, const juce::String& reason)
{
    report ("refused", readMs, previewMs, 0, reason);
    return 3;
}

// Renders the preview of the document as opened and reports it; a render
// the memory cannot hold is refused as the window refuses it.
int previewAndReport (Document& document, double readMs, std::chrono::steady_clock::time_point previewStart)
{
    SxRef<SxImageRgbaBytes> render;
    try
    {
        render = document.renderPreview();
    }
    catch (const std::bad_alloc&)
    {
        return refuse (readMs, millisecondsSince (previewStart), renderOutOfMemoryProblem());
    }
    report (render != nullptr ? "ok" : "preview-failed", readMs, millisecondsSince (previewStart),
            document.getLayerManager().getNumLayers(), {});
    return render != nullptr ? 0 : 4;
}

// Reads a project or preset with `read`, then, when it was read, shows it
// with `show` (which builds the document's stack and may refuse it with a
// reason) and renders the preview.
template <typename Contents, typename Read, typename Show>
int openDocument (const juce::File& file, Read&& read, Show&& show)
{
    const auto start = std::chrono::steady_clock::now();
    Contents contents;
    const auto status = read (file, contents);
    const auto readMs = millisecondsSince (start);
    if (status != DocumentFileStatus::ok)
        return refuse (readMs, 0.0, failureMessage (status, file, contents.problem));

    const auto previewStart = std::chrono::steady_clock::now();
    Document document;
    if (const auto problem = show (contents, document); problem.isNotEmpty())
        return refuse (readMs, millisecondsSince (previewStart), problem);
    return previewAndReport (document, readMs, previewStart);
}

int openProject (const juce::File& file)
{
    return openDocument<ProjectContents> (file, readProjectFile, [] (ProjectContents& contents, Document& document) {
        auto original = contents.originalImage;
        auto preview = PhotoOpening::makePreview (*original, sxPreviewBoxSide, sxPreviewBoxSide, false);
        document.setPhoto (original);
        document.setPreview (preview);
        rebuildStackFromProject (contents, document.getLayerManager(), &document, preview, nullptr);
        return juce::String();
    });
}

int openPreset (const juce::File& file)
{
    return openDocument<PresetContents> (file, readPresetFile, [] (PresetContents& contents, Document& document) {
        document.setPhoto (makePhoto (photoWidth, photoHeight, false));
        document.setPreview (sxMakeRef<SxImageRgbaBytes> (photoWidth, photoHeight));
        document.startPhotoLayer (document.getPreview());
        auto& stack = document.getLayerManager();
        if (const auto problem = presetMemoryProblem (contents, document); problem.isNotEmpty())
            return problem;
        if (applyPresetToStack (contents, stack, &document) != PresetApplyResult::applied)
            return juce::String ("not applied");
        return juce::String();
    });
}

int loadCurve (const juce::File& file)
{
    const auto start = std::chrono::steady_clock::now();
    const auto set = SxPropertySet::loadFromFile (file);
    SxBezierCurve curve;
    const bool loaded = set != nullptr && curve.loadFromPropertySet (*set, "curve");
    std::printf ("status=%s anchors=%d load_ms=%.0f\n", loaded ? "ok" : "refused", (int) curve.points.size(),
                 millisecondsSince (start));
    return loaded ? 0 : 3;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3 || (std::strcmp (argv[1], "write") != 0 && std::strcmp (argv[1], "open") != 0
                     && std::strcmp (argv[1], "curve") != 0))
    {
        std::fprintf (stderr, "usage: lumetra_hostilefiles write <folder> | open <project or preset> [pack] | curve <file>\n");
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    lumetra::resources::initialise();
    const auto exe = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    setResourcePackFile (argc > 3 && std::strcmp (argv[1], "open") == 0 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[3])
                                  : exe.getParentDirectory().getParentDirectory().getChildFile ("Lumetra.bin"));
    registerPaperLayerPrototype();

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);
    if (std::strcmp (argv[1], "write") == 0)
        return writeAll (file, argc > 3 ? std::atoi (argv[3]) : 0);
    if (std::strcmp (argv[1], "open") == 0)
        return file.hasFileExtension ("qrp") ? openProject (file) : openPreset (file);
    return loadCurve (file);
}
