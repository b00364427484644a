// The hand-off format both sides share: header checks, block lengths, the
// readers on damaged bytes, and the sample conversions of every mode.
#include "plugin/shared/HandoffFormat.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace lumetra::handoff;

namespace
{
// Builds a header without a mask for a picture at the origin. Planes count inclusively from 0, so
// 3 planes give inHiPlane = 2. `padding` is added to each row: 4 RGB pixels of 3 bytes with
// padding 1 give inRowBytes = 13.
FilterExchangeHeader header (int32_t mode, int32_t planes, int32_t width, int32_t height, int32_t padding = 0)
{
    FilterExchangeHeader h;
    h.inLoPlane = 0;
    h.inHiPlane = planes - 1;
    h.inRight = width;
    h.inBottom = height;
    h.imageMode = mode;
    h.inRowBytes = width * storedBytesPerPixel (mode, planes) + padding;
    return h;
}

// A 4 x 2 RGB picture with one padding byte a row. The optional mask covers columns 1 and 2 of
// both rows, as its right and bottom edges are exclusive.
HandoffRequest smallRequest (bool withMask)
{
    HandoffRequest r;
    r.name = "Lumetra";
    r.header = header (modeRgb8, 3, 4, 2, 1);
    r.pixels.resize ((size_t) pixelBlockBytes (r.header));
    for (size_t i = 0; i < r.pixels.size(); ++i)
        r.pixels[i] = (uint8_t) (i * 7);

    if (withMask)
    {
        r.header.haveMask = 1;
        r.header.maskLeft = 1;
        r.header.maskTop = 0;
        r.header.maskRight = 3;
        r.header.maskBottom = 2;
        r.header.maskRowBytes = 3;
        // Each row is two mask bytes and one padding byte, the 9, so the block is 3 x 2 = 6 bytes
        // long.
        r.mask = { 255, 0, 9, 128, 255, 9 };
    }

    return r;
}

// Uses EXPECT because a fatal assertion returns without a value and so cannot stand in a function
// that returns one.
std::vector<uint8_t> bytesOf (const HandoffRequest& r)
{
    MemorySink sink;
    EXPECT_TRUE (writeRequest (sink, r));
    return sink.bytes;
}

// Overwrites four bytes with v, lowest byte first. The cast to unsigned gives negative values
// their two's complement bytes: -4 becomes FC FF FF FF. The caller must keep at + 3 inside the
// vector.
void put32 (std::vector<uint8_t>& bytes, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + (size_t) i] = (uint8_t) ((uint32_t) v >> (8 * i));
}

// The byte offset of header field `index` in an interactive request named "Lumetra".
size_t fieldOffset (int index) { return 4 + 8 + 4 + (size_t) index * 4; }
} // namespace

