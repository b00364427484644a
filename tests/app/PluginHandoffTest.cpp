// The program's side of the plug-in hand-off: the request files it checks and
// reads, the shared golden files, and the write-back with its signal last.
#include "app/handoff/PluginHandoff.h"

#include "core/images/SxPixelHelpers.h"
#include "core/properties/SxPropertySet.h"
#include "core/support/SxRenderMemory.h"
#include "platform/SpecialFolders.h"
#include "plugin/filter/LumetraFilter.h"
#include "plugin/shared/HandoffFiles.h"
#include "tests/support/OutsideBytesCases.h"
#include "tests/support/TestSupport.h"
#include "tests/app/HandoffGoldens.h"
#include "tools/pluginhost/GoldenCases.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace lumetra::app;
namespace handoff = lumetra::handoff;
using lumetra::pluginhost::GoldenCase;

namespace
{
using lumetra::test::handoffGolden;

// The program's pixel for the golden picture's pixel `i`, from the conversion
// table (independently of the shared code).
SxPixel expectedPixel (const lumetra::pluginhost::HostImage& image, size_t i)
{
    auto sample = [&] (int plane) -> uint32_t
    {
        const size_t at = i * (size_t) image.planes + (size_t) plane;
        if (image.sampleBytes() == 1)
            return image.samples[at];
        return (uint32_t) image.samples[2 * at] | ((uint32_t) image.samples[2 * at + 1] << 8);
    };
    auto scale16 = [] (uint32_t v) { return (uint8_t) std::min (255, (int) ((float) v * (1.0f / 32768.0f) * 255.0f)); };
    auto grey16 = [] (uint32_t v) { return (uint8_t) std::min<uint32_t> (255, v / 128); };

    switch (image.imageMode)
    {
        case 1: return { (uint8_t) (image.planes == 2 ? sample (1) : 255), (uint8_t) sample (0), (uint8_t) sample (0), (uint8_t) sample (0) };
        case 3: return { (uint8_t) (image.planes == 4 ? sample (3) : 255), (uint8_t) sample (0), (uint8_t) sample (1), (uint8_t) sample (2) };
        case 10: return { image.planes == 2 ? grey16 (sample (1)) : (uint8_t) 255, grey16 (sample (0)), grey16 (sample (0)), grey16 (sample (0)) };
        default: return { image.planes == 4 ? scale16 (sample (3)) : (uint8_t) 255, scale16 (sample (0)), scale16 (sample (1)), scale16 (sample (2)) };
    }
}

class ProgramHandoffTest : public ::testing::Test
{
protected:
    void SetUp() override { paths = getHandoffPathsIn (folder.getFolder()); }

    void writeRequest (const juce::MemoryBlock& bytes, bool withFlag = true)
    {
        ASSERT_TRUE (paths.image.replaceWithData (bytes.getData(), bytes.getSize()));
        if (withFlag)
        {
            ASSERT_TRUE (paths.flag.replaceWithData ("\x20\0\0\0", 4));
        }
    }

    juce::MemoryBlock goldenRequest (const GoldenCase& c = { 3, 3, false })
    {
        juce::MemoryBlock bytes;
        EXPECT_TRUE (handoffGolden (c, ".request").loadFileAsData (bytes));
        return bytes;
    }

    lumetra::test::TemporaryFolder folder;
    HandoffPaths paths;
};

juce::String plist (const juce::String& effect)
{
    SxPropertySet settings;
    settings.setValue ("EffectName", effect);
    return makeActionText (settings);
}
} // namespace

