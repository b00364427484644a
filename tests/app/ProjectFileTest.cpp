#include "app/documents/DocumentMemory.h"
#include "app/documents/ProjectFile.h"
#include "layers/document/Document.h"
#include "core/files/SxPictureFiles.h"
#include "core/properties/SxImageSerialisation.h"
#include "core/properties/SxSafeText.h"
#include "core/support/SxRenderMemory.h"
#include "tests/app/DocumentTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace lumetra::app;
using docfiles::int32At;
using docfiles::streamKeys;
using docfiles::stubsOf;
using layertest::samePicture;

namespace
{
struct ProjectFileTest : ::testing::Test
{
    ProjectFileTest()
    {
        history.colours = { SxPixel (255, 10, 20, 30), SxPixel (128, 200, 100, 0), SxPixel (0, 1, 2, 3) };
        fields.originalImage = original.get();
        fields.backgroundImage = background.get();
        fields.resolutionX = 300.0;
        fields.resolutionY = 150.5;
        fields.colourHistory = &history;
    }

    juce::MemoryBlock write (const ProjectFields& f)
    {
        const auto file = temp.getChildFile ("scene.qrp");
        EXPECT_EQ (writeProjectFile (file, document.stack.manager, f), DocumentFileStatus::ok);
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    lumetra::test::TemporaryFolder temp;
    docfiles::TwoLayerDocument document;
    docfiles::TestColourHistory history;
    SxRef<SxImageRgbaBytes> original = layertest::makePhoto (64, 48);
    SxRef<SxImageRgbaBytes> background = layertest::makePhoto (20, 10);
    ProjectFields fields;
};

juce::MemoryBlock ver2Of (const SxPropertySet& set)
{
    juce::MemoryOutputStream out;
    writeProjectData (set, out);
    return out.getMemoryBlock();
}

// The old form: an int32, the set's XML text and its 0 byte, an "IMAG" block.
juce::MemoryBlock oldFormOf (const SxPropertySet& set, const SxImageRgbaBytes* photo, bool withZero = true)
{
    juce::MemoryOutputStream out;
    out.writeInt (1);
    const auto text = set.createXml()->toString();
    out.write (text.toRawUTF8(), rawByteLength (text) + (withZero ? 1 : 0));
    if (photo != nullptr)
        photo->writeToStream (out);
    return out.getMemoryBlock();
}
} // namespace

TEST_F (ProjectFileTest, WrittenVer2IsTheTagThenTheStreamFormInTheWrittenOrder)
{
    const auto bytes = write (fields);
    ASSERT_GT (bytes.getSize(), 8u);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), 4), "VER2");

    // The stream form runs to the end of the file; its texts are counted in
    // UTF-8 bytes (the paper layer's name is not ASCII).
    size_t end = 0;
    const auto keys = streamKeys (bytes, 4, end);
    EXPECT_EQ (end, bytes.getSize());

    const juce::StringArray expected {
        "LayerCount", "SelectedLayer",
        "ClassName1", "EffectDictionary1", "SubLayerCount1",
        "ClassName2", "EffectDictionary2", "SubLayerCount2",
        "totalColors",
        "ColorRed0", "ColorGreen0", "ColorBlue0", "ColorAlpha0",
        "ColorRed1", "ColorGreen1", "ColorBlue1", "ColorAlpha1",
        "ColorRed2", "ColorGreen2", "ColorBlue2", "ColorAlpha2",
        "ORIG_IMAGE_data", "doc_WidthDPI", "doc_HeightDPI", "BACKGROUND_IMAGE_data",
    };
    EXPECT_EQ (keys, expected);

    // The values as the set wrote them.
    juce::MemoryInputStream in (static_cast<const char*> (bytes.getData()) + 4, bytes.getSize() - 4, false);
    SxPropertySet stored;
    ASSERT_TRUE (stored.readFromStream (in));
    EXPECT_EQ (stored.getValue ("LayerCount"), "2");
    EXPECT_EQ (stored.getValue ("ClassName1"), "Ripify");
    EXPECT_EQ (stored.getValue ("doc_WidthDPI"), "300.0");
    EXPECT_EQ (stored.getValue ("doc_HeightDPI"), "150.5");
    auto photo = sxCreateImageFromPackedText (stored.getValue ("ORIG_IMAGE_data"));
    ASSERT_TRUE (photo);
    EXPECT_TRUE (samePicture (*photo, *original));
}