// checkHeader answers with an empty text for a header it accepts and with something else for one
// it refuses. Each case spoils a fresh copy of an accepted 10 x 10 RGB header, so no change
// carries over to the next.
TEST (HandoffHeader, RefusesFieldsOutsideTheirRanges)
{
    struct Case
    {
        const char* what;
        void (*change) (FilterExchangeHeader&);
    };

    // Edges are limited as well as widths: 39990 to 40000 is only 10 wide but lies too far out.
    // Row bytes of 29 are one short of 10 x 3, and a mask 4 wide cannot have rows of 3 bytes.
    const Case cases[] = {
        { "zero width", [] (FilterExchangeHeader& h) { h.inRight = h.inLeft; } },
        { "negative height", [] (FilterExchangeHeader& h) { h.inBottom = -1; } },
        { "width 32768", [] (FilterExchangeHeader& h) { h.inLeft = -1; h.inRight = 32767; } },
        { "edge beyond 16 bits", [] (FilterExchangeHeader& h) { h.inRight = 40000; h.inLeft = 39990; } },
        { "unknown mode", [] (FilterExchangeHeader& h) { h.imageMode = 2; } },
        { "no planes", [] (FilterExchangeHeader& h) { h.inHiPlane = h.inLoPlane - 1; } },
        { "five planes", [] (FilterExchangeHeader& h) { h.inHiPlane = 4; } },
        { "negative first plane", [] (FilterExchangeHeader& h) { h.inLoPlane = -1; } },
        { "row bytes short of a row", [] (FilterExchangeHeader& h) { h.inRowBytes = h.width() * 3 - 1; } },
        { "pixel block beyond 32 bits", [] (FilterExchangeHeader& h) { h.inRowBytes = 0x7fffffff; } },
        { "mask flag 2", [] (FilterExchangeHeader& h) { h.haveMask = 2; } },
        { "empty mask", [] (FilterExchangeHeader& h) { h.haveMask = 1; h.maskRight = h.maskLeft; h.maskBottom = 1; h.maskRowBytes = 1; } },
        { "mask row bytes short", [] (FilterExchangeHeader& h) { h.haveMask = 1; h.maskRight = 4; h.maskBottom = 2; h.maskRowBytes = 3; } },
    };

    EXPECT_EQ (checkHeader (header (modeRgb8, 3, 10, 10)), "");
    EXPECT_EQ (checkHeader (header (modeRgb8, 3, 32767, 1)), "");

    for (const auto& c : cases)
    {
        auto h = header (modeRgb8, 3, 10, 10);
        c.change (h);
        EXPECT_NE (checkHeader (h), "") << c.what;
    }

    // Without a mask its fields are whatever the host left there.
    auto h = header (modeGrey8, 1, 3, 3);
    h.maskRowBytes = -5;
    h.maskRight = -3;
    EXPECT_EQ (checkHeader (h), "");
}

TEST (HandoffRequestFile, RoundTripsAndStartsWithTheNameAndAnEmptySettingsBlock)
{
    for (bool withMask : { false, true })
    {
        const auto request = smallRequest (withMask);
        const auto bytes = bytesOf (request);

        // "Lumetra" with its NUL, then A = 0, then the header.
        ASSERT_GE (bytes.size(), 16u);
        // Four length bytes (8 = seven letters and the NUL), eight name bytes, then four zero
        // bytes: a request without settings stores length 0 and no NUL for them. A string
        // comparison would stop at the first NUL, hence memcmp with a count.
        EXPECT_EQ (std::memcmp (bytes.data(), "\x08\0\0\0Lumetra\0\0\0\0\0", 16), 0);

        MemorySource source (bytes.data(), bytes.size());
        HandoffRequest read;
        std::string error;
        ASSERT_TRUE (readRequest (source, read, &error)) << error;
        EXPECT_EQ (read.name, "Lumetra");
        EXPECT_EQ (read.actionText, "");
        EXPECT_EQ (read.header, request.header);
        EXPECT_EQ (read.pixels, request.pixels);
        EXPECT_EQ (read.mask, request.mask);
    }
}

TEST (HandoffRequestFile, ReplayCarriesTheSettingsWithTheirNul)
{
    auto request = smallRequest (false);
    request.actionText = "<plist/>";
    const auto bytes = bytesOf (request);
    // Offset 12 is past the name's length and its 8 bytes. What follows is 4 length bytes, 8
    // characters and the NUL, 13 in all; the stored length 9 includes the NUL.
    EXPECT_EQ (std::memcmp (bytes.data() + 12, "\x09\0\0\0<plist/>\0", 13), 0);

    MemorySource source (bytes.data(), bytes.size());
    HandoffRequest read;
    ASSERT_TRUE (readRequest (source, read));
    EXPECT_EQ (read.actionText, "<plist/>");
    EXPECT_EQ (read.actionBlockLength, 9);
}

TEST (HandoffRequestFile, EveryCutShortFileIsRefused)
{
    const auto bytes = bytesOf (smallRequest (true));

    for (size_t n = 0; n < bytes.size(); ++n)
    {
        MemorySource source (bytes.data(), n);
        HandoffRequest read;
        EXPECT_FALSE (readRequest (source, read)) << n;
    }

    // One byte too many is refused too: the reader must end exactly where the file does.
    auto longer = bytes;
    longer.push_back (0);
    MemorySource source (longer.data(), longer.size());
    HandoffRequest read;
    EXPECT_FALSE (readRequest (source, read));
}

