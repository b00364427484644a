// The framework's pictures that a render or a save makes at a size it works
// out, asked for when the memory has run out: the framework then gives a
// picture without pixels and says nothing. Each is the program's own
// out-of-memory case (no picture, one more failed picture allocation), never
// a write through a null pointer. Each case runs in a process of its own
// whose address space ends a few megabytes past what it has mapped.

#include "tests/layers/TextTestSupport.h"
#include "tests/support/TestSupport.h"

#include "core/files/SxImageFormats.h"
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxJucePicture.h"
#include "core/support/SxRenderMemory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

using namespace texttest;

namespace
{
// In a process of its own (the test program started afresh for it, so that
// no thread of this one is missing there): `attempt` once with 8 MB left,
// then with the limit lifted. It says what it found on its standard error
// and ends; `attempt` answers whether what it asked for was made.
[[noreturn]] void tryWithoutMemory (const std::function<void()>& before, const std::function<bool()>& attempt)
{
    // The framework asserts that a picture it is asked about has pixels.
    struct Quiet final : juce::Logger
    {
        void logMessage (const juce::String&) override {}
    } quiet;
    juce::Logger::setCurrentLogger (&quiet);
    before();
    const auto failedBefore = sxFailedPictureAllocations();
    const auto kept = lumetra::test::limitAddressSpace ((size_t) 8 << 20);
    const bool madeShort = attempt();
    setrlimit (RLIMIT_AS, &kept);
    const long failed = (long) (sxFailedPictureAllocations() - failedBefore);
    const bool madeAfter = attempt();
    std::fprintf (stderr, "short: %s, failed allocations: %s, after: %s\n", madeShort ? "made" : "none",
                  failed > 0 ? "counted" : "none", madeAfter ? "made" : "none");
    std::fflush (stderr);
    _exit (0);
}

// A text item over a 4000 x 3000 document, as a box dragged over a photo's
// whole picture leaves it for a full-size render: its letters are drawn
// into a picture of 2^25 pixels (128 MB).
struct CoveringText
{
    CoveringText()
    {
        pinFonts();
        setFixedText (item, "Back Soon", { 2000.0f, 1500.0f }, { 4000.0f, 3000.0f });
        params.scale = 4000.0f / 1024.0f;
        params.fullQuality = true;
    }
    bool masksMade()
    {
        item.renderTextMask (params, false);
        return item.glyphMask != nullptr && ! item.glyphMask->isNull() && item.ripMask != nullptr && ! item.ripMask->isNull();
    }
    SxRipTextItem item;
    LayerRenderParams params;
};
} // namespace

// Each place, with what it asks for: the text's letters (the picture the
// glyphs are drawn into), a one-byte mask handed to the framework, the
// format change a PNG, a JPEG and a raw file's writer makes of a one-byte
// picture, and a picture the helper makes itself.
TEST (PicturesWithoutMemory, AreNeverWrittenThroughAndCountAsOutOfMemory)
{
    if (lumetra::test::underSanitizers)
        GTEST_SKIP() << "the sanitizers' allocator ends the process when the memory runs out";

    CoveringText text;
    std::unique_ptr<SxImageAlphaByte> mask;
    juce::Image letters;

    const struct
    {
        const char* what;
        std::function<void()> before;
        std::function<bool()> attempt;
    } cases[] = {
        { "the letters of a text that covers the document", [] {}, [&text] { return text.masksMade(); } },
        { "a mask handed to the framework",
          [&mask] {
              mask = std::make_unique<SxImageAlphaByte> (3000, 2000);
              std::memset (mask->data, 200, (size_t) mask->width * (size_t) mask->height);
          },
          [&mask] {
              juce::Image image;
              mask->toJuceImage (image);
              return image.isValid();
          } },
        { "a one-byte picture written as PNG",
          [&letters] { letters = juce::Image (juce::Image::SingleChannel, 3000, 2000, true); },
          [&letters] {
              juce::MemoryOutputStream out;
              return SxPngImageFormat().writeImageToStream (letters, out) && out.getDataSize() > 0;
          } },
        { "a one-byte picture written as JPEG",
          [&letters] { letters = juce::Image (juce::Image::SingleChannel, 3000, 2000, true); },
          [&letters] {
              juce::MemoryOutputStream out;
              return SxJpegImageFormat().writeImageToStream (letters, out) && out.getDataSize() > 0;
          } },
        { "a one-byte picture written as a raw file",
          [&letters] { letters = juce::Image (juce::Image::SingleChannel, 3000, 2000, true); },
          [&letters] {
              juce::MemoryOutputStream out;
              return juce::RAWJuceImageFormat().writeImageToStream (letters, out) && out.getDataSize() > 0;
          } },
        { "a picture of a computed size", [] {},
          [] { return sxMakeJucePicture (juce::Image::ARGB, 8000, 6000, true).isValid(); } },
    };
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EXIT (tryWithoutMemory (c.before, c.attempt), ::testing::ExitedWithCode (0),
                     "short: none, failed allocations: counted, after: made");
    }
}