TEST_F (ProgramHandoffTest, GoldenRequestsReadIntoThePictureAndResultsWriteByteForByte)
{
    for (const auto& c : lumetra::pluginhost::goldenCases())
    {
        SCOPED_TRACE (c.name());
        const auto image = lumetra::pluginhost::makeGoldenImage (c);
        writeRequest (goldenRequest (c));

        HostRequest request;
        ASSERT_EQ (readHostRequest (paths, request), HandoffStatus::ok);
        EXPECT_FALSE (paths.image.exists());
        EXPECT_EQ (request.actionLength, 0);
        ASSERT_EQ (request.width(), image.width);
        ASSERT_EQ (request.height(), image.height);

        for (size_t i = 0; i < (size_t) (image.width * image.height); ++i)
            EXPECT_EQ (request.original->data[i], expectedPixel (image, i)) << "pixel " << i;

        // The mask: selected inside the selection's own rectangle, nothing outside.
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
            {
                uint8_t expected = 0;
                if (c.selection)
                {
                    const auto& s = image.selection;
                    const bool inside = x >= s.left && x < s.right && y >= s.top && y < s.bottom;
                    expected = inside ? (uint8_t) (255 - image.selectionMask[(size_t) ((y - s.top) * (s.right - s.left) + x - s.left)]) : 255;
                }
                EXPECT_EQ (request.hostMask->data[y * image.width + x], expected) << x << "," << y;
            }

        SxImageRgbaBytes render (request.original.get());
        for (int64_t i = 0; i < render.getPixelCount(); ++i)
        {
            render.data[i].r = (uint8_t) (255 - render.data[i].r);
            render.data[i].g = (uint8_t) (255 - render.data[i].g);
            render.data[i].b = (uint8_t) (255 - render.data[i].b);
        }

        ASSERT_EQ (writeHostResult (paths, "Lumetra", plist ("Invert"), request, render), HandoffStatus::ok);

        juce::MemoryBlock written, expected;
        paths.image.loadFileAsData (written);
        handoffGolden (c, ".result").loadFileAsData (expected);
        EXPECT_TRUE (written == expected);

        juce::MemoryBlock signal;
        paths.data.loadFileAsData (signal);
        EXPECT_TRUE (signal == juce::MemoryBlock ("\x20\0\0\0", 4));
    }
}

TEST_F (ProgramHandoffTest, MissingOrDamagedRequestFilesEndTheProgramWith174)
{
    RequestHead head;
    EXPECT_EQ (checkRequestFiles (paths, head), HandoffStatus::missingRequest);

    writeRequest (goldenRequest(), false);
    EXPECT_EQ (checkRequestFiles (paths, head), HandoffStatus::missingRequest); // no flag

    paths.flag.replaceWithData ("\x20\0\0\0", 4);
    ASSERT_EQ (checkRequestFiles (paths, head), HandoffStatus::ok);
    EXPECT_EQ (head.name, "Lumetra");
    EXPECT_EQ (head.actionLength, 0);

    paths.image.deleteFile();
    EXPECT_EQ (checkRequestFiles (paths, head), HandoffStatus::missingRequest); // no image

    // A name block that claims more than the file holds.
    writeRequest (juce::MemoryBlock ("\xff\xff\xff\x7fLumetra", 11));
    EXPECT_EQ (checkRequestFiles (paths, head), HandoffStatus::damagedRequest);

    for (auto status : { HandoffStatus::missingRequest, HandoffStatus::damagedRequest })
        EXPECT_EQ (exitCodeFor (status), 174);
    EXPECT_EQ (exitCodeFor (HandoffStatus::cancelled), 175);
    EXPECT_EQ (exitCodeFor (HandoffStatus::ok), 0);
}

TEST_F (ProgramHandoffTest, DamagedRequestIsRefusedAndLeftAlone)
{
    auto bytes = goldenRequest();
    bytes.setSize (bytes.getSize() - 1);
    writeRequest (bytes);

    HostRequest request;
    EXPECT_EQ (readHostRequest (paths, request), HandoffStatus::damagedRequest);
    EXPECT_TRUE (paths.image.exists());
    EXPECT_EQ (request.original.get(), nullptr);
}

TEST_F (ProgramHandoffTest, WriteBackReplacesAStaleSignalAndLeavesNoTemporaryFiles)
{
    writeRequest (goldenRequest());
    HostRequest request;
    ASSERT_EQ (readHostRequest (paths, request), HandoffStatus::ok);
    paths.data.replaceWithText ("old signal");

    ASSERT_EQ (writeHostResult (paths, "Lumetra", plist ("Invert"), request, *request.original), HandoffStatus::ok);
    EXPECT_EQ (paths.data.getSize(), 4);
    EXPECT_EQ (folder.getFolder().getNumberOfChildFiles (juce::File::findFiles, "*"), 3); // flag, image, signal
}

TEST_F (ProgramHandoffTest, FailedWriteBackWritesNoSignal)
{
    writeRequest (goldenRequest());
    HostRequest request;
    ASSERT_EQ (readHostRequest (paths, request), HandoffStatus::ok);

    // A render of another size, a settings text that is not a plist document,
    // and a result file that cannot be written.
    SxImageRgbaBytes wrongSize (request.width() + 1, request.height());
    EXPECT_EQ (writeHostResult (paths, "Lumetra", plist ("Invert"), request, wrongSize), HandoffStatus::writeFailed);
    EXPECT_EQ (writeHostResult (paths, "Lumetra", "<actionData/>", request, *request.original), HandoffStatus::writeFailed);
    ASSERT_TRUE (paths.image.createDirectory());
    EXPECT_EQ (writeHostResult (paths, "Lumetra", plist ("Invert"), request, *request.original), HandoffStatus::writeFailed);
    EXPECT_FALSE (paths.data.exists());
    EXPECT_EQ (exitCodeFor (HandoffStatus::writeFailed), 0);
}