TEST (HandoffRequestFile, LengthsThatDisagreeWithTheHeaderAreRefused)
{
    const auto good = bytesOf (smallRequest (true));
    // Fields count from 0, so index 14 lies just past the last one: 16 + 14 x 4 = 72, where the
    // pixel block's length is stored. The mask's length comes after that number and the pixels.
    const size_t pixelLength = fieldOffset (14);
    const size_t maskLength = pixelLength + 4 + (size_t) pixelBlockBytes (smallRequest (true).header);

    struct Case
    {
        const char* what;
        size_t at;
        int32_t value;
    };

    // Offset 0 holds the name's length and 12 the settings' length. The mask block has 6 bytes, so
    // 4 x 2 = 8 does not match, and 11 row bytes cannot hold 4 pixels of 3 bytes.
    const Case cases[] = {
        { "huge name", 0, 0x7fffffff },
        { "negative name", 0, -1 },
        { "settings beyond the file", 12, 1000000 },
        { "negative settings", 12, -4 },
        { "pixel block one short", pixelLength, (int32_t) pixelBlockBytes (smallRequest (true).header) - 1 },
        { "mask block of the whole picture", maskLength, 4 * 2 },
        { "row bytes below a row", fieldOffset (7), 11 },
        { "mode 4", fieldOffset (6), 4 },
        { "mask flag 7", fieldOffset (8), 7 },
    };

    for (const auto& c : cases)
    {
        auto bytes = good;
        put32 (bytes, c.at, c.value);
        MemorySource source (bytes.data(), bytes.size());
        HandoffRequest read;
        EXPECT_FALSE (readRequest (source, read)) << c.what;
    }
}

TEST (HandoffRequestFile, WriterRefusesWhatReadersWouldRefuse)
{
    auto shortPixels = smallRequest (false);
    shortPixels.pixels.pop_back();
    auto stray = smallRequest (false);
    stray.mask = { 1 };
    auto badHeader = smallRequest (false);
    badHeader.header.imageMode = 7;
    auto nulName = smallRequest (false);
    // The explicit count of 8 keeps the text after the NUL; from the literal alone the name would
    // be just "Lu".
    nulName.name = std::string ("Lu\0metra", 8);

    for (const auto* r : { &shortPixels, &stray, &badHeader, &nulName })
    {
        MemorySink sink;
        EXPECT_FALSE (writeRequest (sink, *r));
        // A refused request must leave nothing in the sink, so the writer has to check everything
        // before its first byte.
        EXPECT_TRUE (sink.bytes.empty());
    }
}

// A result carries no picture header, so its reader cannot tell the right pixel length by itself
// and takes it from the caller. Six bytes are written here; 5, 7 and 0 are refused.
TEST (HandoffResultFile, ReadsOnlyAResultOfTheRequestsLength)
{
    HandoffResult result;
    result.name = "Lumetra";
    result.actionText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist><dict/></plist>\n";
    result.pixels = { 1, 2, 3, 4, 5, 6 };

    MemorySink sink;
    ASSERT_TRUE (writeResult (sink, result));

    HandoffResult read;
    MemorySource good (sink.bytes.data(), sink.bytes.size());
    ASSERT_TRUE (readResult (good, 6, read));
    EXPECT_EQ (read.actionText, result.actionText);
    EXPECT_EQ (read.pixels, result.pixels);

    for (int64_t expected : { 5, 7, 0 })
    {
        MemorySource source (sink.bytes.data(), sink.bytes.size());
        EXPECT_FALSE (readResult (source, expected, read)) << expected;
    }

    for (size_t n = 0; n < sink.bytes.size(); ++n)
    {
        MemorySource source (sink.bytes.data(), n);
        EXPECT_FALSE (readResult (source, 6, read)) << n;
    }
}