// The check at reading reads every layer's settings from their XML text;
// the stack is built from what it read, not from a second reading.
TEST_F (ProjectFileTest, LayersAreBuiltFromTheSettingsTheCheckRead)
{
    write (fields);

    ProjectContents contents;
    ASSERT_EQ (readProjectFile (temp.getChildFile ("scene.qrp"), contents), DocumentFileStatus::ok);
    ASSERT_EQ (contents.layerSettings.size(), 2u);

    for (auto& [key, parsed] : contents.layerSettings)
    {
        auto again = createPropertySetFromXmlValue (contents.set, key);
        EXPECT_EQ (const_cast<SxPropertySet&> (parsed).getAllProperties().getDescription(), again.getAllProperties().getDescription()) << key;
    }

    // What the check read is what the layer gets.
    auto& first = contents.layerSettings.at ("EffectDictionary1");
    ASSERT_EQ (first.getIntValue ("stubValue", 0), 7);
    first.setValue ("stubValue", "11");

    layertest::Stack other (layertest::layersOf (""));
    rebuildStackFromProject (contents, other.manager, &other.callback, contents.originalImage, nullptr);
    const auto layers = stubsOf (other.manager);
    ASSERT_EQ (layers.size(), 2u);
    EXPECT_EQ (layers[0]->value, 11);
    EXPECT_EQ (layers[1]->value, 3);
}

TEST_F (ProjectFileTest, TwoLayerDocumentRoundTripsWithColourHistoryResolutionAndBothPhotos)
{
    write (fields);

    ProjectContents contents;
    ASSERT_EQ (readProjectFile (temp.getChildFile ("scene.qrp"), contents), DocumentFileStatus::ok);
    EXPECT_FALSE (contents.oldForm);
    EXPECT_EQ (contents.resolutionX, 300.0);
    EXPECT_EQ (contents.resolutionY, 150.5);
    ASSERT_TRUE (contents.originalImage && contents.backgroundImage);
    EXPECT_TRUE (samePicture (*contents.originalImage, *original));
    EXPECT_TRUE (samePicture (*contents.backgroundImage, *background));
    EXPECT_FALSE (contents.set.containsKey ("ORIG_IMAGE_data"));

    // Into a document that had other layers.
    layertest::Stack other (layertest::layersOf ("TTT"));
    docfiles::TestColourHistory readHistory;
    rebuildStackFromProject (contents, other.manager, &other.callback, contents.originalImage, &readHistory);

    ASSERT_EQ (other.manager.getNumLayers(), 3);
    auto* photoLayer = dynamic_cast<StaticImageLayer*> (other.manager.getLayer (0));
    ASSERT_NE (photoLayer, nullptr);
    EXPECT_EQ (photoLayer->getPhoto(), contents.originalImage.get());

    const auto layers = stubsOf (other.manager);
    EXPECT_EQ (layers[0]->getClassName(), "Ripify");
    EXPECT_EQ (layers[0]->name, juce::String::fromUTF8 ("Sheet \xe2\x80\x93 \xc3\xbc"));
    EXPECT_EQ (layers[0]->value, 7);
    EXPECT_EQ (layers[1]->getClassName(), "TapeEffect");
    EXPECT_EQ (layers[1]->value, 3);
    EXPECT_EQ (other.manager.getSelectedLayer(), layers[1]);
    EXPECT_EQ (readHistory.colours, history.colours);

    // Written again, the same bytes.
    SxPropertySet first, second;
    ASSERT_TRUE (makeProjectSet (document.stack.manager, fields, first));
    ASSERT_TRUE (makeProjectSet (other.manager, fields, second));
    EXPECT_EQ (ver2Of (first), ver2Of (second));
}

TEST_F (ProjectFileTest, MissingOptionalKeysReadAsTheirDefaults)
{
    SxPropertySet set;
    ASSERT_TRUE (original->saveToPropertySet (set, "ORIG_IMAGE", false));
    setPropertyString (set, "doc_HeightDPI", "1e999999999999");
    const auto bytes = ver2Of (set);

    ProjectContents contents;
    ASSERT_EQ (readProjectData (bytes.getData(), bytes.getSize(), contents), DocumentFileStatus::ok);
    EXPECT_EQ (contents.resolutionX, 72.0);
    EXPECT_EQ (contents.resolutionY, 72.0);
    EXPECT_FALSE (contents.backgroundImage);

    layertest::Stack other (layertest::layersOf ("PP"));
    rebuildStackFromProject (contents, other.manager, &other.callback, contents.originalImage, nullptr);
    EXPECT_EQ (other.manager.getNumLayers(), 1);
}

