// The command-line render "Lumetra -r IN,OUT" run as the real program: every
// kind of photo to every kind of output, the free-name rule, the exit codes
// of the failures, the kept resolution and metadata, a run without any
// display at all, and the one line of any other start without a display.

#include "core/files/SxImageFormats.h"
#include "core/properties/SxAtomicFile.h"
#include "core/files/SxPictureFiles.h"
#include "core/images/SxImageRgbaBytes.h"
#include "tests/support/DamagedPictures.h"
#include "tests/support/FileWatch.h"
#include "tests/support/TestSupport.h"

#include "tests/support/ProgramLauncher.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <thread>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>
#include <zlib.h>

namespace
{
struct Sandbox
{
    Sandbox() { root.createDirectory(); }
    ~Sandbox() { root.deleteRecursively(); }
    juce::File root { juce::File::createTempFile ("lumetra-render") };
    juce::File file (const juce::String& name) const { return root.getChildFile (name); }
    juce::File parked() const { return root.getChildFile (".config/Lumetra/origBeforeEdit.tmp"); }
};

struct RunResult
{
    int exitCode = -1;
    juce::StringArray out, err;
};

struct RunningProgram
{
    lumetra::test::LaunchedProgram program;
    juce::File out, err;
};

using LaunchChange = std::function<void (lumetra::test::ProgramLaunch&)>;

// Starts the program (or `program`) with the arguments in the sandbox
// folder, its output into files named after `tag`; `noDisplay` takes every
// display variable out of its environment; `change`, when given, changes
// the launch last.
RunningProgram startProgram (const Sandbox& box, const juce::StringArray& arguments, bool noDisplay = false,
                             const juce::String& tag = "std", const juce::String& program = {},
                             const LaunchChange& change = {})
{
    lumetra::test::ProgramLaunch launch;
    launch.program = program;
    launch.arguments = arguments;
    launch.removedVariables.add ("LUMETRA_TEST_*");
    if (noDisplay)
        launch.removedVariables.addArray ({ "DISPLAY", "WAYLAND_DISPLAY" });
    launch.setVariables.set ("HOME", box.root.getFullPathName());
    launch.setVariables.set ("XDG_CONFIG_HOME", box.root.getChildFile (".config").getFullPathName());
    launch.workingFolder = box.root;
    launch.standardOutput = box.file (tag + "out.txt");
    launch.standardError = box.file (tag + "err.txt");
    if (change)
        change (launch);
    return { lumetra::test::LaunchedProgram (launch), launch.standardOutput, launch.standardError };
}

// Waits for the program to end, at most `seconds` (then it is killed and the
// exit code stays -1).
RunResult finishProgram (RunningProgram& running, int seconds = 60)
{
    RunResult result;
    result.exitCode = running.program.waitForEnd (std::chrono::seconds (seconds)).shellStatus();
    result.out = lumetra::test::nonEmptyLines (running.out);
    result.err = lumetra::test::nonEmptyLines (running.err);
    return result;
}

RunResult runProgram (const Sandbox& box, const juce::StringArray& arguments, bool noDisplay = false)
{
    auto running = startProgram (box, arguments, noDisplay);
    return finishProgram (running);
}

//==============================================================================
// Fixtures: 96 x 64 pictures with a pattern.

SxRef<SxImageRgbaBytes> makePattern (bool alpha)
{
    auto picture = sxMakeRef<SxImageRgbaBytes> (96, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x)
            picture->data[y * 96 + x] = SxPixel ((uint8_t) (alpha && x < 48 ? 100 : 255), (uint8_t) (x * 2),
                                                 (uint8_t) (y * 3), (uint8_t) (x < 20 ? 250 : 40));
    return picture;
}

// An EXIF block: orientation 6, 240 x 240 dpi, the artist "Lumetra Tester".
juce::MemoryBlock makeExif()
{
    juce::MemoryOutputStream s;
    s.write ("Exif\0\0", 6);
    s.write ("II", 2);
    s.writeShort (42);
    s.writeInt (8);
    const int entries = 5;
    s.writeShort ((short) entries);
    const int dataStart = 8 + 2 + entries * 12 + 4;
    auto entry = [&] (int tag, int type, int count, int value)
    {
        s.writeShort ((short) tag);
        s.writeShort ((short) type);
        s.writeInt (count);
        s.writeInt (value);
    };
    entry (0x0112, 3, 1, 6);              // Orientation
    entry (0x011a, 5, 1, dataStart + 16); // XResolution
    entry (0x011b, 5, 1, dataStart + 24); // YResolution
    entry (0x0128, 3, 1, 2);              // ResolutionUnit: inches
    entry (0x013b, 2, 15, dataStart);     // Artist
    s.writeInt (0);
    s.write ("Lumetra Tester\0\0", 16);
    s.writeInt (240);
    s.writeInt (1);
    s.writeInt (240);
    s.writeInt (1);
    return s.getMemoryBlock();
}

void writeJpegWithExif (const juce::File& file)
{
    juce::Image image;
    makePattern (false)->toJuceImage (image);
    auto* props = image.getProperties();
    props->set ("markerCount", 1);
    props->set ("Marker0", 0xE1);
    props->set ("MarkerData0", makeExif().toBase64Encoding());
    props->set ("resX", 72);
    props->set ("resY", 72);
    juce::FileOutputStream out (file);
    SxJpegImageFormat().writeImageToStream (image, out);
}

void writePngWithAlpha (const juce::File& file)
{
    juce::Image image;
    makePattern (true)->toJuceImage (image);
    image.getProperties()->set ("resX", 150.0);
    image.getProperties()->set ("resY", 150.0);
    juce::FileOutputStream out (file);
    SxPngImageFormat().writeImageToStream (image, out);
}

// A GIF of 96 x 64 with a 128-colour grey palette; the LZW stream keeps its
// codes 8 bits wide by clearing the table often.
void writeGif (const juce::File& file)
{
    juce::MemoryOutputStream s;
    s.write ("GIF89a", 6);
    s.writeShort (96);
    s.writeShort (64);
    s.writeByte ((char) 0xF6); // global table of 128 entries
    s.writeByte (0);
    s.writeByte (0);
    for (int i = 0; i < 128; ++i)
        for (int c = 0; c < 3; ++c)
            s.writeByte ((char) (i * 2));
    s.writeByte (0x2C);
    s.writeShort (0);
    s.writeShort (0);
    s.writeShort (96);
    s.writeShort (64);
    s.writeByte (0);
    s.writeByte (7); // minimum code size

    juce::MemoryOutputStream codes;
    int sinceClear = 0;
    codes.writeByte ((char) 128);
    for (int i = 0; i < 96 * 64; ++i)
    {
        if (sinceClear == 100)
        {
            codes.writeByte ((char) 128);
            sinceClear = 0;
        }
        codes.writeByte ((char) ((i % 96) & 127));
        ++sinceClear;
    }
    codes.writeByte ((char) 129);
    lumetra::test::writeGifSubBlocks (s, codes);
    s.writeByte (0x3B);
    file.replaceWithData (s.getData(), s.getDataSize());
}

void writeRgbaTiff (const juce::File& file) { ASSERT_TRUE (writeTiffFile (*makePattern (true), file, 300.0f, 300.0f)); }

struct Decoded
{
    int width = 0, height = 0;
    double resX = 0, resY = 0;
};

Decoded decodeOutput (const juce::File& file)
{
    Decoded d;
    if (getPictureFileType (file) == SxPictureFileType::tiff)
    {
        TIFF* tif = TIFFOpen (file.getFullPathName().toRawUTF8(), "r");
        if (tif == nullptr)
            return d;
        uint32_t w = 0, h = 0;
        float rx = 0, ry = 0;
        TIFFGetField (tif, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField (tif, TIFFTAG_IMAGELENGTH, &h);
        TIFFGetField (tif, TIFFTAG_XRESOLUTION, &rx);
        TIFFGetField (tif, TIFFTAG_YRESOLUTION, &ry);
        TIFFClose (tif);
        return { (int) w, (int) h, rx, ry };
    }
    auto image = SxImageFormats::loadFrom (file);
    if (! image.isValid())
        return d;
    d.width = image.getWidth();
    d.height = image.getHeight();
    d.resX = (double) image.getProperties()->getWithDefault ("resX", 0);
    d.resY = (double) image.getProperties()->getWithDefault ("resY", 0);
    return d;
}

struct InputCase
{
    const char* name;
    void (*write) (const juce::File&);
    int width, height; // upright
    double dpi;
};

const InputCase inputs[] = {
    { "photo.jpg", writeJpegWithExif, 64, 96, 240.0 },
    { "alpha.png", writePngWithAlpha, 96, 64, 150.0 },
    { "rgba.tif", writeRgbaTiff, 96, 64, 300.0 },
    { "anim.gif", writeGif, 96, 64, 72.0 },
};

TEST (RenderOnlyRun, EveryPhotoKindRendersToEveryOutputKind)
{
    Sandbox box;
    for (const auto& input : inputs)
    {
        const auto in = box.file (input.name);
        input.write (in);
        ASSERT_TRUE (in.existsAsFile()) << input.name;

        for (const juce::String outName : { "out.png", "out.jpg", "out.JPEG", "out.tif", "out" })
        {
            const auto base = juce::String (input.name).upToFirstOccurrenceOf (".", false, false);
            const auto requested = base + "-" + outName;
            auto expected = box.file (requested);
            if (! outName.containsChar ('.'))
                expected = box.file (requested + in.getFileExtension());

            // "photo-out" takes the photo's extension: the name "out.jpg" gave
            // it a moment ago, so the picture goes under the next free name
            // and standard error says which.
            const bool taken = expected.exists();
            const auto run = runProgram (box, { "-r", in.getFullPathName() + "," + box.file (requested).getFullPathName() });
            const auto label = juce::String (input.name) + " -> " + requested;
            ASSERT_EQ (run.out.size(), 1) << label;
            EXPECT_TRUE (run.out[0].startsWith ("PID: ")) << label;
            EXPECT_FALSE (box.parked().exists()) << label;

            if (getPictureFileType (expected) == SxPictureFileType::unknown)
            {
                // A GIF named without extension asks for a GIF, which is not written.
                EXPECT_EQ (run.exitCode, 4) << label;
                EXPECT_EQ (run.err.size(), 1) << label;
                EXPECT_FALSE (expected.exists()) << label;
                continue;
            }

            EXPECT_EQ (run.exitCode, 0) << label << " " << run.err.joinIntoString ("|");
            if (taken)
            {
                const auto written = numberedFileName (expected, 1);
                ASSERT_EQ (run.err.size(), 1) << label;
                EXPECT_EQ (run.err[0], "Lumetra: " + expected.getFullPathName() + " exists; wrote " + written.getFullPathName());
                expected = written;
            }
            else
            {
                EXPECT_TRUE (run.err.isEmpty()) << label;
            }
            ASSERT_TRUE (expected.existsAsFile()) << label;
            const auto decoded = decodeOutput (expected);
            EXPECT_EQ (decoded.width, input.width) << label;
            EXPECT_EQ (decoded.height, input.height) << label;
            EXPECT_NEAR (decoded.resX, input.dpi, 0.6) << label;
            EXPECT_NEAR (decoded.resY, input.dpi, 0.6) << label;
        }
    }
}

TEST (RenderOnlyRun, ThePhotoIsOpenedOnce)
{
    // Its format, pixels, orientation, kept segments and resolution all come
    // from one read of the file.
    Sandbox box;
    for (const auto& input : inputs)
    {
        const auto in = box.file (input.name);
        input.write (in);
        lumetra::test::FileWatch watch (in);
        ASSERT_TRUE (watch.isWatching());
        const auto out = box.file (juce::String (input.name).upToFirstOccurrenceOf (".", false, false) + "-once.png");
        const auto run = runProgram (box, { "-r", in.getFullPathName() + "," + out.getFullPathName() });
        EXPECT_EQ (run.exitCode, 0) << input.name << " " << run.err.joinIntoString ("|");
        EXPECT_TRUE (out.existsAsFile()) << input.name;
        EXPECT_EQ (watch.take().opens, 1) << input.name;
    }
}

TEST (RenderOnlyRun, ADesktopSessionsParkedPhotoIsLeftAlone)
{
    // The parked photo is one per user: a render that parked none, whether
    // it succeeds or fails, leaves the one a running desktop session parked.
    Sandbox box;
    ASSERT_TRUE (box.parked().getParentDirectory().createDirectory());
    const juce::String parkedBytes = "a desktop session's photo";
    ASSERT_TRUE (box.parked().replaceWithText (parkedBytes));
    const auto in = box.file (inputs[0].name);
    inputs[0].write (in);
    for (const juce::String arguments : { in.getFullPathName() + "," + box.file ("parked-out.png").getFullPathName(),
                                          box.file ("missing.png").getFullPathName() + ",never.png" })
    {
        runProgram (box, { "-r", arguments });
        EXPECT_EQ (box.parked().loadFileAsString(), parkedBytes) << arguments;
    }
    EXPECT_TRUE (box.file ("parked-out.png").existsAsFile());
}

TEST (RenderOnlyRun, TiffOutputDeclaresUnassociatedAlphaInchesAndStrips)
{
    Sandbox box;
    writePngWithAlpha (box.file ("in.png"));
    const auto run = runProgram (box, { "-r", "in.png,out.tif" });
    ASSERT_EQ (run.exitCode, 0);

    TIFF* tif = TIFFOpen (box.file ("out.tif").getFullPathName().toRawUTF8(), "r");
    ASSERT_NE (tif, nullptr);
    uint16_t count = 0, unit = 0, samples = 0;
    uint16_t* extra = nullptr;
    uint32_t rows = 0;
    EXPECT_EQ (TIFFGetField (tif, TIFFTAG_EXTRASAMPLES, &count, &extra), 1);
    ASSERT_EQ (count, 1);
    EXPECT_EQ (extra[0], EXTRASAMPLE_UNASSALPHA);
    EXPECT_EQ (TIFFGetField (tif, TIFFTAG_RESOLUTIONUNIT, &unit), 1);
    EXPECT_EQ (unit, RESUNIT_INCH);
    EXPECT_EQ (TIFFGetField (tif, TIFFTAG_ROWSPERSTRIP, &rows), 1);
    EXPECT_GT (rows, 0u);
    TIFFGetField (tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    EXPECT_EQ (samples, 4);
    TIFFClose (tif);
}

TEST (RenderOnlyRun, AnExistingTargetIsNeverOverwritten)
{
    Sandbox box;
    writePngWithAlpha (box.file ("in.png"));
    box.file ("out.png").replaceWithText ("mine");
    box.file ("again (1).png").replaceWithText ("mine too");
    box.file ("again.png").replaceWithText ("mine");

    // Standard error says which file was written when it is not the name
    // asked for.
    const auto run = runProgram (box, { "-r", "in.png,out.png" });
    EXPECT_EQ (run.exitCode, 0);
    EXPECT_EQ (run.err, juce::StringArray ("Lumetra: " + box.file ("out.png").getFullPathName() + " exists; wrote "
                                           + box.file ("out (1).png").getFullPathName()));
    EXPECT_EQ (box.file ("out.png").loadFileAsString(), "mine");
    EXPECT_TRUE (SxImageFormats::loadFrom (box.file ("out (1).png")).isValid());

    // The input as its own output is kept too.
    const auto same = runProgram (box, { "-r", "in.png,in.png" });
    EXPECT_EQ (same.exitCode, 0);
    EXPECT_EQ (same.err, juce::StringArray ("Lumetra: " + box.file ("in.png").getFullPathName() + " exists; wrote "
                                            + box.file ("in (1).png").getFullPathName()));

    // The extension is added before the search.
    EXPECT_EQ (runProgram (box, { "-r", "in.png,again" }).exitCode, 0);
    EXPECT_EQ (box.file ("again (1).png").loadFileAsString(), "mine too");
    EXPECT_TRUE (SxImageFormats::loadFrom (box.file ("again (2).png")).isValid());
}

// A photo large enough that its render is still running well after the
// program has started.
void writeLargePng (const juce::File& file, int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, false);
    {
        const juce::Image::BitmapData bits (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                bits.setPixelColour (x, y, juce::Colour ((juce::uint8) (x * 7), (juce::uint8) (y * 3), (juce::uint8) ((x ^ y) & 255)));
    }
    juce::FileOutputStream out (file);
    SxPngImageFormat().writeImageToStream (image, out);
}

// The hidden temporary files of saves beside `name` in the sandbox.
juce::StringArray temporariesOf (const Sandbox& box, const juce::String& name)
{
    juce::StringArray found;
    for (const auto& entry : juce::RangedDirectoryIterator (box.root, false, "*", juce::File::findFiles))
        if (entry.getFile().getFileName().startsWith ("." + name + ".tmp"))
            found.add (entry.getFile().getFileName());
    return found;
}

TEST (RenderOnlyRun, TwoRendersToOneOutputAtOnceKeepBothResults)
{
    Sandbox box;
    writeLargePng (box.file ("in.png"), 600, 400);

    auto first = startProgram (box, { "-r", "in.png,out.png" }, false, "first");
    auto second = startProgram (box, { "-r", "in.png,out.png" }, false, "second");
    const auto a = finishProgram (first), b = finishProgram (second);
    EXPECT_EQ (a.exitCode, 0) << a.err.joinIntoString ("|");
    EXPECT_EQ (b.exitCode, 0) << b.err.joinIntoString ("|");

    for (const auto* name : { "out.png", "out (1).png" })
        EXPECT_EQ (decodeOutput (box.file (name)).width, 600) << name;
    EXPECT_FALSE (box.file ("out (2).png").exists());
    EXPECT_TRUE (temporariesOf (box, "out.png").isEmpty());
}

TEST (RenderOnlyRun, InterruptOrTerminateEndsTheRunWithoutOutput)
{
    Sandbox box;
    writeLargePng (box.file ("big.png"), 2000, 1300);

    // Every signal that ends the run takes its temporary file with it (the
    // shell's hang-up, quit, alarms and user signals as well as Ctrl+C and
    // a kill).
    for (const int signalNumber : { SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1 })
    {
        SCOPED_TRACE (signalNumber);
        auto running = startProgram (box, { "-r", "big.png,out.png" });
        ASSERT_GT (running.program.pid(), 0);

        // The process line comes before the photo is read.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (20);
        while (running.out.getSize() == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
        running.program.signal (signalNumber);

        const auto run = finishProgram (running, 20);
        EXPECT_EQ (run.exitCode, 128 + signalNumber);
        EXPECT_FALSE (box.file ("out.png").exists());
        EXPECT_TRUE (temporariesOf (box, "out.png").isEmpty());
        EXPECT_EQ (run.out.size(), 1);
        box.file ("out.png").deleteFile();
    }
}

TEST (RenderOnlyRun, APairSplitAnywhereButAtItsCommaIsRefusedNotGuessed)
{
    Sandbox box;
    writePngWithAlpha (box.file ("in.png"));
    writePngWithAlpha (box.file ("my photo.png"));
    // Neither "in.png -r" nor "in.png" with every "-r" dropped: the pair is
    // not known, and no file is guessed at.
    const juce::StringArray lines[] = { { "-r", "in.png", "-r,out.png" }, { "-r", "my", "photo.png,out.png" } };
    for (const auto& arguments : lines)
    {
        const auto label = arguments.joinIntoString ("][");
        const auto run = runProgram (box, arguments);
        EXPECT_EQ (run.exitCode, 2) << label;
        ASSERT_EQ (run.err.size(), 1) << label << ": " << run.err.joinIntoString ("|");
        EXPECT_TRUE (run.err[0].startsWith ("Lumetra: usage: Lumetra -r INPUT,OUTPUT")) << run.err[0];
        EXPECT_FALSE (box.file ("out.png").exists()) << label;
    }
}

// A PNG of width x height, all transparent.
void writePngOfSize (const juce::File& file, int width, int height)
{
    juce::FileOutputStream out (file);
    SxPngImageFormat().writeImageToStream (juce::Image (juce::Image::ARGB, width, height, true), out);
}

TEST (RenderOnlyRun, NamesAreUsedExactlyAsGivenBlanksIncludedOrNotFound)
{
    Sandbox box;
    writePngOfSize (box.file ("photo.png"), 96, 64);
    writePngOfSize (box.file ("photo.png "), 40, 30);
    writePngOfSize (box.file (" photo.png"), 50, 20);
    writePngOfSize (box.file ("xay.png"), 60, 10);
    // (Not box.file: the framework reads a name starting with "~" as in a
    // home folder.)
    writePngOfSize (juce::File (box.root.getFullPathName() + "/~photo.png"), 70, 20);

    struct Case
    {
        juce::String pair;
        int code;
        juce::String output;
        int width; // of the picture written; 0 when none is
        juce::String says = {};
    };
    const Case cases[] = {
        { "photo.png ,a.png", 0, "a.png", 40 },
        { " photo.png,b.png", 0, "b.png", 50 },
        { "photo.png,c.png", 0, "c.png", 96 },
        { "~photo.png,f.png", 0, "f.png", 70 },
        // Not "xay.png", the name with every "-r" taken out.
        { "x-ray.png,d.png", 2, "d.png", 0, "input not found: " + box.file ("x-ray.png").getFullPathName() },
        { "photo.png  ,e.png", 2, "e.png", 0, "input not found: " + box.file ("photo.png  ").getFullPathName() },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("[" + c.pair + "]");
        const auto run = runProgram (box, { "-r", c.pair });
        EXPECT_EQ (run.exitCode, c.code) << run.err.joinIntoString ("|");
        EXPECT_EQ (decodeOutput (box.file (c.output)).width, c.width);
        if (c.says.isNotEmpty())
        {
            ASSERT_EQ (run.err.size(), 1) << run.err.joinIntoString ("|");
            EXPECT_EQ (run.err[0], "Lumetra: " + c.says);
        }
    }
}

TEST (RenderOnlyRun, NamesMeanWhatTheyMeanToTheSystemThroughLinksAndDots)
{
    // in.png is 64 x 48, deep/in.png 80 x 60; lnk leads to deep/sub, so
    // lnk/.. is deep; loop and pool lead to each other; sub2 is a folder.
    Sandbox box;
    writePngOfSize (box.file ("in.png"), 64, 48);
    ASSERT_TRUE (box.file ("deep/sub").createDirectory());
    writePngOfSize (box.file ("deep/in.png"), 80, 60);
    ASSERT_TRUE (box.file ("sub2").createDirectory());
    const auto root = box.root.getFullPathName();
    const std::pair<const char*, const char*> links[] = { { "lnk", "deep/sub" }, { "loop", "pool" },
                                                          { "pool", "loop" } };
    for (const auto& [link, to] : links)
        ASSERT_EQ (::symlink (to, (root + "/" + link).toRawUTF8()), 0) << link;

    struct Case
    {
        juce::String pair;
        int code;
        juce::String output; // where the picture is written, or must not be
        int width;           // of the picture written there; 0 when none is
        juce::String says = {};
    };
    const Case cases[] = {
        { "lnk/../in.png,a.png", 0, "a.png", 80 },
        { "in.png,lnk/../b.png", 0, "deep/b.png", 64 },
        { "nox/../in.png,c.png", 2, "c.png", 0, "input not found: " + root + "/nox/../in.png" },
        { "in.png/,d.png", 2, "d.png", 0, "input not found: " + root + "/in.png/" },
        { "loop,e.png", 2, "e.png", 0, "input is a loop of symbolic links: " + root + "/loop" },
        { "in.png,loop/f.png", 5, "f.png", 0,
          "cannot write into the output folder " + root + "/loop: Too many levels of symbolic links" },
        // An output that names a folder is not turned into another name.
        { "in.png,sub2/", 2, "sub2.png", 0, "output is a folder, not a picture file: " + root + "/sub2/" },
        { "in.png,sub2", 2, "sub2.png", 0, "output is a folder, not a picture file: " + root + "/sub2" },
        { "in.png,lnk", 2, "lnk.png", 0, "output is a folder, not a picture file: " + root + "/lnk" },
        { "in.png,g.png/..", 2, "g.png", 0, "output is a folder, not a picture file: " + root + "/g.png/.." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("[" + c.pair + "]");
        const auto run = runProgram (box, { "-r", c.pair });
        EXPECT_EQ (run.exitCode, c.code) << run.err.joinIntoString ("|");
        EXPECT_EQ (decodeOutput (box.file (c.output)).width, c.width);
        if (c.says.isNotEmpty())
        {
            EXPECT_EQ (run.err.joinIntoString ("|"), "Lumetra: " + c.says);
        }
    }
    // Nothing was written where the text without its links would point.
    for (const auto* name : { "b.png", "deep/sub/a.png" })
        EXPECT_FALSE (box.file (name).exists()) << name;
}

TEST (RenderOnlyRun, OutputNamesAtTheSystemsLimitAreNumberedWithinItOrRefusedBeforeTheRender)
{
    Sandbox box;
    writePngOfSize (box.file ("in.png"), 64, 48);
    box.file ("broken.png").replaceWithText ("not a picture");

    // Existing names of 255 bytes: the numbered name gives up the end of
    // the stem, never half a character.
    const auto e = juce::String::fromUTF8 ("\xc3\xa9");
    const std::pair<juce::String, juce::String> names[] = {
        { juce::String::repeatedString ("n", 251) + ".png", juce::String::repeatedString ("n", 247) + " (1).png" },
        { juce::String::repeatedString (e, 125) + "x.png", juce::String::repeatedString (e, 123) + " (1).png" },
    };
    for (const auto& [name, numbered] : names)
    {
        SCOPED_TRACE (name.substring (0, 1) + "..." + name.getLastCharacters (8));
        ASSERT_EQ (name.getNumBytesAsUTF8(), 255u);
        // (Written in place: the framework's replacing writes would need a
        // longer name beside it.)
        ASSERT_TRUE (juce::FileOutputStream (box.file (name)).writeText ("mine", false, false, nullptr));
        const auto run = runProgram (box, { "-r", "in.png," + name });
        EXPECT_EQ (run.exitCode, 0) << run.err.joinIntoString ("|");
        EXPECT_EQ (run.err.joinIntoString ("|"), "Lumetra: " + box.file (name).getFullPathName() + " exists; wrote "
                                                     + box.file (numbered).getFullPathName());
        EXPECT_EQ (decodeOutput (box.file (numbered)).width, 64);
        EXPECT_EQ (box.file (name).loadFileAsString(), "mine");
    }

    // A name the system cannot take is refused before the photo is even
    // read: a photo that is no picture is not what the run reports.
    const auto tooLong = juce::String::repeatedString ("n", 252) + ".png";
    for (const auto* input : { "in.png", "broken.png" })
    {
        SCOPED_TRACE (input);
        const auto run = runProgram (box, { "-r", juce::String (input) + "," + tooLong });
        EXPECT_EQ (run.exitCode, 5);
        EXPECT_EQ (run.err.joinIntoString ("|"),
                   "Lumetra: cannot write " + box.root.getFullPathName() + "/" + tooLong + ": File name too long");
    }
}

TEST (RenderOnlyRun, ControlCharactersInNamesAreWrittenAsEscapesOnTheirOneLine)
{
    Sandbox box;
    writePngOfSize (box.file ("in.png"), 64, 48);
    box.file ("x\ny.png").replaceWithText ("mine");
    const auto root = box.root.getFullPathName();

    struct Case
    {
        juce::String pair;
        int code;
        juce::String line;
    };
    const Case cases[] = {
        { "a\nb.png,out.png", 2, "input not found: " + root + "/a\\nb.png" },
        { "in.png,no\r\tfolder\x1b/out.png", 5,
          "cannot write into the output folder " + root + "/no\\r\\tfolder\\x1b: No such file or directory" },
        { "in.png,x\ny.png", 0, root + "/x\\ny.png exists; wrote " + root + "/x\\ny (1).png" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.line);
        const auto run = runProgram (box, { "-r", c.pair });
        EXPECT_EQ (run.exitCode, c.code);
        EXPECT_EQ (run.err.joinIntoString ("|"), "Lumetra: " + c.line);
    }
    EXPECT_EQ (decodeOutput (box.file ("x\ny (1).png")).width, 64);
}

TEST (RenderOnlyRun, RelativeHomeAndXdgFoldersAreIgnoredAndTheFrameworkLogsNothing)
{
    // Without JUCE_FONT_PATH the framework finds its fonts from the home
    // and data folders; a relative font path makes it assert whatever the
    // folders are, which must not reach standard error either.
    Sandbox box;
    writePngOfSize (box.file ("in.png"), 64, 48);
    struct Case
    {
        const char* variable;
        const char* value;
    };
    const Case cases[] = {
        { "HOME", "relhome" },
        { "HOME", "~/tilde" },
        { "XDG_DATA_HOME", "reldata" },
        { "XDG_CONFIG_HOME", "relconfig" },
        { "XDG_CACHE_HOME", "relcache" },
        { "JUCE_FONT_PATH", "relfonts" },
    };
    for (const auto& c : cases)
    {
        const auto label = juce::String (c.variable) + "=" + c.value;
        SCOPED_TRACE (label);
        auto running = startProgram (box, { "-r", "in.png,out.png" }, false, "std", {},
                                     [&box, &c] (lumetra::test::ProgramLaunch& launch)
        {
            launch.removedVariables.add ("JUCE_FONT_PATH");
            // The settings stay in the sandbox whatever HOME says.
            launch.setVariables.set ("XDG_DATA_HOME", box.root.getChildFile (".local/share").getFullPathName());
            launch.setVariables.set (c.variable, c.value);
        });
        const auto run = finishProgram (running);
        EXPECT_EQ (run.exitCode, 0);
        EXPECT_TRUE (run.err.isEmpty()) << run.err.joinIntoString ("\n");
        EXPECT_EQ (run.out.size(), 1);
        EXPECT_EQ (decodeOutput (box.file ("out.png")).width, 64);
        const auto relative = juce::String (c.value).upToFirstOccurrenceOf ("/", false, false);
        EXPECT_FALSE (juce::File (box.root.getFullPathName() + "/" + relative).exists()) << "made in the working folder";
        box.file ("out.png").deleteFile();
    }
}

// Runs the program through the shell, which gives it the arguments of
// `script` after "exec PROGRAM": bytes a test's text cannot hold.
RunResult runThroughShell (const Sandbox& box, const juce::String& script)
{
    auto running = startProgram (box, { "-c", "exec \"$0\" " + script, LUMETRA_PROGRAM }, false, "std", "/bin/sh");
    return finishProgram (running);
}

TEST (RenderOnlyRun, ANameThatIsNotUtf8IsRefusedForThatReason)
{
    Sandbox box;
    writePngOfSize (box.file ("in.png"), 96, 64);
    // "caf\xe9.png": Latin-1, not UTF-8.
    const auto latin1 = box.root.getFullPathName().toStdString() + "/caf\xe9.png";
    ASSERT_TRUE (box.file ("in.png").copyFileTo (box.file ("copy.png")));
    ASSERT_EQ (::rename (box.file ("copy.png").getFullPathName().toRawUTF8(), latin1.c_str()), 0);

    struct Case
    {
        const char* arguments;
        const char* says;
    };
    const Case cases[] = {
        { "-r \"$(printf 'caf\\351.png,out.png')\"", "Lumetra: cannot open " },
        { "-r \"$(printf 'in.png,caf\\351 out.png')\"", "Lumetra: cannot write " },
        // A line break in the name is written as \n: still one line.
        { "-r \"$(printf 'in.png,caf\\351\\nout.png')\"", "Lumetra: cannot write " },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments);
        const auto run = runThroughShell (box, c.arguments);
        EXPECT_EQ (run.exitCode, 2);
        ASSERT_EQ (run.err.size(), 1) << run.err.joinIntoString ("|");
        EXPECT_TRUE (run.err[0].startsWith (c.says)) << run.err[0];
        EXPECT_TRUE (run.err[0].endsWith (": its name is not valid UTF-8")) << run.err[0];
        EXPECT_EQ (run.out.size(), 1);
    }
    EXPECT_FALSE (box.file ("out.png").exists());
}

TEST (RenderOnlyRun, StandardErrorCarriesOneLineForAFailureAndOneForAWarning)
{
    // The header reader complains about each of 600 padded sections, and
    // about each of six EXIF entries; neither goes to standard error as it
    // is. Of 1105 segments the first 1024 are kept, and one line names
    // what is not.
    Sandbox box;
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        int code;
        const char* says;
        juce::String mentions = {};
    };
    const Case cases[] = {
        { "padded.jpg", lumetra::test::jpegWithPaddedSections (600), 3, "Lumetra: cannot read " },
        { "counts.jpg", lumetra::test::jpegWithHugeExifCounts(), 0, "Lumetra: warning: " },
        { "segments.jpg", lumetra::test::jpegWithManySegments (1100), 0, "Lumetra: warning: ",
          ": JPEG markers past the first 1024 segments or 32 MB are not kept: 1 APP0, 80 APP15 (94 bytes)" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (box.file (c.name).replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        const auto run = runProgram (box, { "-r", juce::String (c.name) + ",out.png" });
        EXPECT_EQ (run.exitCode, c.code);
        ASSERT_EQ (run.err.size(), 1) << run.err.size() << " lines, the first: " << run.err[0];
        EXPECT_TRUE (run.err[0].startsWith (c.says)) << run.err[0];
        EXPECT_TRUE (run.err[0].endsWith (c.mentions)) << run.err[0];
        EXPECT_EQ (run.out.size(), 1);
        box.file ("out.png").deleteFile();
    }
}

TEST (RenderOnlyRun, APhotoIsReadByWhatItsBytesAreWhateverItsExtension)
{
    // A TIFF named .jpg and a JPEG named .tif or .jpe render (their names
    // once called them "not a picture" and "damaged data"); the JPEG is
    // turned upright by its EXIF orientation and takes its EXIF resolution
    // whatever its name (the name once decided), the TIFF's resolution is
    // its tags'.
    Sandbox box;
    writeRgbaTiff (box.file ("tiff.jpg"));
    writeJpegWithExif (box.file ("jpeg.tif"));
    writeJpegWithExif (box.file ("jpeg.jpe"));
    struct Case
    {
        const char* name;
        int width, height;
        double dpi;
    };
    const Case cases[] = { { "tiff.jpg", 96, 64, 300.0 }, { "jpeg.tif", 64, 96, 240.0 }, { "jpeg.jpe", 64, 96, 240.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto output = juce::String (c.name).replaceCharacter ('.', '-') + ".png";
        const auto run = runProgram (box, { "-r", juce::String (c.name) + "," + output });
        EXPECT_EQ (run.exitCode, 0) << run.err.joinIntoString ("|");
        EXPECT_TRUE (run.err.isEmpty()) << run.err.joinIntoString ("|");
        const auto decoded = decodeOutput (box.file (output));
        EXPECT_EQ (decoded.width, c.width);
        EXPECT_EQ (decoded.height, c.height);
        EXPECT_NEAR (decoded.resX, c.dpi, 0.6);
    }
}

TEST (RenderOnlyRun, FailuresExitWithTheirCodeSayWhyOnceAndWriteNothing)
{
    Sandbox box;
    writePngWithAlpha (box.file ("in.png"));
    box.file ("broken.jpg").replaceWithText ("not a picture at all");
    box.file ("broken.tif").replaceWithText ("not a tiff either");
    // A PNG header with a damaged body.
    {
        juce::MemoryOutputStream png;
        SxPngImageFormat().writeImageToStream (juce::Image (juce::Image::ARGB, 96, 64, true), png);
        box.file ("cut.png").replaceWithData (png.getData(), 40);
    }

    struct Case
    {
        juce::String arguments;
        int code;
        juce::String output;
        juce::String says = {};
    };
    box.file ("a folder.png").createDirectory();
    // Outputs that name what is no regular file: a FIFO with and without
    // an extension, and links to devices. Neither they nor a name made
    // from them ("pipe.png", "fifo (1).png", "full.png") is written.
    ASSERT_EQ (::mkfifo (box.file ("pipe").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_EQ (::mkfifo (box.file ("fifo.png").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (juce::File ("/dev/full").createSymbolicLink (box.file ("full"), true));
    ASSERT_TRUE (juce::File ("/dev/null").createSymbolicLink (box.file ("null.png"), true));
    // A name that leads to the program's own standard output or error is
    // no picture file's, even where the stream is a regular file (as here):
    // as given, and through a link to the folder.
    ASSERT_TRUE (juce::File ("/dev").createSymbolicLink (box.file ("devices"), true));
    const auto root = box.root.getFullPathName();
    struct Cleanup
    {
        ~Cleanup()
        {
            for (const auto* name : { "/dev/stdout.png", "/dev/stderr.png" })
                juce::File (name).deleteFile();
        }
    } cleanup;
    const Case cases[] = {
        { "in.png,/dev/stdout", 2, "/dev/stdout.png", "output is the program's standard output, not a picture file: /dev/stdout" },
        { "in.png,devices/stderr", 2, "/dev/stderr.png",
          "output is the program's standard error, not a picture file: " + root + "/devices/stderr" },
        { "in.png,pipe", 2, "pipe.png", "output is not a regular file (a FIFO): " + root + "/pipe" },
        { "in.png,fifo.png", 2, "fifo (1).png", "output is not a regular file (a FIFO): " + root + "/fifo.png" },
        { "in.png,full", 2, "full.png", "output is not a regular file (a device): " + root + "/full" },
        { "in.png,null.png", 2, "null (1).png", "output is not a regular file (a device): " + root + "/null.png" },
        { "in.png,out.bmp", 4, "out.bmp" },
        { "missing.png,out.png", 2, "out.png" },
        { "broken.jpg,out.png", 3, "out.png" },
        { "broken.tif,out.png", 3, "out.png" },
        { "cut.png,out.jpg", 3, "out.jpg" },
        // The output folder is checked before the render, with the system's
        // reason.
        { "in.png,no-such-folder/out.png", 5, "no-such-folder/out.png", "No such file or directory" },
        { "in.png,in.png/out.png", 5, "in.png/out.png", "Not a directory" },
        { "a folder.png,out.png", 2, "out.png", "is a folder" },
    };
    for (const auto& c : cases)
    {
        const auto run = runProgram (box, { "-r", c.arguments });
        EXPECT_EQ (run.exitCode, c.code) << c.arguments;
        EXPECT_EQ (run.err.size(), 1) << c.arguments;
        EXPECT_TRUE (run.err.joinIntoString ("|").contains (c.says)) << c.arguments << ": " << run.err.joinIntoString ("|");
        EXPECT_EQ (run.out.size(), 1) << c.arguments;
        EXPECT_FALSE (box.file (c.output).exists()) << c.arguments;
        EXPECT_FALSE (box.parked().exists()) << c.arguments;
    }
}

TEST (RenderOnlyRun, PicturesTheDecoderCallsDamagedAreRefusedWithItsReason)
{
    Sandbox box;
    for (const auto& damaged : lumetra::test::makeDamagedPictures())
    {
        SCOPED_TRACE (damaged.name);
        ASSERT_TRUE (box.file (damaged.name).replaceWithData (damaged.bytes.getData(), damaged.bytes.getSize()));
        const auto run = runProgram (box, { "-r", juce::String (damaged.name) + ",out.png" });
        EXPECT_EQ (run.exitCode, 3);
        ASSERT_EQ (run.err.size(), 1) << run.err.joinIntoString ("|");
        EXPECT_TRUE (run.err[0].startsWith ("Lumetra: cannot read ")) << run.err[0];
        EXPECT_TRUE (run.err[0].contains ("damaged data: ")) << run.err[0];
        EXPECT_TRUE (run.err[0].contains (damaged.reasonWord)) << run.err[0];
        ASSERT_EQ (run.out.size(), 1);
        EXPECT_TRUE (run.out[0].startsWith ("PID: "));
        EXPECT_FALSE (box.file ("out.png").exists());
    }
}

TEST (RenderOnlyRun, APictureReadWholeIsRenderedWithWhatTheDecoderSaidAsWarnings)
{
    // A missing end marker, stray bytes, a broken checksum of a chunk the
    // decoder does not need, a TIFF directory out of order ...: every pixel
    // is read, the picture renders, and each thing the decoder said is a
    // warning line.
    Sandbox box;
    for (const auto& warned : lumetra::test::makeWarnedPictures())
    {
        SCOPED_TRACE (warned.name);
        ASSERT_TRUE (box.file (warned.name).replaceWithData (warned.bytes.getData(), warned.bytes.getSize()));
        const auto output = juce::String (warned.name) + ".png";
        const auto run = runProgram (box, { "-r", juce::String (warned.name) + "," + output });
        EXPECT_EQ (run.exitCode, 0) << run.err.joinIntoString ("|");
        ASSERT_GE (run.err.size(), 1);
        for (const auto& line : run.err)
            EXPECT_TRUE (line.startsWith ("Lumetra: warning: " + box.file (warned.name).getFullPathName() + ": ")) << line;
        EXPECT_TRUE (run.err.joinIntoString ("|").contains (warned.messageWord)) << run.err.joinIntoString ("|");
        EXPECT_EQ (run.out.size(), 1);
        EXPECT_EQ (decodeOutput (box.file (output)).width, 48);
    }
}

TEST (RenderOnlyRun, WhatTheDecoderDoesNotKnowIsPassedOnAsAWarning)
{
    Sandbox box;
    for (const auto& unusual : lumetra::test::makeUnusualPictures())
    {
        SCOPED_TRACE (unusual.name);
        ASSERT_TRUE (box.file (unusual.name).replaceWithData (unusual.bytes.getData(), unusual.bytes.getSize()));
        const auto output = juce::String (unusual.name) + ".png";
        const auto run = runProgram (box, { "-r", juce::String (unusual.name) + "," + output });
        EXPECT_EQ (run.exitCode, 0) << run.err.joinIntoString ("|");
        ASSERT_EQ (run.err.size(), 1) << run.err.joinIntoString ("|");
        EXPECT_TRUE (run.err[0].startsWith ("Lumetra: warning: " + box.file (unusual.name).getFullPathName() + ": "))
            << run.err[0];
        EXPECT_TRUE (run.err[0].contains (unusual.messageWord)) << run.err[0];
        EXPECT_EQ (run.out.size(), 1);
        EXPECT_EQ (decodeOutput (box.file (output)).width, 48);
    }
}

TEST (RenderOnlyRun, RunsWithoutAnyDisplay)
{
    Sandbox box;
    writeJpegWithExif (box.file ("in.jpg"));
    const auto run = runProgram (box, { "-r", "in.jpg,out.jpg" }, true);
    EXPECT_EQ (run.exitCode, 0) << run.err.joinIntoString ("|");
    EXPECT_EQ (decodeOutput (box.file ("out.jpg")).width, 64);
}

TEST (RenderOnlyRun, TiffsOfFloatsAndBigTiffsRenderAndAKindNotReadIsSaidToBeOne)
{
    // What ImageMagick wrote in floating point, a BigTIFF, and a TIFF of
    // 32-bit complex integers (no reader here takes those): the first two
    // render without a word, the last is refused as its kind (exit 3), not
    // as damaged data.
    Sandbox box;
    const auto kinds = lumetra::test::testDataFolder().getChildFile ("tiff-kinds");
    ASSERT_TRUE (kinds.getChildFile ("float32-rgb.tif").copyFileTo (box.file ("float.tif")));
    ASSERT_TRUE (kinds.getChildFile ("bigtiff.tif").copyFileTo (box.file ("big.tif")));
    if (TIFF* tif = TIFFOpen (box.file ("signed.tif").getFullPathName().toRawUTF8(), "w"))
    {
        TIFFSetField (tif, TIFFTAG_IMAGEWIDTH, (uint32_t) 4);
        TIFFSetField (tif, TIFFTAG_IMAGELENGTH, (uint32_t) 2);
        TIFFSetField (tif, TIFFTAG_BITSPERSAMPLE, (uint16_t) 32);
        TIFFSetField (tif, TIFFTAG_SAMPLEFORMAT, (uint16_t) SAMPLEFORMAT_COMPLEXINT);
        TIFFSetField (tif, TIFFTAG_SAMPLESPERPIXEL, (uint16_t) 3);
        TIFFSetField (tif, TIFFTAG_PHOTOMETRIC, (uint16_t) PHOTOMETRIC_RGB);
        const int32_t row[12] = {};
        for (uint32_t y = 0; y < 2; ++y)
            TIFFWriteScanline (tif, const_cast<int32_t*> (row), y, 0);
        TIFFClose (tif);
    }
    for (const auto* name : { "float.tif", "big.tif" })
    {
        const auto run = runProgram (box, { "-r", juce::String (name) + ",out-" + name });
        EXPECT_EQ (run.exitCode, 0) << name << ": " << run.err.joinIntoString ("|");
        EXPECT_TRUE (run.err.isEmpty()) << name << ": " << run.err.joinIntoString ("|");
        EXPECT_EQ (decodeOutput (box.file (juce::String ("out-") + name)).width, 16) << name;
    }
    const auto run = runProgram (box, { "-r", "signed.tif,out.png" });
    EXPECT_EQ (run.exitCode, 3);
    ASSERT_EQ (run.err.size(), 1) << run.err.joinIntoString ("|");
    EXPECT_EQ (run.err[0], "Lumetra: cannot read " + box.file ("signed.tif").getFullPathName()
                               + ": a kind of TIFF this program does not read: 32-bit complex integer RGB");
    EXPECT_FALSE (box.file ("out.png").exists());
}

TEST (RenderOnlyRun, AnOutputInAMemoryFileSystemIsWritten)
{
    // /dev/shm holds regular files in memory: one named there is written
    // as anywhere else.
    const juce::File shm ("/dev/shm");
    if (! shm.isDirectory() || ::access ("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no /dev/shm to write into";
    Sandbox box;
    writePngWithAlpha (box.file ("in.png"));
    const auto output = shm.getChildFile ("lumetra-render-" + juce::String ((int) ::getpid()) + ".png");
    struct Cleanup
    {
        juce::File file;
        ~Cleanup() { file.deleteFile(); }
    } cleanup { output };
    const auto run = runProgram (box, { "-r", "in.png," + output.getFullPathName() });
    EXPECT_EQ (run.exitCode, 0) << run.err.joinIntoString ("|");
    EXPECT_TRUE (run.err.isEmpty()) << run.err.joinIntoString ("|");
    EXPECT_EQ (decodeOutput (output).width, 96);
}

TEST (RenderOnlyRun, AnInputAndOutputGivenAsSeparateArgumentsAreJoined)
{
    Sandbox box;
    writePngWithAlpha (box.file ("my photo.png"));
    // As a shell passes `-r "my photo.png", "out one.png"` and `-r in , out`.
    const juce::StringArray splits[] = { { "-r", "my photo.png,", "out one.png" },
                                         { "-r", "my photo.png", ",", "out two.png" } };
    for (const auto& arguments : splits)
    {
        const auto run = runProgram (box, arguments);
        EXPECT_EQ (run.exitCode, 0) << arguments.joinIntoString (" ") << ": " << run.err.joinIntoString ("|");
    }
    EXPECT_TRUE (box.file ("out one.png").existsAsFile());
    EXPECT_TRUE (box.file ("out two.png").existsAsFile());
}

TEST (ProgramWithoutDisplay, AnyStartButTheRenderOnlyFormSaysWhatItNeedsInOneLine)
{
    Sandbox box;
    writePngWithAlpha (box.file ("photo.png"));
    const juce::StringArray starts[] = { {}, { "photo.png" } };
    for (const auto& arguments : starts)
    {
        const auto run = runProgram (box, arguments, true);
        const auto label = "[" + arguments.joinIntoString (" ") + "]";
        EXPECT_GT (run.exitCode, 0) << label;
        EXPECT_LT (run.exitCode, 128) << label << " ended by a signal";
        ASSERT_EQ (run.err.size(), 1) << label << ": " << run.err.joinIntoString ("|");
        EXPECT_TRUE (run.err[0].contains ("display")) << run.err[0];
        EXPECT_TRUE (run.err[0].contains ("-r INPUT,OUTPUT")) << run.err[0];
        EXPECT_TRUE (run.out.isEmpty()) << label;
    }
}

TEST (ProgramStart, HelpAndVersionPrintOnStandardOutputWithOrWithoutADisplay)
{
    Sandbox box;
    for (const bool noDisplay : { false, true })
    {
        for (const auto* flag : { "--help", "-h" })
        {
            const auto run = runProgram (box, { flag }, noDisplay);
            const auto label = juce::String (flag) + (noDisplay ? " without a display" : " with a display");
            EXPECT_EQ (run.exitCode, 0) << label;
            EXPECT_TRUE (run.err.isEmpty()) << label << ": " << run.err.joinIntoString ("|");
            ASSERT_FALSE (run.out.isEmpty()) << label;
            EXPECT_TRUE (run.out[0].startsWith ("Usage: Lumetra")) << label;
            const auto text = run.out.joinIntoString ("\n");
            EXPECT_TRUE (text.contains ("-r INPUT,OUTPUT")) << label;
            EXPECT_TRUE (text.contains ("Exit codes")) << label;
        }
        const auto run = runProgram (box, { "--version" }, noDisplay);
        EXPECT_EQ (run.exitCode, 0);
        EXPECT_EQ (run.out, juce::StringArray ("Lumetra " + lumetra::test::projectVersion()));
        EXPECT_TRUE (run.err.isEmpty());
    }
}

// Text with its line breaks and runs of blanks as single blanks.
juce::String asOneLine (const juce::String& text)
{
    return juce::StringArray::fromTokens (text, " \n", "").joinIntoString (" ");
}

// The exit codes the help gives, each with its entry as one line.
std::map<juce::String, juce::String> exitCodesOfTheHelp (const juce::StringArray& help)
{
    std::map<juce::String, juce::String> entries;
    bool inTable = false;
    juce::String code;
    for (const auto& line : help)
    {
        const auto text = line.trim();
        if (! line.startsWith (" "))
        {
            inTable = line == "Exit codes of -r:";
            code = {};
        }
        else if (inTable && juce::CharacterFunctions::isDigit (text[0]))
        {
            code = text.upToFirstOccurrenceOf (" ", false, false);
            entries[code] = text.fromFirstOccurrenceOf (" ", false, false).trim();
        }
        else if (code.isNotEmpty())
            entries[code] << " " << text;
    }
    return entries;
}

// The exit codes of the README's table ("| 2 | a, b, or c |"), each with
// its reasons (split at ", ", without an "or " or the code marks).
std::map<juce::String, juce::StringArray> exitCodesOfTheReadme (const juce::StringArray& readme)
{
    std::map<juce::String, juce::StringArray> rows;
    for (const auto& line : readme)
    {
        const auto code = line.fromFirstOccurrenceOf ("| ", false, false).upToFirstOccurrenceOf (" |", false, false);
        if (! line.startsWith ("| ") || code.isEmpty() || ! code.containsOnly ("0123456789"))
            continue;
        auto text = line.fromFirstOccurrenceOf (code + " | ", false, false).upToLastOccurrenceOf (" |", false, false);
        text = text.removeCharacters ("`");
        while (text.isNotEmpty())
        {
            auto reason = text.upToFirstOccurrenceOf (", ", false, false);
            text = text.fromFirstOccurrenceOf (", ", false, false);
            rows[code].add (reason.startsWith ("or ") ? reason.substring (3) : reason);
        }
    }
    return rows;
}

TEST (ProgramStart, HelpGivesEveryExitReasonTheReadmeGivesAndSaysABarePhotoIsNotTorn)
{
    Sandbox box;
    const auto run = runProgram (box, { "--help" }, true);
    ASSERT_EQ (run.exitCode, 0);
    const auto readme = juce::StringArray::fromLines (lumetra::test::sourceTreeFile ("README.md").loadFileAsString());

    const auto help = exitCodesOfTheHelp (run.out);
    const auto table = exitCodesOfTheReadme (readme);
    EXPECT_EQ (table.size(), 5u) << "the README's table of exit codes was not found";
    for (const auto& [code, reasons] : table)
    {
        const auto entry = help.find (code);
        ASSERT_NE (entry, help.end()) << "the help has no exit code " << code;
        for (const auto& reason : reasons)
            EXPECT_TRUE (entry->second.contains (reason))
                << "exit code " << code << ": the help leaves out \"" << reason << "\"\n  help: " << entry->second;
    }

    // The README says what a bare photo renders as; so does the help.
    for (const auto* words : { "as one paper sheet", "no torn edge" })
    {
        EXPECT_TRUE (asOneLine (readme.joinIntoString ("\n")).contains (words)) << words;
        EXPECT_TRUE (asOneLine (run.out.joinIntoString ("\n")).contains (words)) << words;
    }
}

TEST (RenderOnlyRun, NamesWithCommasNearTheLengthLimitAndAFifoForInput)
{
    Sandbox box;
    writePngWithAlpha (box.file ("a,b.png"));

    // A doubled comma is a comma of the name.
    auto run = runProgram (box, { "-r", "a,,b.png,c,,d.png" });
    EXPECT_EQ (run.exitCode, 0) << run.err.joinIntoString ("|");
    EXPECT_EQ (decodeOutput (box.file ("c,d.png")).width, 96);

    // A name of 250 bytes is legal; its temporary file's name must be too.
    const auto longName = juce::String::repeatedString ("n", 246) + ".png";
    run = runProgram (box, { "-r", "a,,b.png," + longName });
    EXPECT_EQ (run.exitCode, 0) << run.err.joinIntoString ("|");
    EXPECT_EQ (decodeOutput (box.file (longName)).width, 96);

    // A FIFO is refused at once, not waited on for a writer.
    ASSERT_EQ (::mkfifo (box.file ("fifo.png").getFullPathName().toRawUTF8(), 0600), 0);
    auto running = startProgram (box, { "-r", "fifo.png,out.png" });
    run = finishProgram (running, 20);
    EXPECT_EQ (run.exitCode, 3);
    ASSERT_EQ (run.err.size(), 1);
    EXPECT_TRUE (run.err[0].contains ("not a regular file (a FIFO)")) << run.err[0];
}

// Runs the program under the shell's `prlimit` with the limit given.
RunResult runLimited (const Sandbox& box, const juce::String& limit, const juce::StringArray& arguments)
{
    lumetra::test::ProgramLaunch launch;
    launch.program = "/usr/bin/prlimit";
    launch.arguments = { limit, LUMETRA_PROGRAM };
    launch.arguments.addArray (arguments);
    launch.removedVariables.add ("LUMETRA_TEST_*");
    launch.setVariables.set ("HOME", box.root.getFullPathName());
    launch.setVariables.set ("XDG_CONFIG_HOME", box.root.getChildFile (".config").getFullPathName());
    launch.workingFolder = box.root;
    launch.standardOutput = box.file ("limited-out.txt");
    launch.standardError = box.file ("limited-err.txt");
    RunningProgram running { lumetra::test::LaunchedProgram (launch), launch.standardOutput, launch.standardError };
    return finishProgram (running);
}

TEST (RenderOnlyRun, LimitsOfMemoryAndFileSizeAndAClosedPipeAreToldNotCrashedOn)
{
    if (! juce::File ("/usr/bin/prlimit").existsAsFile())
        GTEST_SKIP() << "prlimit is not installed";
    Sandbox box;

    // An 8000 x 8000 PNG of 187 KB, all zero: its pixels cannot be had in
    // 200 MB of address space.
    {
        juce::MemoryOutputStream idat;
        {
            juce::GZIPCompressorOutputStream zip (idat, 9); // the zlib form
            juce::HeapBlock<char> row (1 + 3 * 8000, true);
            for (int y = 0; y < 8000; ++y)
                zip.write (row, 1 + 3 * 8000);
        }
        juce::MemoryOutputStream png;
        auto chunk = [&png] (const char* type, const void* data, size_t size)
        {
            juce::MemoryBlock body (type, 4);
            body.append (data, size);
            png.writeIntBigEndian ((int) size);
            png.write (body.getData(), body.getSize());
            png.writeIntBigEndian ((int) crc32 (0, static_cast<const unsigned char*> (body.getData()), (unsigned) body.getSize()));
        };
        png.write ("\x89PNG\r\n\x1a\n", 8);
        const unsigned char header[] = { 0, 0, 0x1f, 0x40, 0, 0, 0x1f, 0x40, 8, 2, 0, 0, 0 };
        chunk ("IHDR", header, sizeof (header));
        chunk ("IDAT", idat.getData(), idat.getDataSize());
        chunk ("IEND", nullptr, 0);
        ASSERT_TRUE (box.file ("zero.png").replaceWithData (png.getData(), png.getDataSize()));
    }
    auto run = runLimited (box, "--as=204800000", { "-r", "zero.png,out.png" });
    EXPECT_EQ (run.exitCode, 3) << run.err.joinIntoString ("|");
    ASSERT_EQ (run.err.size(), 1) << run.err.joinIntoString ("|");
    // The address-space limit counts as the memory free: the header alone
    // refuses it, with the figures.
    EXPECT_TRUE (run.err[0].contains ("too large to render in the memory available (8000 x 8000 pixels need about"))
        << run.err[0];

    // Past the file size limit the write fails with that reason, and no
    // temporary file stays.
    writeLargePng (box.file ("in.png"), 300, 200);
    run = runLimited (box, "--fsize=20000", { "-r", "in.png,big.png" });
    EXPECT_EQ (run.exitCode, 5);
    ASSERT_EQ (run.err.size(), 1) << run.err.joinIntoString ("|");
    EXPECT_TRUE (run.err[0].contains ("cannot write " + box.file ("big.png").getFullPathName() + ": the file would pass the file size limit"))
        << run.err[0];
    EXPECT_FALSE (box.file ("big.png").exists());
    EXPECT_TRUE (temporariesOf (box, "big.png").isEmpty());

    // Standard output closed early (`| true`) neither kills the render nor
    // loses its picture.
    lumetra::test::ProgramLaunch launch;
    launch.program = "/bin/sh";
    launch.arguments = { "-c", "\"$0\" -r in.png,piped.png | true", LUMETRA_PROGRAM };
    launch.removedVariables.add ("LUMETRA_TEST_*");
    launch.setVariables.set ("HOME", box.root.getFullPathName());
    launch.workingFolder = box.root;
    launch.standardOutput = box.file ("pipe-out.txt");
    launch.standardError = box.file ("pipe-err.txt");
    RunningProgram piped { lumetra::test::LaunchedProgram (launch), launch.standardOutput, launch.standardError };
    run = finishProgram (piped);
    EXPECT_EQ (run.exitCode, 0);
    EXPECT_EQ (decodeOutput (box.file ("piped.png")).width, 300) << run.err.joinIntoString ("|");
}

TEST (RenderOnlyRun, APictureWhoseHeadersReachPastTheFirstBlockIsJudgedBeforeItIsRead)
{
    // Two billion bytes (sparse) whose size or first damage lies past the
    // first 64 KB, in 400 MB of address space: the reason is the file's
    // own, found by seeking, not the memory its bytes would need.
    if (! juce::File ("/usr/bin/prlimit").existsAsFile())
        GTEST_SKIP() << "prlimit is not installed";
    Sandbox box;
    for (const auto& picture : lumetra::test::makeFarHeaderPictures())
    {
        SCOPED_TRACE (picture.name);
        ASSERT_TRUE (lumetra::test::writeFarHeaderPicture (box.file (picture.name), picture));
        const auto run = runLimited (box, "--as=400000000", { "-r", juce::String (picture.name) + ",out.png" });
        EXPECT_EQ (run.exitCode, 3);
        ASSERT_EQ (run.err.size(), 1) << run.err.joinIntoString ("|");
        EXPECT_TRUE (run.err[0].startsWith ("Lumetra: cannot ")) << run.err[0];
        EXPECT_TRUE (run.err[0].contains (box.file (picture.name).getFullPathName() + ": " + picture.says)) << run.err[0];
        box.file (picture.name).deleteFile();
    }
    EXPECT_FALSE (box.file ("out.png").exists());
}

// The most resident memory of a command run under /usr/bin/time -v, in
// kilobytes (-1 when it did not say), and its exit code.
struct PeakRun
{
    int exitCode = -1;
    long peakKilobytes = -1;
};

PeakRun runMeasured (const Sandbox& box, const juce::StringArray& command)
{
    lumetra::test::ProgramLaunch launch;
    launch.program = "/usr/bin/time";
    launch.arguments = { "-v" };
    launch.arguments.addArray (command);
    launch.removedVariables.add ("LUMETRA_TEST_*");
    launch.setVariables.set ("HOME", box.root.getFullPathName());
    launch.workingFolder = box.root;
    launch.standardOutput = box.file ("measured-out.txt");
    launch.standardError = box.file ("measured-err.txt");
    RunningProgram running { lumetra::test::LaunchedProgram (launch), launch.standardOutput, launch.standardError };
    const auto run = finishProgram (running);
    PeakRun measured;
    measured.exitCode = run.exitCode;
    for (const auto& line : run.err)
        if (line.trim().startsWith ("Maximum resident set size (kbytes):"))
            measured.peakKilobytes = line.fromLastOccurrenceOf (":", false, false).trim().getLargeIntValue();
    return measured;
}

// A long picture's paper sheet is many times the picture (the margin grows
// with its longer side): a 6000 x 200 picture renders on a sheet of 8108 x
// 2308. The memory it asks for counts the sheet, so under a limit that
// cannot hold it the run is refused with the figures before it decodes
// anything, and under one that holds what it asks for the render finishes.
// (Counted at 48 bytes a pixel of the picture, the run went on under the
// first limit and failed seconds later.) Beside it, the peaks of the render
// and of "vips copy" of the same file are recorded.
TEST (RenderOnlyRun, ALongPictureIsRefusedBeforeAnyWorkOrRendersInWhatItAsksFor)
{
    if (! juce::File ("/usr/bin/prlimit").existsAsFile())
        GTEST_SKIP() << "prlimit is not installed";
    Sandbox box;
    writeLargePng (box.file ("long.png"), 6000, 200);

    constexpr juce::int64 tight = 250000000;
    auto run = runLimited (box, "--as=" + juce::String (tight), { "-r", "long.png,out.png" });
    EXPECT_EQ (run.exitCode, 3) << run.err.joinIntoString ("|");
    ASSERT_EQ (run.err.size(), 1) << run.err.joinIntoString ("|");
    const auto& refusal = run.err[0];
    ASSERT_TRUE (refusal.contains ("too large to render in the memory available (6000 x 200 pixels need about ")) << refusal;
    EXPECT_FALSE (box.file ("out.png").exists());

    // As much more room as it said it lacked, and a little, until it takes
    // the picture (what the program maps itself before it asks depends a
    // little on the limit): then it renders.
    auto limit = tight;
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        const auto& said = run.err.isEmpty() ? juce::String() : run.err[0];
        if (! said.contains ("need about "))
            break;
        const auto needed = said.fromFirstOccurrenceOf ("need about ", false, false).getLargeIntValue();
        const auto free = said.fromFirstOccurrenceOf ("MB; ", false, false).getLargeIntValue();
        limit += (needed - free + 8) * 1024 * 1024;
        run = runLimited (box, "--as=" + juce::String (limit), { "-r", "long.png,out.png" });
    }
    EXPECT_EQ (run.exitCode, 0) << "under --as=" << limit << ": " << run.err.joinIntoString ("|");
    EXPECT_EQ (decodeOutput (box.file ("out.png")).width, 6000);

    if (juce::File ("/usr/bin/time").existsAsFile())
    {
        box.file ("out.png").deleteFile();
        const auto ours = runMeasured (box, { LUMETRA_PROGRAM, "-r", "long.png,out.png" });
        EXPECT_EQ (ours.exitCode, 0);
        RecordProperty ("render_peak_kb", (int) ours.peakKilobytes);
        if (juce::File ("/usr/bin/vips").existsAsFile())
        {
            const auto vips = runMeasured (box, { "/usr/bin/vips", "copy", "long.png", "vips.png" });
            RecordProperty ("vips_copy_peak_kb", (int) vips.peakKilobytes);
            std::printf ("6000 x 200: render peak %ld KB, vips copy peak %ld KB\n", ours.peakKilobytes, vips.peakKilobytes);
        }
    }
}

TEST (RenderOnlyRun, APictureFollowedByNothingRendersInTheMemoryOfItsOwnSize)
{
    // A JPEG, a PNG and a GIF followed by nothing up to two billion bytes
    // (sparse), and a TIFF whose directory lies at the end of them, in 400 MB
    // of address space: the run reads what the picture needs and renders
    // it, where it once read all of it and was refused for lack of memory.
    if (! juce::File ("/usr/bin/prlimit").existsAsFile())
        GTEST_SKIP() << "prlimit is not installed";
    Sandbox box;
    for (const auto& picture : lumetra::test::makePicturesFollowedByNothing())
    {
        SCOPED_TRACE (picture.name);
        ASSERT_TRUE (lumetra::test::writeFarHeaderPicture (box.file (picture.name), picture));
        const auto output = juce::String (picture.name).replaceCharacter ('.', '-') + ".png";
        const auto run = runLimited (box, "--as=400000000", { "-r", juce::String (picture.name) + "," + output });
        EXPECT_EQ (run.exitCode, 0) << run.err.joinIntoString ("|");
        EXPECT_TRUE (run.err.isEmpty()) << run.err.joinIntoString ("|");
        const auto decoded = decodeOutput (box.file (output));
        EXPECT_EQ (decoded.width, 48);
        EXPECT_EQ (decoded.height, 32);
        box.file (picture.name).deleteFile();
    }
}

TEST (RenderOnlyRun, ThePicturesSizeIsJudgedFromItsHeaderAsItsDecoderReadsIt)
{
    // In 1 GB of address space: a TIFF whose size tags are signed longs
    // (libtiff takes them as any other) and a GIF whose 16000 x 16000 frame
    // fills a logical screen of 1 x 1 are refused by the size they declare,
    // before anything is decoded, with the figures of the memory they
    // would need. Their few bytes of data could never fill them: once
    // their size went unseen, the decoder took them for no picture.
    if (! juce::File ("/usr/bin/prlimit").existsAsFile())
        GTEST_SKIP() << "prlimit is not installed";
    Sandbox box;
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        const char* says;
    };
    const Case cases[] = {
        { "wide.tif", lumetra::test::tiffOf (40000, 6000, 9, 200, 4000, 8),
          "the picture is too large (40000 x 6000 pixels; at most 32767 a side)" },
        { "square.tif", lumetra::test::tiffOf (16000, 16000, 9, 200, 4000, 8),
          "the picture is too large to render in the memory available (16000 x 16000 pixels need about " },
        { "frame.gif", lumetra::test::gifWithFrame (1, 1, 16000, 16000),
          "the picture is too large to render in the memory available (16000 x 16000 pixels need about " },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto bytes = c.bytes;
        bytes.setSize (juce::jmax<size_t> (bytes.getSize(), 4200), true);
        ASSERT_TRUE (box.file (c.name).replaceWithData (bytes.getData(), bytes.getSize()));
        const auto run = runLimited (box, "--as=1000000000", { "-r", juce::String (c.name) + ",out.png" });
        EXPECT_EQ (run.exitCode, 3);
        ASSERT_EQ (run.err.size(), 1) << run.err.joinIntoString ("|");
        EXPECT_TRUE (run.err[0].startsWith ("Lumetra: cannot open " + box.file (c.name).getFullPathName() + ": " + c.says))
            << run.err[0];
    }
    EXPECT_FALSE (box.file ("out.png").exists());
}

TEST (RenderOnlyRun, TheCrashDumpFolderIsMadeOnlyForADumpAndNeverAMissingHome)
{
    // A run that does not crash makes no dump folder; one whose home
    // folder is missing leaves it missing.
    Sandbox box;
    writePngWithAlpha (box.file ("in.png"));
    auto run = runProgram (box, { "-r", "in.png,out.png" });
    EXPECT_EQ (run.exitCode, 0) << run.err.joinIntoString ("|");
    EXPECT_FALSE (box.file (".config/QuorlanCommon").exists());

    const auto home = box.file ("gone/home");
    const auto homeAt = [] (const juce::File& folder)
    {
        return [folder] (lumetra::test::ProgramLaunch& launch)
        {
            launch.setVariables.set ("HOME", folder.getFullPathName());
            launch.setVariables.set ("XDG_CONFIG_HOME", folder.getChildFile (".config").getFullPathName());
        };
    };
    auto running = startProgram (box, { "-r", "in.png,out2.png" }, false, "std", {}, homeAt (home));
    run = finishProgram (running);
    EXPECT_EQ (run.exitCode, 0) << run.err.joinIntoString ("|");
    EXPECT_TRUE (box.file ("out2.png").existsAsFile());
    EXPECT_FALSE (box.file ("gone").exists());

    // A run that crashes in the middle of its render writes its dump below
    // the home folder, making the folders it needs there; with the home
    // folder missing it makes none, not the home folder nor any folder
    // above it.
    writeLargePng (box.file ("big.png"), 2000, 1300);
    struct Case
    {
        const char* label;
        juce::File home;
        bool dumpWritten;
    };
    const Case cases[] = {
        { "home there", box.root, true },
        { "home missing", home, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        auto crashing = startProgram (box, { "-r", "big.png,crashed.png" }, false, "crash", {}, homeAt (c.home));
        ASSERT_GT (crashing.program.pid(), 0);
        // The process line comes once the crash handler is in place, before
        // the photo is read.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (20);
        while (crashing.out.getSize() == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        ASSERT_GT (crashing.out.getSize(), 0);
        crashing.program.signal (SIGSEGV);
        EXPECT_EQ (finishProgram (crashing, 20).exitCode, 128 + SIGSEGV);
        EXPECT_FALSE (box.file ("crashed.png").exists());

        const auto dumps = c.home.getChildFile (".config/QuorlanCommon/CrashDumps").findChildFiles (juce::File::findFiles, false, "*.dmp");
        EXPECT_EQ (dumps.size(), c.dumpWritten ? 1 : 0);
        EXPECT_FALSE (box.file ("gone").exists()) << "the crash made the missing home folder";
    }
}

#if defined(__x86_64__)
// Runs the program as runProgram does (-1 as the exit code when it cannot be
// run so), in a process whose reads at `offset` of any file fail with the
// system's "Input/output error", as a disk that cannot read a block fails
// them: a filter of the system calls it may make, installed before it
// starts and kept by it. Everything the child needs is made before the fork.
RunResult runWithAFailingRead (const Sandbox& box, juce::int64 offset, const juce::StringArray& arguments)
{
    std::vector<std::string> args { LUMETRA_PROGRAM };
    for (const auto& a : arguments)
        args.push_back (a.toStdString());
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp (*e, "LUMETRA_TEST_", 13) != 0 && std::strncmp (*e, "HOME=", 5) != 0
            && std::strncmp (*e, "XDG_CONFIG_HOME=", 16) != 0)
            env.push_back (*e);
    env.push_back ("HOME=" + box.root.getFullPathName().toStdString());
    env.push_back ("XDG_CONFIG_HOME=" + box.file (".config").getFullPathName().toStdString());
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back (a.data());
    argv.push_back (nullptr);
    for (auto& e : env)
        envp.push_back (e.data());
    envp.push_back (nullptr);
    const auto folder = box.root.getFullPathName().toStdString();
    const auto out = box.file ("failing-out.txt").getFullPathName().toStdString();
    const auto err = box.file ("failing-err.txt").getFullPathName().toStdString();

    sock_filter filter[] = {
        BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (seccomp_data, arch)),
        BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (seccomp_data, nr)),
        BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, __NR_pread64, 1, 0),
        BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (seccomp_data, args[3])), // the offset's low half
        BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, (juce::uint32) offset, 1, 0),
        BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (seccomp_data, args[3]) + 4),
        BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, (juce::uint32) (offset >> 32), 1, 0),
        BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EIO & SECCOMP_RET_DATA)),
    };
    sock_fprog program { (unsigned short) (sizeof (filter) / sizeof (filter[0])), filter };

    const pid_t child = ::fork();
    if (child == 0)
    {
        const int o = ::open (out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = ::open (err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (o < 0 || e < 0 || ::dup2 (o, 1) < 0 || ::dup2 (e, 2) < 0 || ::chdir (folder.c_str()) != 0
            || ::prctl (PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl (PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            ::_exit (125);
        ::execve (argv[0], argv.data(), envp.data());
        ::_exit (126);
    }
    RunResult result;
    if (child < 0)
        return result;
    int status = 0;
    for (int i = 0; i < 600 && ::waitpid (child, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
    if (::waitpid (child, &status, WNOHANG) == 0)
    {
        ::kill (child, SIGKILL);
        ::waitpid (child, &status, 0);
        return result;
    }
    result.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    result.out = lumetra::test::nonEmptyLines (juce::File (out));
    result.err = lumetra::test::nonEmptyLines (juce::File (err));
    return result;
}

TEST (RenderOnlyRun, AReadThatFailsIsToldWithTheSystemsReason)
{
    // The file's reads past its first block fail where the header walk
    // seeks to (a JPEG's segment after 64 KB of them, a TIFF's directory at
    // its end) or where libtiff reads a long TIFF's strip: the run says the
    // system's reason, not that the data ends or is damaged.
    Sandbox box;
    struct Case
    {
        const char* name;
        juce::int64 failingAt;
    };
    const Case cases[] = { { "frame-at-70004.jpg", 65539 },
                           { "directory-at-end.tif", lumetra::test::farHeaderFileSize - 100 },
                           { "directory-after-nothing.tif", 8 } };
    auto pictures = lumetra::test::makeFarHeaderPictures();
    const auto more = lumetra::test::makePicturesFollowedByNothing();
    pictures.insert (pictures.end(), more.begin(), more.end());
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto picture = std::find_if (pictures.begin(), pictures.end(), [&c] (const auto& p) { return juce::String (p.name) == c.name; });
        ASSERT_NE (picture, pictures.end());
        ASSERT_TRUE (lumetra::test::writeFarHeaderPicture (box.file (c.name), *picture));
        const auto run = runWithAFailingRead (box, c.failingAt, { "-r", juce::String (c.name) + ",out.png" });
        if (run.exitCode == 125)
            GTEST_SKIP() << "the system does not filter system calls";
        EXPECT_EQ (run.exitCode, 3);
        ASSERT_EQ (run.err.size(), 1) << run.err.joinIntoString ("|");
        EXPECT_EQ (run.err[0], "Lumetra: cannot read " + box.file (c.name).getFullPathName() + ": Input/output error");
        EXPECT_FALSE (box.file ("out.png").exists());
        box.file (c.name).deleteFile();
    }
}
#endif

TEST (RenderOnlyRun, ExiftoolSeesTheMetadataAndResolutionOfTheJpegInput)
{
    const juce::File exiftool ("/usr/bin/exiftool");
    if (! exiftool.existsAsFile())
        GTEST_SKIP() << "exiftool is not installed";

    Sandbox box;
    writeJpegWithExif (box.file ("in.jpg"));
    ASSERT_EQ (runProgram (box, { "-r", "in.jpg,out.jpg" }).exitCode, 0);

    juce::ChildProcess tool;
    ASSERT_TRUE (tool.start (juce::StringArray { exiftool.getFullPathName(), "-n", "-S", "-Artist", "-Orientation",
                                                 "-XResolution", "-YResolution",
                                                 box.file ("out.jpg").getFullPathName() }));
    const auto text = tool.readAllProcessOutput();
    EXPECT_TRUE (text.contains ("Artist: Lumetra Tester")) << text;
    EXPECT_TRUE (text.contains ("Orientation: 1")) << text;
    EXPECT_TRUE (text.contains ("XResolution: 240")) << text;
    EXPECT_TRUE (text.contains ("YResolution: 240")) << text;
}
} // namespace