// The root element must be named exactly plist and be closed. An XML declaration, a byte order
// mark, a comment and CR LF line ends are accepted around it.
TEST (HandoffResultFile, SettingsTextMustBeAPlistDocument)
{
    const std::pair<const char*, bool> cases[] = {
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<plist>\r\n  <dict/>\r\n</plist>\r\n", true },
        { "<plist/>", true },
        { "\xEF\xBB\xBF<!-- settings --><plist><dict><key>EffectName</key><string>Caf\xC3\xA9</string></dict></plist>", true },
        { "<actionData><dict/></actionData>", false },
        { "<plistx></plistx>", false },
        { "<plist><dict/>", false },
        { "", false },
        { "plain text", false },
    };

    for (auto [text, sound] : cases)
        EXPECT_EQ (checkActionText (text).empty(), sound) << text;

    // The block length counts the UTF-8 bytes, not the characters.
    HandoffResult result;
    result.name = "Lumetra";
    result.actionText = "<plist>\xC3\xA9</plist>"; // 17 bytes, 16 characters
    MemorySink sink;
    ASSERT_TRUE (writeResult (sink, result));
    // Byte 12 is the low byte of the settings length, after 4 + 8 bytes for the name: 17 bytes of
    // text and the NUL make 18. Counting characters would give 17.
    EXPECT_EQ (sink.bytes[12], 18);
}

TEST (HandoffResultFile, ReaderRefusesSettingsTheWriterWouldNotWrite)
{
    // Written by hand: the writer itself refuses these texts.
    auto resultBytes = [] (const std::string& settings)
    {
        std::vector<uint8_t> bytes;
        auto int32 = [&] (uint32_t v)
        {
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back ((uint8_t) (v >> shift));
        };
        // The length counts the NUL, so an empty text becomes length 1 and a lone NUL, unlike the
        // length 0 of a request without settings.
        auto text = [&] (const std::string& t)
        {
            int32 ((uint32_t) t.size() + 1);
            bytes.insert (bytes.end(), t.begin(), t.end());
            bytes.push_back (0);
        };
        text ("Lumetra");
        text (settings);
        // This pixel length matches the 2 passed to readResult, so the settings alone decide the
        // outcome.
        int32 (2);
        bytes.push_back (7);
        bytes.push_back (9);
        return bytes;
    };

    const std::pair<std::string, bool> cases[] = {
        { "<plist><dict/></plist>", true },
        { "", false },
        { "EffectName Paper", false },
        { "<actionData><dict/></actionData>", false },
        { "<plist><dict>", false },
    };

    for (const auto& [settings, sound] : cases)
    {
        const auto bytes = resultBytes (settings);
        MemorySource source (bytes.data(), bytes.size());
        HandoffResult read;
        std::string error;
        EXPECT_EQ (readResult (source, 2, read, &error), sound) << settings;
        EXPECT_EQ (error.empty(), sound) << settings;
    }
}

TEST (HandoffActionFile, LineFeedsBecomeCarriageReturnAndLineFeed)
{
    EXPECT_EQ (toActionFileText ("<plist>\n<dict/>\n</plist>"), "<plist>\r\n<dict/>\r\n</plist>");
    EXPECT_EQ (toActionFileText (""), "");
}

//==============================================================================
namespace
{
// One host pixel followed in both directions. `render` is given separately from `argb`, so that
// writing back is tested on its own; both hold alpha, red, green and blue in that order.
struct PixelCase
{
    int32_t mode;
    int32_t planes;
    std::vector<uint8_t> host;     // one pixel in the host's layout
    std::vector<uint8_t> argb;     // as the program's pixel
    std::vector<uint8_t> written;  // the program's pixel `render` written back
    std::vector<uint8_t> render;
};

// Lays out 16-bit samples low byte first, as in the host's block: 16319 = 0x3FBF becomes BF 3F.
std::vector<uint8_t> le16 (std::initializer_list<uint16_t> values)
{
    std::vector<uint8_t> out;
    for (auto v : values)
    {
        out.push_back ((uint8_t) v);
        out.push_back ((uint8_t) (v >> 8));
    }
    return out;
}
} // namespace