// A project whose full-size render could not finish in the memory free is
// refused whole, with its own sentence.
TEST_F (ProjectFileTest, AProjectTooLargeToRenderInTheFreeMemoryIsRefusedWhole)
{
    SxPropertySet set;
    ASSERT_TRUE (original->saveToPropertySet (set, "ORIG_IMAGE", false));
    const auto bytes = ver2Of (set);
    struct Restore
    {
        ~Restore() { setAvailableMemoryForTesting (-1); }
    } restore;

    const auto needed = documentMemoryNeeded (original->width, original->height, 0);
    ProjectContents contents;
    setAvailableMemoryForTesting (needed - 1);
    EXPECT_EQ (readProjectData (bytes.getData(), bytes.getSize(), contents), DocumentFileStatus::tooLargeToRender);
    EXPECT_FALSE (contents.originalImage);
    EXPECT_EQ (failureMessage (DocumentFileStatus::tooLargeToRender, juce::File ("/tmp/big.qrp")),
               "\"big.qrp\" is too large to render in the memory this computer has free. Nothing was changed.");
    // With the reader's reason the message says "too large" once, with the figures.
    const auto message = failureMessage (DocumentFileStatus::tooLargeToRender, juce::File ("/tmp/big.qrp"), contents.problem);
    EXPECT_TRUE (message.startsWith ("\"big.qrp\" cannot be opened: the document is too large to render in the memory available (")) << message;
    EXPECT_EQ (message.indexOf ("too large"), message.lastIndexOf ("too large")) << message;
    EXPECT_TRUE (message.endsWith ("MB are free). Nothing was changed.")) << message;

    setAvailableMemoryForTesting (needed);
    EXPECT_EQ (readProjectData (bytes.getData(), bytes.getSize(), contents), DocumentFileStatus::ok);
    EXPECT_TRUE (contents.originalImage);
}

TEST_F (ProjectFileTest, OldFormReadsItsXmlAndImageBlock)
{
    SxPropertySet stackSet;
    document.stack.manager.writeToPropertySet (stackSet, LayerSaveOptions::text());
    const auto bytes = oldFormOf (stackSet, original.get());

    ProjectContents contents;
    ASSERT_EQ (readProjectData (bytes.getData(), bytes.getSize(), contents), DocumentFileStatus::ok);
    EXPECT_TRUE (contents.oldForm);
    EXPECT_EQ (contents.resolutionX, 72.0);
    ASSERT_TRUE (contents.originalImage);
    EXPECT_TRUE (samePicture (*contents.originalImage, *original));
    EXPECT_EQ (contents.set.getValue ("ClassName2"), "TapeEffect");
}