TEST_F (ProgramHandoffTest, SettingsTextIsAPlistDocumentCountedInUtf8Bytes)
{
    const auto text = plist ("Invert");
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_FALSE (text.containsChar ('\r'));
    EXPECT_EQ (handoff::checkActionText (text.toStdString()), "");

    writeRequest (goldenRequest());
    HostRequest request;
    ASSERT_EQ (readHostRequest (paths, request), HandoffStatus::ok);

    const auto accented = juce::String::fromUTF8 ("<plist><dict><key>EffectName</key><string>Caf\xC3\xA9</string></dict></plist>");
    ASSERT_EQ (writeHostResult (paths, "Lumetra", accented, request, *request.original), HandoffStatus::ok);

    juce::MemoryBlock written;
    paths.image.loadFileAsData (written);
    const auto* bytes = (const uint8_t*) written.getData();
    const int32_t blockLength = bytes[12] | (bytes[13] << 8) | (bytes[14] << 16) | (bytes[15] << 24);
    EXPECT_EQ (blockLength, (int32_t) accented.getNumBytesAsUTF8() + 1);
    EXPECT_EQ (blockLength, accented.length() + 2); // the two bytes of the accented letter

    handoff::FileSource source (paths.image.getFullPathName().toStdString());
    handoff::HandoffResult result;
    ASSERT_TRUE (handoff::readResult (source, handoff::pixelBlockBytes (request.header), result));
    EXPECT_EQ (juce::String::fromUTF8 (result.actionText.c_str()), accented);
}

TEST_F (ProgramHandoffTest, ReplaySettingsMustBeAPlistDocument)
{
    EXPECT_EQ (readReplaySettings (paths), nullptr);

    paths.action.replaceWithText ("<actionData><dict/></actionData>");
    EXPECT_EQ (readReplaySettings (paths), nullptr);

    paths.action.replaceWithText ("not xml at all");
    EXPECT_EQ (readReplaySettings (paths), nullptr);

    paths.action.replaceWithText (handoff::toActionFileText (plist ("Invert").toStdString()));
    auto xml = readReplaySettings (paths);
    ASSERT_NE (xml, nullptr);
    SxPropertySet settings;
    ASSERT_TRUE (settings.restoreFromXml (*xml));
    EXPECT_EQ (settings.getValue ("EffectName"), "Invert");
}

TEST (ProgramHandoffPaths, AgreeWithThePlugins)
{
    lumetra::test::TemporaryHome home;
    const auto program = getHandoffPaths();
    const auto plugin = lumetra::plugin::buildPluginPaths();
    EXPECT_EQ (program.image.getFullPathName().toStdString(), plugin.image);
    EXPECT_EQ (program.flag.getFullPathName().toStdString(), plugin.flag);
    EXPECT_EQ (program.data.getFullPathName().toStdString(), plugin.data);
    EXPECT_EQ (program.action.getFullPathName().toStdString(), plugin.action);

    // Without an override the plug-in starts the program from the program folder.
    ::unsetenv ("LUMETRA_PLUGIN_PROGRAM");
    const auto installed = lumetra::platform::getSpecialFolder (lumetra::platform::SpecialFolder::programFiles)
                               .getChildFile ("Quorlan Software").getChildFile ("Lumetra");
    EXPECT_EQ (lumetra::plugin::buildPluginPaths().program, installed.getFullPathName().toStdString());
}

TEST (ProgramHandoffConversion, FlatteningMatchesTheProgramsCompositing)
{
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; c += 3)
        {
            SxPixel black (255, 0, 0, 0);
            compositePixelOver (black, SxPixel::makeWord ((uint8_t) a, (uint8_t) c, (uint8_t) (255 - c), 7));

            uint8_t fa = (uint8_t) a, fr = (uint8_t) c, fg = (uint8_t) (255 - c), fb = 7;
            handoff::flattenOverBlack (fa, fr, fg, fb);
            ASSERT_EQ (SxPixel (fa, fr, fg, fb), black) << a << " " << c;
        }
}