TEST (HandoffConversion, EveryModeAndPlaneCount)
{
    // The two 16-bit scalings differ: grey 16384 / 128 = 128, but an RGB sample gives 16384 /
    // 32768 x 255 = 127.5, cut to 127. Going back, 127 / 255 x 32768 = 16319.7 is stored as 16319.
    // With one or three 8-bit planes alpha has no place of its own, so alpha 0 gives black
    // whatever the colours.
    const PixelCase cases[] = {
        // grey 8: alpha 255; written back flattened over black.
        { 1, 1, { 200 }, { 255, 200, 200, 200 }, { 60 }, { 255, 30, 60, 90 } },
        { 1, 1, { 7 }, { 255, 7, 7, 7 }, { 0 }, { 0, 255, 255, 255 } },
        // grey 8 with alpha: alpha kept both ways, grey not flattened.
        { 1, 2, { 90, 17 }, { 17, 90, 90, 90 }, { 60, 0 }, { 0, 30, 60, 90 } },
        // RGB 8.
        { 3, 3, { 1, 2, 3 }, { 255, 1, 2, 3 }, { 0, 0, 0 }, { 0, 10, 20, 30 } },
        { 3, 4, { 1, 2, 3, 4 }, { 4, 1, 2, 3 }, { 10, 20, 30, 0 }, { 0, 10, 20, 30 } },
        // grey 16: v / 128 at most 255; 8-bit levels come back at full scale.
        { 10, 1, le16 ({ 32768 }), { 255, 255, 255, 255 }, le16 ({ 32768 }), { 255, 255, 255, 255 } },
        { 10, 1, le16 ({ 128 }), { 255, 1, 1, 1 }, le16 ({ 0 }), { 255, 0, 0, 0 } },
        { 10, 1, le16 ({ 127 }), { 255, 0, 0, 0 }, le16 ({ 128 }), { 255, 1, 1, 1 } },
        // grey 16 with alpha: two samples a pixel, the alpha kept.
        { 10, 2, le16 ({ 16384, 32768 }), { 255, 128, 128, 128 }, le16 ({ 16448, 0 }), { 0, 128, 128, 128 } },
        // RGB 16: v / 32768 x 255 truncated, c / 255 x 32768 truncated, not flattened.
        { 11, 3, le16 ({ 32768, 16384, 0 }), { 255, 255, 127, 0 }, le16 ({ 32768, 16319, 0 }), { 0, 255, 127, 0 } },
        { 11, 4, le16 ({ 0, 0, 0, 16384 }), { 127, 0, 0, 0 }, le16 ({ 0, 128, 32768, 16448 }), { 128, 0, 1, 255 } },
        // Outside the table: transparent black in, the host's bytes back unchanged.
        { 3, 1, { 77 }, { 0, 0, 0, 0 }, { 77 }, { 255, 1, 2, 3 } },
        { 11, 2, le16 ({ 5, 6 }), { 0, 0, 0, 0 }, le16 ({ 5, 6 }), { 255, 1, 2, 3 } },
        { 1, 4, { 1, 2, 3, 4 }, { 0, 0, 0, 0 }, { 1, 2, 3, 4 }, { 255, 9, 9, 9 } },
    };

    for (const auto& c : cases)
    {
        // One pixel in a row with two bytes of padding, which must come back as they were.
        auto h = header (c.mode, c.planes, 1, 1, 2);
        auto block = c.host;
        block.push_back (0xAB);
        block.push_back (0xCD);
        // Stops here on a mismatch, since a converter that walks the block by the header's sizes
        // could read past a shorter one.
        ASSERT_EQ ((int64_t) block.size(), pixelBlockBytes (h));

        EXPECT_EQ (hostToArgb (h, block.data()), c.argb) << "mode " << c.mode << " planes " << c.planes;

        auto expected = c.written;
        expected.push_back (0xAB);
        expected.push_back (0xCD);
        // The host's block goes in along with the rendered pixel, because the padding, and pixels
        // of a mode and plane count outside the table, must be carried over from it.
        EXPECT_EQ (argbToHost (h, block.data(), c.render.data()), expected) << "mode " << c.mode << " planes " << c.planes;
    }
}