TEST_F (ProjectFileTest, DamagedProjectsAreRefusedWhole)
{
    SxPropertySet good;
    ASSERT_TRUE (makeProjectSet (document.stack.manager, fields, good));
    const auto goodBytes = ver2Of (good);
    ASSERT_TRUE (good.containsKey ("EffectDictionary1"));
    const auto settings = good.getValue ("EffectDictionary1");
    const auto cutShort = settings.substring (0, settings.length() - 12);

    auto without = [&good] (const char* key)
    {
        SxPropertySet copy (good);
        copy.removeValue (key);
        return ver2Of (copy);
    };
    auto with = [&good] (const char* key, const char* value)
    {
        SxPropertySet copy (good);
        setPropertyString (copy, key, value);
        return ver2Of (copy);
    };

    SxPropertySet stackSet;
    document.stack.manager.writeToPropertySet (stackSet, LayerSaveOptions::text());
    SxPropertySet badStack (stackSet);
    setPropertyInt (badStack, "LayerCount", 5);

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        DocumentFileStatus status;
    };
    const Case cases[] = {
        { "empty file", {}, DocumentFileStatus::damaged },
        { "tag only", juce::MemoryBlock ("VER2", 4), DocumentFileStatus::damaged },
        { "stream cut short", juce::MemoryBlock (goodBytes.getData(), goodBytes.getSize() - 3), DocumentFileStatus::damaged },
        { "no original photo", without ("ORIG_IMAGE_data"), DocumentFileStatus::noPhoto },
        { "damaged original photo", with ("ORIG_IMAGE_data", "12.abc"), DocumentFileStatus::damaged },
        { "damaged background photo", with ("BACKGROUND_IMAGE_data", "5.ABCDEFG"), DocumentFileStatus::damaged },
        { "more layers than entries", with ("LayerCount", "9"), DocumentFileStatus::damaged },
        // Such a layer would open as a default paper sheet, without a word.
        { "a layer's settings cut short", with ("EffectDictionary1", cutShort.toRawUTF8()), DocumentFileStatus::damaged },
        { "a layer's settings missing", without ("EffectDictionary1"), DocumentFileStatus::damaged },
        { "old form without the end of its text", oldFormOf (stackSet, original.get(), false), DocumentFileStatus::damaged },
        { "old form whose text is not XML", juce::MemoryBlock ("\1\0\0\0<plist><dict>", 18), DocumentFileStatus::damaged },
        { "old form without its photo", oldFormOf (stackSet, nullptr), DocumentFileStatus::damaged },
        { "old form with more layers than entries", oldFormOf (badStack, original.get()), DocumentFileStatus::damaged },
    };

    for (const auto& c : cases)
    {
        ProjectContents contents;
        contents.set.setValue ("stale", 1);
        EXPECT_EQ (readProjectData (c.bytes.getData(), c.bytes.getSize(), contents), c.status) << c.what;
        EXPECT_EQ (contents.set.getAllProperties().size(), 0) << c.what;
        EXPECT_FALSE (contents.originalImage) << c.what;
        // Every damaged project says what is wrong with it.
        if (c.status == DocumentFileStatus::damaged)
            EXPECT_TRUE (contents.problem.isNotEmpty()) << c.what;
    }

    ProjectContents contents;
    EXPECT_EQ (readProjectFile (temp.getChildFile ("missing.qrp"), contents), DocumentFileStatus::cannotOpen);
}