TEST (ProgramHandoffCancel, TerminationEndsTheProcessWith175)
{
    const pid_t child = fork();
    ASSERT_GE (child, 0);

    if (child == 0)
    {
        installCancelHandler();
        ::raise (SIGTERM);
        ::_exit (0);
    }

    int status = 0;
    ASSERT_EQ (waitpid (child, &status, 0), child);
    ASSERT_TRUE (WIFEXITED (status));
    EXPECT_EQ (WEXITSTATUS (status), 175);
}

// A request whose name is not well-formed UTF-8 (lone continuation bytes,
// a lead byte cut short, bytes FF) once made the framework's conversion
// write past the end of the name's text. The name reads with each
// ill-formed part replaced and nothing else lost.
TEST_F (ProgramHandoffTest, IllFormedNameReadsWithReplacements)
{
    juce::MemoryBlock bytes;
    ASSERT_TRUE (lumetra::test::testDataFolder().getChildFile ("damaged/handoff-name-ill-formed-utf8.request").loadFileAsData (bytes));

    const juce::String r = juce::CharPointer_UTF8 ("\xef\xbf\xbd");
    const juce::String x32 = juce::String::repeatedString ("x", 32);
    const auto expected = "Lum`" + r + r + "\x15" + r + " T+\t6" + r + "@sK(V" + r + juce::String::repeatedString (r, 6)
                        + x32.dropLastCharacters (1) + juce::String::repeatedString (r, 8) + x32 + juce::String::repeatedString (r, 16);

    writeRequest (bytes);
    RequestHead head;
    ASSERT_EQ (checkRequestFiles (paths, head), HandoffStatus::ok);
    EXPECT_EQ (head.name, expected);
    EXPECT_EQ (head.name.getNumBytesAsUTF8(), std::strlen (head.name.toRawUTF8()));

    HostRequest request;
    const auto status = decodeHostRequest (bytes.getData(), bytes.getSize(), request);
    EXPECT_EQ (status, HandoffStatus::ok);
    EXPECT_EQ (request.name, expected);
}

// Every ill-formed pattern of the shared table as the request's name: the
// name reads repaired, and the rest of the request as from the golden file.
TEST_F (ProgramHandoffTest, IllFormedNamesOfTheSharedTableReadRepaired)
{
    const auto golden = goldenRequest();
    int32_t oldLength = 0;
    std::memcpy (&oldLength, golden.getData(), 4);
    HostRequest plain;
    ASSERT_EQ (decodeHostRequest (golden.getData(), golden.getSize(), plain), HandoffStatus::ok);

    for (const auto& c : lumetra::test::illFormedTextCases())
    {
        SCOPED_TRACE (c.what);
        const auto name = lumetra::test::rawText (c);
        const auto length = (int32_t) name.size() + 1;
        juce::MemoryOutputStream request;
        request.write (&length, 4);
        request.write (name.data(), name.size() + 1);
        request.write (static_cast<const char*> (golden.getData()) + 4 + oldLength, golden.getSize() - 4 - (size_t) oldLength);

        HostRequest read;
        ASSERT_EQ (decodeHostRequest (request.getData(), request.getDataSize(), read), HandoffStatus::ok);
        EXPECT_TRUE (lumetra::test::isRepairedFrom (read.name, c)) << read.name;
        EXPECT_EQ (read.width(), plain.width());
        EXPECT_EQ (read.height(), plain.height());
        EXPECT_EQ (read.inData, plain.inData);
    }
}

namespace
{
// A request of a plain RGB picture of the given size, as the plug-in writes it.
juce::MemoryBlock rgbRequest (int width, int height)
{
    handoff::HandoffRequest request;
    request.name = "Lumetra";
    request.header.inHiPlane = 2;
    request.header.inRight = width;
    request.header.inBottom = height;
    request.header.imageMode = handoff::modeRgb8;
    request.header.inRowBytes = width * 3 + 1;
    request.pixels.resize ((size_t) request.header.inRowBytes * (size_t) height);
    for (size_t i = 0; i < request.pixels.size(); ++i)
        request.pixels[i] = (uint8_t) (i * 7 + 3);
    handoff::MemorySink sink;
    EXPECT_TRUE (handoff::writeRequest (sink, request));
    return juce::MemoryBlock (sink.bytes.data(), sink.bytes.size());
}

struct ForcedMemory
{
    explicit ForcedMemory (juce::int64 bytes) { setAvailableMemoryForTesting (bytes); }
    ~ForcedMemory() { setAvailableMemoryForTesting (-1); }
};
} // namespace