TEST (HandoffConversion, SixteenBitScalings)
{
    // Grey is divided by 128, so 32768 gives 256 and needs the cap at 255. The RGB scaling reaches
    // 255 exactly at 32768 and needs the cap only above that.
    EXPECT_EQ (grey16ToByte (32768), 255);
    EXPECT_EQ (grey16ToByte (32767), 255);
    EXPECT_EQ (grey16ToByte (65535), 255);
    EXPECT_EQ (sample16ToByte (32768), 255);
    EXPECT_EQ (sample16ToByte (65535), 255);
    EXPECT_EQ (sample16ToByte (16384), 127);
    // Truncating on the way up loses no grey level: 254 becomes 32639, and 32639 / 128 = 254.99 is
    // cut back to 254. Level 255 becomes 32768 and returns through the cap.
    EXPECT_EQ (byteToSample16 (255), 32768);
    EXPECT_EQ (byteToSample16 (0), 0);

    // Every 8-bit grey level survives the grey 16-bit round trip.
    for (int g = 0; g < 256; ++g)
        EXPECT_EQ (grey16ToByte (byteToSample16 ((uint8_t) g)), g);
}

TEST (HandoffConversion, GreySixteenRoundTripKeepsFullScale)
{
    // White and black in a 16-bit grey picture come back exactly.
    auto h = header (modeGrey16, 1, 2, 1);
    const auto block = le16 ({ 32768, 0 });
    const auto argb = hostToArgb (h, block.data());
    EXPECT_EQ (argbToHost (h, block.data(), argb.data()), block);
}

// Works in place on its four arguments: each colour is scaled by alpha / 255, then alpha becomes
// 255. 100 x 128 / 255 is 50.2, stored as 50.
TEST (HandoffConversion, FlatteningOverBlack)
{
    uint8_t a = 128, r = 255, g = 100, b = 0;
    flattenOverBlack (a, r, g, b);
    EXPECT_EQ (a, 255);
    EXPECT_EQ (r, 128);
    EXPECT_EQ (g, 50);
    EXPECT_EQ (b, 0);
}

// The host marks selected pixels with 255, the program with 0, so a value v becomes 255 - v and
// 128 turns into 127. Pixels outside the mask's rectangle become 255, not selected. The result has
// one byte for each picture pixel and no padding.
TEST (HandoffMask, LaidOverItsOwnRectangle)
{
    // A 4 x 3 picture whose selection covers columns 1..2 of rows 1..2.
    auto h = header (modeGrey8, 1, 4, 3);
    h.haveMask = 1;
    h.maskLeft = 1;
    h.maskTop = 1;
    h.maskRight = 3;
    h.maskBottom = 3;
    h.maskRowBytes = 3; // one byte of padding a row
    const std::vector<uint8_t> mask = { 255, 0, 99, 128, 255, 99 };

    const auto programMask = hostMaskToProgramMask (h, mask.data(), mask.size());
    const std::vector<uint8_t> expected = {
        255, 255, 255, 255,
        255, 0, 255, 255,
        255, 127, 0, 255,
    };
    EXPECT_EQ (programMask, expected);

    // No mask: everything selected.
    h.haveMask = 0;
    // With haveMask at 0 the mask may be null. The round brackets matter: they make twelve zeros
    // (4 x 3), while braces would make the two bytes 12 and 0.
    EXPECT_EQ (hostMaskToProgramMask (h, nullptr, 0), std::vector<uint8_t> (12, 0));
}

// The mask is 3 wide from column -1, and its second row lies below the picture. In its first row
// the 1 falls off at the left, while 2 and 3 become 253 and 252 in picture row 1; 4, 5 and 6 are
// dropped. Without clipping, they would land outside the four result bytes.
TEST (HandoffMask, PartlyOutsideThePictureStaysInsideTheBlock)
{
    auto h = header (modeGrey8, 1, 2, 2);
    h.haveMask = 1;
    h.maskLeft = -1;
    h.maskTop = 1;
    h.maskRight = 2;
    h.maskBottom = 3;
    h.maskRowBytes = 3;
    const std::vector<uint8_t> mask = { 1, 2, 3, 4, 5, 6 };
    const std::vector<uint8_t> expected = { 255, 255, 253, 252 };
    EXPECT_EQ (hostMaskToProgramMask (h, mask.data(), mask.size()), expected);
}