TEST_F (ProjectFileTest, APictureOfferedAsAProjectIsSaidToBeNoProject)
{
    // A photo chosen in the project's open dialog: not a damaged project,
    // but no project, and the notice says which kind of picture it is.
    const auto written = temp.getChildFile ("photo.jpg");
    ASSERT_EQ (writePictureFile (*original, written, 72.0f, 72.0f, {}), SxSaveResult::saved);
    juce::MemoryBlock jpeg;
    ASSERT_TRUE (written.loadFileAsData (jpeg));
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        const char* kind;
    };
    const Case cases[] = {
        { "b.jpg", jpeg, "a JPEG picture" },
        { "b.png", juce::MemoryBlock ("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "a PNG picture" },
        { "b.gif", juce::MemoryBlock ("GIF89a\1\0\1\0", 10), "a GIF picture" },
        { "b.tif", juce::MemoryBlock ("MM\0*\0\0\0\x08", 8), "a TIFF picture" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = temp.getChildFile (c.name);
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        ProjectContents contents;
        EXPECT_EQ (readProjectFile (file, contents), DocumentFileStatus::notAProject);
        EXPECT_EQ (contents.problem, juce::String ("it is ") + c.kind);
        EXPECT_FALSE (contents.originalImage);
        EXPECT_EQ (failureMessage (DocumentFileStatus::notAProject, file, contents.problem),
                   "\"" + juce::String (c.name) + "\" is not a project (it is " + c.kind + "). Nothing was changed.");
    }
}

TEST_F (ProjectFileTest, TheReasonOfARefusalIsToldWithTheLimitsAndFigures)
{
    // A FIFO under a project's name is refused at once.
    const auto fifo = temp.getChildFile ("waiting.qrp");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    ProjectContents contents;
    EXPECT_EQ (readProjectFile (fifo, contents), DocumentFileStatus::cannotOpen);
    EXPECT_EQ (contents.problem, "not a regular file (a FIFO)");
    EXPECT_EQ (failureMessage (DocumentFileStatus::cannotOpen, fifo, contents.problem),
               "\"waiting.qrp\" could not be opened (not a regular file (a FIFO)).");

    // Counts past what any real document holds are refused with the limit.
    SxPropertySet many;
    setPropertyInt (many, "LayerCount", maxStoredLayers + 1);
    for (int i = 0; i < maxStoredLayers + 2; ++i)
        setPropertyInt (many, "pad" + juce::String (i), i);
    juce::String reason;
    EXPECT_FALSE (hasConsistentLayerCount (many, 1, &reason));
    EXPECT_EQ (reason, "it has 4097 layers; at most 4096 are read");

    SxPropertySet paths, layer;
    setPropertyInt (layer, "totalMaskCount", maxStoredPathsPerLayer + 1);
    setPropertyInt (paths, "LayerCount", 1);
    setPropertyString (paths, "ClassName1", "Ripify");
    ASSERT_TRUE (layer.storeAsXmlValue (paths, "EffectDictionary1"));
    EXPECT_FALSE (hasConsistentLayerCount (paths, 1, &reason));
    EXPECT_EQ (reason, "layer 1 has 1048577 paths; at most 1048576 are read");
}

// The memory a document needs (its full-size render and every layer's
// pictures at the preview's size) is weighed against what is free before
// its photo is unpacked: a 16384 x 16384 photo is refused on its header.
TEST_F (ProjectFileTest, ADocumentTooLargeForTheMemoryIsRefusedBeforeItsPhotoIsUnpacked)
{
    struct Restore
    {
        ~Restore() { setAvailableMemoryForTesting (-1); }
    } restore;
    setAvailableMemoryForTesting ((juce::int64) 1 << 30);

    // The header of a 16384-square photo, then a megabyte of noise that
    // would not unpack into it.
    juce::MemoryBlock payload;
    {
        juce::MemoryOutputStream raw;
        const unsigned char header[] = { 0, 0x00, 0x40, 0x00, 0x40 };
        raw.write (header, sizeof (header));
        juce::Random random (7);
        for (int i = 0; i < (1 << 20) + (1 << 16); ++i)
            raw.writeByte ((char) random.nextInt (256));
        ASSERT_TRUE (sxZlibCompress (raw.getData(), raw.getDataSize(), 1, payload));
    }
    SxPropertySet set;
    setPropertyString (set, "ORIG_IMAGE_data", sxEncodeBase64Text (payload.getData(), payload.getSize()));
    const auto huge = ver2Of (set);
    ProjectContents contents;
    const auto before = sxFailedPictureAllocations();
    EXPECT_EQ (readProjectData (huge.getData(), huge.getSize(), contents), DocumentFileStatus::tooLargeToRender);
    const auto megabytes = [] (juce::int64 bytes) { return juce::String ((bytes + (1 << 20) - 1) >> 20); };
    EXPECT_TRUE (contents.problem.startsWith ("the document is too large to render in the memory available (16384 x 16384 "
                                              "pixels and 0 layers need about "
                                              + megabytes (documentMemoryNeeded (16384, 16384, 0)) + " MB; 1024 MB are free)"))
        << contents.problem;
    EXPECT_EQ (sxFailedPictureAllocations(), before);

    // A small photo under two thousand layers: the layers' pictures count,
    // at the size of the preview the photo is scaled up to (1101 x 821).
    SxPropertySet layers;
    ASSERT_TRUE (original->saveToPropertySet (layers, "ORIG_IMAGE", false));
    setPropertyInt (layers, "LayerCount", 2000);
    for (int i = 1; i <= 2000; ++i)
    {
        setPropertyString (layers, "ClassName" + juce::String (i), "Ripify");
        setPropertyString (layers, "EffectDictionary" + juce::String (i), "<plist><dict/></plist>");
    }
    setAvailableMemoryForTesting (50 << 20);
    const auto bytes = ver2Of (layers);
    EXPECT_EQ (readProjectData (bytes.getData(), bytes.getSize(), contents), DocumentFileStatus::tooLargeToRender);
    EXPECT_EQ (contents.problem, "the document is too large to render in the memory available (64 x 48 pixels and "
                                 "2000 layers need about "
                                     + megabytes (documentMemoryNeeded (64, 48, 2000)) + " MB; 50 MB are free)");
    EXPECT_FALSE (contents.originalImage);

    setAvailableMemoryForTesting ((juce::int64) 1 << 40);
    EXPECT_EQ (readProjectData (bytes.getData(), bytes.getSize(), contents), DocumentFileStatus::ok);
}

// A photo past the size any stored picture may have is too large, whatever
// the memory: it is not called damaged.
TEST_F (ProjectFileTest, APhotoPastTheStoredSizeLimitIsTooLargeNotDamaged)
{
    struct Restore
    {
        ~Restore() { setAvailableMemoryForTesting (-1); }
    } restore;
    setAvailableMemoryForTesting ((juce::int64) 1 << 40);

    // The header of a 20000 x 20000 photo (400 million pixels), then a
    // little data.
    juce::MemoryBlock payload;
    const unsigned char header[] = { 0, 0x20, 0x4e, 0x20, 0x4e, 1, 2, 3 };
    ASSERT_TRUE (sxZlibCompress (header, sizeof (header), 9, payload));
    SxPropertySet set;
    setPropertyString (set, "ORIG_IMAGE_data", sxEncodeBase64Text (payload.getData(), payload.getSize()));
    const auto bytes = ver2Of (set);

    ProjectContents contents;
    EXPECT_EQ (readProjectData (bytes.getData(), bytes.getSize(), contents), DocumentFileStatus::tooLargeToRender);
    EXPECT_EQ (failureMessage (DocumentFileStatus::tooLargeToRender, juce::File ("/tmp/huge.qrp"), contents.problem),
               "\"huge.qrp\" cannot be opened: its photo is too large (20000 x 20000 pixels; at most 268435456 pixels). "
               "Nothing was changed.");
}

// A thousand paper layers over a 5 x 4 photo: the preview the photo is
// fitted into is 1101 x 826 however small the photo, and each layer works
// at that size, some 29 MB each. Counted at the photo's own size they
// looked like 640 bytes each, and the project opened to run out of memory
// in its first render. In a child whose address space ends 2 GB past what
// it maps, the project is refused at its open with the figures, and the
// open stays small.
TEST_F (ProjectFileTest, ThousandLayersOverATinyPhotoAreRefusedUnderAnAddressSpaceLimit)
{
    constexpr int layerCount = 1024;
    SxPropertySet set;
    ASSERT_TRUE (layertest::makePhoto (5, 4)->saveToPropertySet (set, "ORIG_IMAGE", false));
    setPropertyInt (set, "LayerCount", layerCount);
    const juce::String settings = "<plist><dict><key>note</key><string>" + juce::String::repeatedString ("x", 960)
                                  + "</string></dict></plist>";
    for (int i = 1; i <= layerCount; ++i)
    {
        setPropertyString (set, "ClassName" + juce::String (i), "Ripify");
        setPropertyString (set, "EffectDictionary" + juce::String (i), settings);
    }
    const auto file = temp.getChildFile ("tiny-photo-1024-layers.qrp");
    {
        const auto bytes = ver2Of (set);
        ASSERT_GT (bytes.getSize(), (size_t) 1000000);
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    }

    int answer[2];
    ASSERT_EQ (pipe (answer), 0);
    const pid_t child = fork();
    ASSERT_GE (child, 0);
    if (child == 0)
    {
        close (answer[0]);
        setAvailableMemoryForTesting (-1);
        long pages = 0;
        if (auto* statm = std::fopen ("/proc/self/statm", "r"))
        {
            if (std::fscanf (statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose (statm);
        }
        const rlim_t limit = (rlim_t) pages * (rlim_t) sysconf (_SC_PAGESIZE) + ((rlim_t) 2 << 30);
        const rlimit space { limit, limit };
        const long residentBefore = lumetra::test::processStatusKilobytes ("VmRSS:");
        const auto start = std::chrono::steady_clock::now();
        int status = -1;
        if (setrlimit (RLIMIT_AS, &space) == 0)
        {
            ProjectContents contents;
            status = (int) readProjectFile (file, contents);
            if (! contents.problem.startsWith ("the document is too large to render in the memory available (5 x 4 pixels and 1024 layers"))
                std::fprintf (stderr, "%s\n", contents.problem.toRawUTF8());
        }
        const long milliseconds = (long) std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - start).count();
        const long figures[] = { status, residentBefore, lumetra::test::processStatusKilobytes ("VmHWM:"), milliseconds };
        const bool sent = ::write (answer[1], figures, sizeof (figures)) == (ssize_t) sizeof (figures);
        _exit (sent ? 0 : 1);
    }
    close (answer[1]);
    long figures[4] = { -1, -1, -1, -1 };
    const bool received = ::read (answer[0], figures, sizeof (figures)) == (ssize_t) sizeof (figures);
    close (answer[0]);
    int ended = 0;
    ASSERT_EQ (waitpid (child, &ended, 0), child);
    ASSERT_TRUE (WIFEXITED (ended)) << "ended by signal " << (WIFSIGNALED (ended) ? WTERMSIG (ended) : 0);
    ASSERT_TRUE (received);

    EXPECT_EQ (figures[0], (long) DocumentFileStatus::tooLargeToRender);
    // The peak of what the child kept resident, less what it shared with
    // this process at its start, is the open's.
    const long openedKilobytes = figures[2] - figures[1];
    EXPECT_LT (openedKilobytes, 100 * 1024);
    RecordProperty ("open_peak_kb", (int) openedKilobytes);
    RecordProperty ("process_peak_kb", (int) figures[2]);
    RecordProperty ("open_ms", (int) figures[3]);
}

namespace
{
// In a child process whose address space ends `room` past what it maps
// before its first document (as at the program's start under a limit,
// where it notes what it holds without a document), holding a document of
// a `heldWidth` x `heldHeight` photo when one is given, the project file
// read, told the held document's estimate or not: the status.
int readUnderALimit (const juce::File& file, juce::int64 room, int heldWidth, int heldHeight, bool toldTheEstimate)
{
    int answer[2];
    if (pipe (answer) != 0)
        return -1;
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0)
    {
        close (answer[0]);
        setAvailableMemoryForTesting (-1);
        forgetMemoryWithoutDocument();
        // The 32 MB the program keeps aside for its window come out of the
        // room, as they do under a limit the program starts with.
        const auto mapped = (rlim_t) lumetra::test::processStatusKilobytes ("VmSize:") * 1024;
        const rlim_t limit = mapped + (rlim_t) room + ((rlim_t) 32 << 20);
        const rlimit space { limit, limit };
        int status = -1;
        if (setrlimit (RLIMIT_AS, &space) == 0)
        {
            noteMemoryWithoutDocument();
            Document held;
            juce::int64 heldEstimate = 0;
            if (heldWidth > 0 && held.startFromPhoto (layertest::makePhoto (heldWidth, heldHeight), 1100, 1100))
                heldEstimate = describeDocumentMemory (held).needed();
            ProjectContents contents;
            status = (int) readProjectFile (file, contents, toldTheEstimate ? heldEstimate : 0);
        }
        const bool sent = ::write (answer[1], &status, sizeof (status)) == (ssize_t) sizeof (status);
        _exit (sent ? 0 : 1);
    }
    close (answer[1]);
    int status = -1;
    const bool received = ::read (answer[0], &status, sizeof (status)) == (ssize_t) sizeof (status);
    close (answer[0]);
    int ended = 0;
    waitpid (child, &ended, 0);
    return received && WIFEXITED (ended) ? status : -1;
}
} // namespace

// A project opened in place of the document the program holds may have the
// memory that document holds, and what the read itself holds (the file's
// bytes, the settings read from them and the working copies, some 30 MB for
// this photo of noise) goes once the document is made: the project of a
// document that fits in the room is opened under a limit, in a new start
// and in place of a document; one that does not fit is refused even so.
// Before, a project was weighed as if the read and the document it replaces
// took nothing back: a project saved at the fullest point of the room did
// not reopen, in a new start of the program nor in the same window.
TEST_F (ProjectFileTest, AProjectMayHaveTheMemoryOfTheDocumentItReplacesAndOfItsOwnRead)
{
    constexpr int width = 1800, height = 1200;
    auto noise = sxMakeRef<SxImageRgbaBytes> (width, height);
    juce::Random random (11);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            noise->setPixel ((juce::uint32) random.nextInt() | 0xff000000u, x, y);
    SxPropertySet set;
    ASSERT_TRUE (noise->saveToPropertySet (set, "ORIG_IMAGE", false));
    noise.reset();
    const auto file = temp.getChildFile ("noise.qrp");
    {
        const auto bytes = ver2Of (set);
        ASSERT_GT (bytes.getSize(), (size_t) 8 << 20);
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    }
    const auto needed = documentMemoryNeeded (width, height, 0);
    const auto fits = needed + ((juce::int64) 4 << 20), short_ = needed - ((juce::int64) 8 << 20);
    const auto ok = (int) DocumentFileStatus::ok, tooLarge = (int) DocumentFileStatus::tooLargeToRender;

    const struct
    {
        const char* label;
        juce::int64 room;
        int heldWidth, heldHeight;
        bool toldTheEstimate;
        int status;
    } cases[] = {
        { "a new start", fits, 0, 0, false, ok },
        // A document of a 3000 x 2000 photo: 24 MB of pixels and as much
        // again for its base.
        { "in place of a document", fits, 3000, 2000, true, ok },
        { "in place of a document the read is not told of", fits, 3000, 2000, false, tooLarge },
        { "too large for the room", short_, 3000, 2000, true, tooLarge },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        EXPECT_EQ (readUnderALimit (file, c.room, c.heldWidth, c.heldHeight, c.toldTheEstimate), c.status);
    }
}

// A layer of a class this version does not know is named, so that the user
// can be told; the stack keeps it.
TEST_F (ProjectFileTest, LayersOfAnUnknownKindAreNamedForTheUser)
{
    SxPropertySet set;
    ASSERT_TRUE (makeProjectSet (document.stack.manager, fields, set));
    setPropertyString (set, "ClassName1", "FutureLayer");
    const auto bytes = ver2Of (set);
    ProjectContents contents;
    ASSERT_EQ (readProjectData (bytes.getData(), bytes.getSize(), contents), DocumentFileStatus::ok);
    EXPECT_EQ (contents.unknownLayerClasses, juce::StringArray ("FutureLayer"));
    EXPECT_EQ (unknownLayersNotice (juce::File ("/tmp/scene.qrp"), 1, contents.unknownLayerClasses),
               "\"scene.qrp\" has a layer of a kind this version cannot show (FutureLayer). It is kept as it was and "
               "saved back with the document, but shows nothing.");
}

TEST_F (ProjectFileTest, FailedWriteLeavesThePreviousFile)
{
    const auto file = temp.getChildFile ("scene.qrp");
    file.replaceWithText ("previous project");

    // No photo: nothing is written.
    ProjectFields noPhoto = fields;
    noPhoto.originalImage = nullptr;
    EXPECT_EQ (writeProjectFile (file, document.stack.manager, noPhoto), DocumentFileStatus::noPhoto);

    // A photo too large for the packed form.
    auto huge = sxMakeRef<SxImageRgbaBytes> (40000, 1);
    ProjectFields tooLarge = fields;
    tooLarge.originalImage = huge.get();
    EXPECT_EQ (writeProjectFile (file, document.stack.manager, tooLarge), DocumentFileStatus::cannotWrite);
    EXPECT_EQ (file.loadFileAsString(), "previous project");

    // The target is a folder.
    const auto folder = temp.getChildFile ("folder.qrp");
    folder.createDirectory();
    EXPECT_EQ (writeProjectFile (folder, document.stack.manager, fields), DocumentFileStatus::cannotWrite);
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (temp.getFolder().findChildFiles (juce::File::findFiles, false, ".*").size(), 0);

    // Missing folders are created.
    const auto nested = temp.getChildFile ("a/b/scene.qrp");
    EXPECT_EQ (writeProjectFile (nested, document.stack.manager, fields), DocumentFileStatus::ok);
    EXPECT_TRUE (nested.existsAsFile());
}

TEST (ProjectExtensions, ChosenFilesAndRecognisedNames)
{
    struct Chosen
    {
        const char* chosen;
        const char* written;
    };
    const Chosen chosen[] = {
        { "/docs/scene.png", "/docs/scene.qrp" },
        { "/docs/scene", "/docs/scene.qrp" },
        { "/docs/scene.QRP", "/docs/scene.qrp" },
        { "/docs/scene.qrp", "/docs/scene.qrp" },
        { "/docs/scene.qhp", "/docs/scene.qrp" },
        { "/docs/my.scene.png", "/docs/my.scene.qrp" },
    };
    for (const auto& c : chosen)
        EXPECT_EQ (projectFileForChosenFile (juce::File (c.chosen)).getFullPathName(), c.written) << c.chosen;
    EXPECT_EQ (projectFileForChosenFile (juce::File()), juce::File());

    struct Name
    {
        const char* path;
        bool savesInPlace; // isProjectPath: exact extension
        bool recognised;   // isProjectFileName: either extension, any case
    };
    const Name names[] = {
        { "/docs/scene.qrp", true, true },
        { "/docs/scene.QRP", false, true },
        { "/docs/scene.qhp", false, true },
        { "/docs/scene.QhP", false, true },
        { "/docs/scene.jpg", false, false },
        { "/docs/sceneqrp", false, false },
        { "", false, false },
    };
    for (const auto& n : names)
    {
        EXPECT_EQ (isProjectPath (n.path), n.savesInPlace) << n.path;
        EXPECT_EQ (isProjectFileName (n.path), n.recognised) << n.path;
    }
}