// The host's picture is weighed from the request's header, before its
// pixels are read, as a photo file is from its own: the full-size render of
// its size and what the hand-off keeps beside the document (the host's
// pixel block, the selection at the picture's size). Refused, nothing is
// read, the request stays for the plug-in to clear, and the words are a
// photo file's.
TEST_F (ProgramHandoffTest, HostPictureTooLargeForTheMemoryIsRefusedFromItsHeaderInAPhotoFilesWords)
{
    constexpr int width = 300, height = 200;
    writeRequest (rgbRequest (width, height));
    handoff::FilterExchangeHeader header;
    header.inHiPlane = 2;
    header.inRight = width;
    header.inBottom = height;
    header.imageMode = handoff::modeRgb8;
    header.inRowBytes = width * 3 + 1;
    EXPECT_EQ (handoffHeldBytes (header), (juce::int64) (width * 3 + 1) * height + width * height);
    const auto needed = fullRenderMemoryNeeded (width, height) + handoffHeldBytes (header);
    constexpr juce::int64 megabyte = 1 << 20;

    for (const auto available : { needed - 1, fullRenderMemoryNeeded (width, height) })
    {
        ForcedMemory forced (available);
        HostRequest request;
        juce::String problem;
        EXPECT_EQ (readHostRequest (paths, request, &problem), HandoffStatus::tooLarge);
        EXPECT_EQ (problem, "the picture is too large to render in the memory available (300 x 200 pixels need about "
                                + juce::String ((needed + megabyte - 1) / megabyte) + " MB; "
                                + juce::String (available / megabyte) + " MB are free)");
        EXPECT_EQ (problem, hostPictureMemoryProblem (header));
        EXPECT_EQ (request.original, nullptr);
        EXPECT_TRUE (request.inData.empty());
        EXPECT_TRUE (paths.image.existsAsFile()) << "the request is left for the plug-in";
        EXPECT_EQ (exitCodeFor (HandoffStatus::tooLarge), 0) << "the run ends as one that applied nothing";
    }

    ForcedMemory enough (needed);
    HostRequest request;
    juce::String problem;
    ASSERT_EQ (readHostRequest (paths, request, &problem), HandoffStatus::ok);
    EXPECT_TRUE (problem.isEmpty());
    ASSERT_NE (request.original, nullptr);
    EXPECT_EQ (request.original->width, width);
}

// The hand-back converts the render a row at a time straight into the file:
// beside the render and the host's pixel block it holds a row, not the
// result block and a copy of the file's bytes (a 36 MB picture's hand-back
// once took 72 MB more and ended the program when they were not there). In
// a child whose address space ends 16 MB past what it holds, the result is
// written whole and reads back as the host's layout of the render.
TEST_F (ProgramHandoffTest, HandBackHoldsARowOfItsOwnNotACopyOfTheResult)
{
    constexpr int width = 4000, height = 3000;
    writeRequest (rgbRequest (width, height));
    HostRequest request;
    ASSERT_EQ (readHostRequest (paths, request), HandoffStatus::ok);
    auto render = request.original->clone();
    for (int64_t i = 0; i < render->getPixelCount(); ++i)
        render->data[i] = SxPixel ((uint8_t) (i % 251), (uint8_t) (i % 13), (uint8_t) (i % 7), 200);
    const auto expected = convertRenderToHostLayout (request, *render);

    const pid_t child = fork();
    ASSERT_GE (child, 0);
    if (child == 0)
    {
        const auto mapped = (rlim_t) lumetra::test::processStatusKilobytes ("VmSize:") * 1024;
        const rlimit limit { mapped + ((rlim_t) 16 << 20), mapped + ((rlim_t) 16 << 20) };
        if (setrlimit (RLIMIT_AS, &limit) != 0)
            ::_exit (3);
        const auto status = writeHostResult (paths, "Lumetra", plist ("Invert"), request, *render);
        ::_exit (status == HandoffStatus::ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ (waitpid (child, &status, 0), child);
    ASSERT_TRUE (WIFEXITED (status)) << "the hand-back ended the child by signal " << WTERMSIG (status);
    ASSERT_EQ (WEXITSTATUS (status), 0);

    handoff::FileSource source (paths.image.getFullPathName().toStdString());
    handoff::HandoffResult result;
    ASSERT_TRUE (handoff::readResult (source, handoff::pixelBlockBytes (request.header), result));
    EXPECT_TRUE (result.pixels == expected);
    EXPECT_EQ (paths.data.getSize(), 4);
}