// The memory sink fails a write the memory cannot take instead of throwing
// out of the writer (a whole result block in memory once ended the program
// at Apply). In a child whose address space ends 32 MB past what it holds.
TEST (HandoffSinks, AMemorySinkThatCannotGrowFailsItsWrite)
{
    // The sanitizer build ends the process at a failed allocation instead
    // of throwing (a huge allocation is a fault there): the normal build
    // runs this case.
    if (lumetra::test::underSanitizers)
        GTEST_SKIP() << "a failed allocation ends the process under the sanitizers";
    const pid_t child = fork();
    ASSERT_GE (child, 0);
    if (child == 0)
    {
        // Stays 0 when the size cannot be read, which ends the child with code 3 below, so a
        // failed set-up cannot pass for a refused write.
        long pages = 0;
        if (std::FILE* statm = std::fopen ("/proc/self/statm", "r"))
        {
            if (std::fscanf (statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose (statm);
        }
        const auto mapped = (rlim_t) pages * (rlim_t) sysconf (_SC_PAGESIZE);
        const rlimit limit { mapped + ((rlim_t) 32 << 20), mapped + ((rlim_t) 32 << 20) };
        if (pages <= 0 || setrlimit (RLIMIT_AS, &limit) != 0)
            ::_exit (3);
        // 64 writes of 4 MB ask for 256 MB, far beyond the limit, so one has to fail. Code 0 means
        // it did so by returning false, code 1 that all went through. _exit skips the exit
        // handlers and stream buffers inherited from the parent.
        std::vector<uint8_t> chunk ((size_t) 4 << 20, 7);
        MemorySink sink;
        for (int i = 0; i < 64; ++i)
            if (! sink.write (chunk.data(), chunk.size()))
                ::_exit (0);
        ::_exit (1);
    }
    int status = 0;
    ASSERT_EQ (waitpid (child, &status, 0), child);
    ASSERT_TRUE (WIFEXITED (status)) << "the sink ended the child by signal " << WTERMSIG (status);
    EXPECT_EQ (WEXITSTATUS (status), 0);
}

// A result whose pixel block is written by the caller, row by row, is the
// same file as one written from a block in memory; a writer that hands
// over more or fewer bytes than it announced fails the write.
TEST (HandoffSinks, AResultWrittenRowByRowIsTheSameAsFromABlock)
{
    HandoffResult result;
    result.name = "Lumetra";
    result.actionText = "<plist><dict/></plist>";
    result.pixels.resize (30);
    for (size_t i = 0; i < result.pixels.size(); ++i)
        result.pixels[i] = (uint8_t) (i * 11);
    MemorySink whole;
    ASSERT_TRUE (writeResult (whole, result));

    // Makes a writer that hands over `count` bytes in pieces of 10. The count is captured by
    // value, because the returned function outlives this call. The remainder sends offset 30 back
    // to 0, so a count of 40 does not read past the 30 pixels.
    const auto rows = [&] (size_t count) -> std::function<bool (ByteSink&)>
    {
        return [&result, count] (ByteSink& out)
        {
            for (size_t at = 0; at < count; at += 10)
                if (! out.write (result.pixels.data() + at % result.pixels.size(), std::min<size_t> (10, count - at)))
                    return false;
            return true;
        };
    };
    MemorySink streamed;
    ASSERT_TRUE (writeResult (streamed, result.name, result.actionText, 30, rows (30)));
    EXPECT_EQ (streamed.bytes, whole.bytes);

    // 20 is ten bytes short of the announced 30, and 40 is ten bytes over.
    for (size_t count : { (size_t) 20, (size_t) 40 })
    {
        MemorySink sink;
        std::string error;
        EXPECT_FALSE (writeResult (sink, result.name, result.actionText, 30, rows (count), &error)) << count;
        EXPECT_EQ (error, "write failed");
    }
}
