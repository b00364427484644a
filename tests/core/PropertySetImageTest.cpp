/*
 * Checks the stored forms of pictures and property sets byte by byte: base-64 text, zlib streams,
 * the tagged image block, raw pixel files and property-set files. The small helpers build input in
 * layers: zlibOf compresses a payload, taggedBlock puts a header before it, and readBlock passes
 * the bytes to the image reader. Expected bytes are spelled out, so a change of layout fails here
 * even if writer and reader still agree with each other. Damaged input must give null or false.
 * The raw-file tests share the one product data folder, which their fixture creates before and
 * deletes after each test.
 */
#include "core/support/SxAppServices.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxImageSerialisation.h"
#include "core/properties/SxPropertySet.h"
#include "tests/core/PropertySetTestPictures.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Bytes = std::vector<unsigned char>;
using lumetra::test::makeImage;

Bytes bytesOf (const juce::MemoryBlock& block)
{
    auto* data = static_cast<const unsigned char*> (block.getData());
    return Bytes (data, data + block.getSize());
}

// Holds a picture for the length of a test, whether it came as a counted reference or as a raw
// pointer, which goes through adopt. The arrow does not check for null, so tests assert on the
// image member before they use it.
struct ImageRef
{
    explicit ImageRef (SxRef<SxImageRgbaBytes> p) : image (std::move (p)) {}
    explicit ImageRef (SxImageRgbaBytes* p) : image (SxRef<SxImageRgbaBytes>::adopt (p)) {}
    ImageRef (const ImageRef&) = delete;
    SxImageRgbaBytes* operator->() const { return image.get(); }
    SxRef<SxImageRgbaBytes> image;
};

bool samePixels (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    // The sizes are compared first so that memcmp stays within both buffers. It treats the pixels
    // as one unbroken run of four bytes each, and the casts keep the product out of int range
    // limits.
    return a.width == b.width && a.height == b.height
        && std::memcmp (a.data, b.data, (size_t) a.width * (size_t) a.height * 4) == 0;
}

Bytes zlibOf (const Bytes& payload, int level)
{
    juce::MemoryBlock compressed;
    sxZlibCompress (payload.data(), payload.size(), level, compressed);
    return bytesOf (compressed);
}

// Writes the tag, the length as four bytes with the lowest first, then the stream. The length is
// passed separately so that a test can declare a wrong one: 1000 becomes e8 03 00 00, and -5
// becomes fb ff ff ff.
Bytes taggedBlock (const Bytes& zlib, int declaredLength)
{
    Bytes block { 'I', 'M', 'A', 'G' };
    for (int i = 0; i < 4; ++i)
        block.push_back ((unsigned char) (declaredLength >> (8 * i)));
    block.insert (block.end(), zlib.begin(), zlib.end());
    return block;
}

SxRef<SxImageRgbaBytes> readBlock (const Bytes& bytes)
{
    // The stream reads the caller's bytes in place without a copy, so they have to outlive the
    // read.
    juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
    return SxImageRgbaBytes::createFromStream (in);
}
} // namespace

//==============================================================================
// The framework's base-64 text.

TEST (PropertySetBase64, MatchesTheFrameworkEncodingBothWays)
{
    juce::Random random (3);

    // Six bits go into each character, so consecutive sizes run through the different numbers of
    // leftover bits, the empty block included.
    for (int size = 0; size < 70; ++size)
    {
        juce::MemoryBlock block ((size_t) size);
        for (int i = 0; i < size; ++i)
            block[i] = (char) random.nextInt (256);

        auto ours = sxEncodeBase64Text (block.getData(), block.getSize());
        EXPECT_EQ (ours, block.toBase64Encoding()) << size;

        juce::MemoryBlock decoded;
        ASSERT_TRUE (sxDecodeBase64Text (block.toBase64Encoding(), decoded)) << size;
        EXPECT_EQ (bytesOf (decoded), bytesOf (block));
    }

    EXPECT_EQ (sxEncodeBase64Text ("hello", 5), "5.nUFar8F");
    EXPECT_EQ (sxEncodeBase64Text ("", 0), "0.");
    // Bits are taken lowest first: the low six of ff are 63, written "+", and the remaining two
    // are 3, written "C".
    EXPECT_EQ (sxEncodeBase64Text ("\xff", 1), "1.+C");
}

TEST (PropertySetBase64, RefusesMalformedText)
{
    // The number before the dot is the byte count and must fit the text exactly. Five bytes are 40
    // bits and need seven characters, so six or eight are refused, as are signs, spaces, foreign
    // characters and counts far beyond the text.
    for (auto* text : { "", ".", "5", "nUFar8F", ".nUFar8F", "5.nUFar8", "5.nUFar8FF", "-5.nUFar8F", "+5.nUFar8F",
                        " 5.nUFar8F", "5.nUFa r8F", "5.nUFar8=", "99999999999999999999.A", "4294967295.AB",
                        "5,nUFar8F" })
    {
        juce::MemoryBlock result;
        EXPECT_FALSE (sxDecodeBase64Text (text, result)) << text;
    }
}

//==============================================================================
// zlib helpers.

TEST (PropertySetZlib, DecompressChecksTheWholeStream)
{
    Bytes payload (1000);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = (unsigned char) (i * 7);

    auto zlib = zlibOf (payload, 9);
    juce::MemoryBlock out;

    ASSERT_TRUE (sxZlibDecompress (zlib.data(), zlib.size(), out));
    EXPECT_EQ (bytesOf (out), payload);
    // The optional last argument is the exact size expected, not an upper limit: one byte less or
    // more than 1000 fails.
    EXPECT_TRUE (sxZlibDecompress (zlib.data(), zlib.size(), out, 1000));
    EXPECT_FALSE (sxZlibDecompress (zlib.data(), zlib.size(), out, 999));
    EXPECT_FALSE (sxZlibDecompress (zlib.data(), zlib.size(), out, 1001));

    auto truncated = zlib;
    // A zlib stream ends in a four-byte checksum. Losing its last byte leaves the compressed data
    // whole, yet the stream must still count as incomplete.
    truncated.pop_back();
    EXPECT_FALSE (sxZlibDecompress (truncated.data(), truncated.size(), out));

    auto badChecksum = zlib;
    badChecksum.back() ^= 1;
    EXPECT_FALSE (sxZlibDecompress (badChecksum.data(), badChecksum.size(), out));

    auto trailing = zlib;
    // Bytes after the end of the stream are refused here, whereas the untagged image reader leaves
    // them for whoever reads next.
    trailing.push_back (0);
    EXPECT_FALSE (sxZlibDecompress (trailing.data(), trailing.size(), out));

    // An expected size beyond what deflate can expand to is refused at once.
    EXPECT_FALSE (sxZlibDecompress (zlib.data(), zlib.size(), out, (int64_t) 1 << 40));
}

//==============================================================================
// The "IMAG" block.

TEST (PropertySetImageBlock, WritesTagLengthAndLevelOneStream)
{
    ImageRef image (makeImage (3, 2, 5));
    juce::MemoryOutputStream out;
    ASSERT_TRUE (image->writeToStream (out));

    auto* bytes = static_cast<const unsigned char*> (out.getData());
    ASSERT_GT (out.getDataSize(), 10u);
    EXPECT_EQ (Bytes (bytes, bytes + 4), (Bytes { 0x49, 0x4d, 0x41, 0x47 }));
    auto length = (size_t) juce::ByteOrder::littleEndianInt (bytes + 4);
    // The length field counts the zlib stream alone, without the eight bytes of tag and length.
    EXPECT_EQ (length, out.getDataSize() - 8);
    // 78 01 is the header zlib writes at its fastest levels.
    EXPECT_EQ (bytes[8], 0x78);
    EXPECT_EQ (bytes[9], 0x01);

    juce::MemoryBlock payload;
    ASSERT_TRUE (sxZlibDecompress (bytes + 8, length, payload));
    // The payload starts with a zero byte, then width and height as 16-bit numbers, low byte
    // first: 3, 0 and 2, 0. The pixels follow, 3 x 2 x 4 = 24 bytes.
    Bytes expected { 0, 3, 0, 2, 0 };
    auto* pixels = reinterpret_cast<const unsigned char*> (image->data);
    expected.insert (expected.end(), pixels, pixels + 24);
    EXPECT_EQ (bytesOf (payload), expected);

    ImageRef back (readBlock (Bytes (bytes, bytes + out.getDataSize())));
    ASSERT_NE (back.image, nullptr);
    EXPECT_TRUE (samePixels (*back.image, *image.image));
}

TEST (PropertySetImageBlock, UntaggedStreamReadsAndLeavesWhatFollows)
{
    Bytes payload { 0, 1, 0, 1, 0, 9, 8, 7, 6 };
    auto bytes = zlibOf (payload, 6);
    auto streamLength = bytes.size();
    bytes.push_back ('X');

    juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
    ImageRef image (SxImageRgbaBytes::createFromStream (in));
    ASSERT_NE (image.image, nullptr);
    EXPECT_EQ (image->data[0], SxPixel (9, 8, 7, 6));
    // Without a tag there is no length to go by, so the end comes from the zlib data itself. The
    // position must rest right behind it, on the 'X', even if the reader fetched more input than
    // it used.
    EXPECT_EQ ((size_t) in.getPosition(), streamLength);
}

struct BlockCase
{
    const char* name;
    Bytes bytes;
    // null means no object comes back at all; empty means an object whose isNull() is true;
    // picture means one that has pixels.
    enum { null, empty, picture } result;
};

class PropertySetImageBlockRead : public ::testing::TestWithParam<BlockCase>
{
};

TEST_P (PropertySetImageBlockRead, Result)
{
    ImageRef image (readBlock (GetParam().bytes));

    switch (GetParam().result)
    {
        case BlockCase::null: EXPECT_EQ (image.image, nullptr); break;
        // The assertion has to come first, since the arrow would otherwise go through a null
        // pointer.
        case BlockCase::empty: ASSERT_NE (image.image, nullptr); EXPECT_TRUE (image->isNull()); break;
        case BlockCase::picture: ASSERT_NE (image.image, nullptr); EXPECT_FALSE (image->isNull()); break;
    }
}

namespace
{
const Bytes onePixel { 0, 1, 0, 1, 0, 1, 2, 3, 4 };
// Sizes of 0 x 5 here and 5 x 0 below, with no pixel bytes after them.
const Bytes zeroWidth { 0, 0, 0, 5, 0 };
const Bytes zeroHeight { 0, 5, 0, 0, 0 };

Bytes truncated (Bytes b, size_t n)
{
    // n must not exceed the size of the block, or the unsigned subtraction wraps.
    b.resize (b.size() - n);
    return b;
}
} // namespace

// The same zero-sized payload gives null inside a tagged block but an empty picture as a bare
// stream. CutShort drops three bytes while the declared length still counts them. PixelsMissing
// states 2 x 2, which needs 16 pixel bytes, and brings 4; HugeSizeFewBytes states 32767 x 32767
// and brings one. The names become part of the test names, so they must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P (
    Table, PropertySetImageBlockRead,
    ::testing::Values (
        BlockCase { "Tagged", taggedBlock (zlibOf (onePixel, 1), (int) zlibOf (onePixel, 1).size()), BlockCase::picture },
        BlockCase { "TaggedZeroWidthIsNull", taggedBlock (zlibOf (zeroWidth, 1), (int) zlibOf (zeroWidth, 1).size()), BlockCase::null },
        BlockCase { "TaggedZeroHeightIsNull", taggedBlock (zlibOf (zeroHeight, 1), (int) zlibOf (zeroHeight, 1).size()), BlockCase::null },
        BlockCase { "UntaggedZeroWidthIsEmpty", zlibOf (zeroWidth, 1), BlockCase::empty },
        BlockCase { "UntaggedZeroHeightIsEmpty", zlibOf (zeroHeight, 1), BlockCase::empty },
        BlockCase { "LengthBeyondTheStream", taggedBlock (zlibOf (onePixel, 1), 1000), BlockCase::null },
        BlockCase { "NegativeLength", taggedBlock (zlibOf (onePixel, 1), -5), BlockCase::null },
        BlockCase { "HugeLength", taggedBlock (zlibOf (onePixel, 1), 0x7fffffff), BlockCase::null },
        BlockCase { "CutShort", truncated (taggedBlock (zlibOf (onePixel, 1), (int) zlibOf (onePixel, 1).size()), 3), BlockCase::null },
        BlockCase { "PixelsMissing", zlibOf ({ 0, 2, 0, 2, 0, 1, 2, 3, 4 }, 1), BlockCase::null },
        BlockCase { "HugeSizeFewBytes", zlibOf ({ 0, 0xff, 0x7f, 0xff, 0x7f, 1 }, 1), BlockCase::null },
        BlockCase { "Nothing", {}, BlockCase::null },
        BlockCase { "JustTheTag", { 'I', 'M', 'A', 'G' }, BlockCase::null },
        BlockCase { "Garbage", { 1, 2, 3, 4, 5, 6, 7, 8, 9 }, BlockCase::null }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (PropertySetImageBlock, PicturesOverThePixelLimitAreRefusedBeforeTheyAreAllocated)
{
    // 20000 x 20000 (1.6 GB of pixels) declared by a 2 MB stream: enough
    // input for the compression-ratio check to let it through, so only the
    // pixel limit keeps the reader from asking for the whole size (under the
    // sanitizers, an allocation that large is itself a failure).
    Bytes payload { 0, 0x20, 0x4e, 0x20, 0x4e };
    // Random bytes hardly compress, so the stream stays at about 2 MB. 1.6 GB over 2 MB is a ratio
    // of roughly 763, below the 1032 or so that deflate can reach.
    juce::Random random (7);
    for (int i = 0; i < 2 << 20; ++i)
        payload.push_back ((unsigned char) random.nextInt (256));
    const auto zlib = zlibOf (payload, 1);
    // Guards the premise of the test: a smaller stream could be refused for its ratio, and the
    // pixel limit would go untested.
    ASSERT_GT (zlib.size(), (size_t) (2 << 20) - 1);

    EXPECT_EQ (readBlock (zlib), nullptr);
    EXPECT_EQ (readBlock (taggedBlock (zlib, (int) zlib.size())), nullptr);

    SxPropertySet set;
    // The same stream again by way of a property set, where the data lies under the picture's name
    // with "_data" added.
    set.setValue ("pic_data", sxEncodeBase64Text (zlib.data(), zlib.size()));
    EXPECT_EQ (sxCreateImageFromPropertySet (set, "pic", false), nullptr);
    EXPECT_EQ (sxCreateAlphaImageFromPropertySet (set, "pic", false), nullptr);

    // The raw form states its size outright: over the limit it is refused
    // whatever data follows.
    SxPropertySet raw;
    setPropertyFloat (raw, "pic_width", 16384.0f);
    // One row more than the limit of 16384 x 16384. Both numbers are exact as floats, and "0." is
    // the text of an empty block.
    setPropertyFloat (raw, "pic_height", 16385.0f);
    raw.setValue ("pic_data", "0.");
    EXPECT_EQ (sxCreateImageFromPropertySet (raw, "pic", true), nullptr);
    EXPECT_EQ (sxMaxStoredImagePixels, juce::int64 (16384) * 16384);
}

TEST (PropertySetImageBlock, RefusesPicturesTooLargeForSixteenBits)
{
    // 32768 is one more than a signed 16-bit number can hold.
    ImageRef image (new SxImageRgbaBytes (1, 32768));
    ASSERT_FALSE (image->isNull());
    juce::MemoryOutputStream out;
    EXPECT_FALSE (image->writeToStream (out));
    // The size is checked before the tag goes out, so a refused picture leaves no partial block in
    // the stream.
    EXPECT_EQ (out.getDataSize(), 0u);
}

//==============================================================================
// Raw files in the application-data folder.

class PropertySetRawFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = getSxProductDataFolder();
        // Saving does not create the folder, so it has to exist before a test starts.
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    juce::File folder;
};

TEST_F (PropertySetRawFile, SaveWritesSizesThenPixelsAndLoadReadsThem)
{
    ImageRef image (makeImage (3, 2, 11));
    ASSERT_TRUE (image->saveRawToAppData ("origBeforeEdit.tmp"));

    juce::MemoryBlock file;
    ASSERT_TRUE (folder.getChildFile ("origBeforeEdit.tmp").loadFileAsData (file));
    // Raw files hold only width and height, 16 bits each with the low byte first, and then the
    // plain pixels: no tag, no leading zero byte, no compression.
    Bytes expected { 3, 0, 2, 0 };
    auto* pixels = reinterpret_cast<const unsigned char*> (image->data);
    expected.insert (expected.end(), pixels, pixels + 24);
    EXPECT_EQ (bytesOf (file), expected);

    // Starts at another size, so the load has to replace both the dimensions and the buffer.
    SxImageRgbaBytes back (7, 7);
    ASSERT_TRUE (back.loadRawFromAppData ("origBeforeEdit.tmp", false));
    EXPECT_TRUE (samePixels (back, *image.image));
    EXPECT_TRUE (back.ownsData);
    EXPECT_TRUE (back.swapName.isEmpty());
    EXPECT_TRUE (folder.getChildFile ("origBeforeEdit.tmp").existsAsFile());

    SxImageRgbaBytes again;
    // The second argument asks for the file to be deleted once it has been read; the load above
    // passed false and left it there.
    ASSERT_TRUE (again.loadRawFromAppData ("origBeforeEdit.tmp", true));
    EXPECT_FALSE (folder.getChildFile ("origBeforeEdit.tmp").exists());
}

TEST_F (PropertySetRawFile, MissingOrDamagedFilesGiveFalseAndNoPixels)
{
    struct Case
    {
        const char* name;
        Bytes content;
    };

    // The file size must match the header exactly: 2 x 1 needs 8 pixel bytes and has 4, 1 x 1
    // needs 4 and has 5. The bytes ff ff read as -1, since the sizes are signed.
    const Case cases[] = {
        { "empty", {} },
        { "short header", { 1, 0, 1 } },
        { "zero width", { 0, 0, 1, 0 } },
        { "zero height", { 1, 0, 0, 0 } },
        { "negative", { 0xff, 0xff, 1, 0, 1, 2, 3, 4 } },
        { "pixels missing", { 2, 0, 1, 0, 1, 2, 3, 4 } },
        { "pixels extra", { 1, 0, 1, 0, 1, 2, 3, 4, 5 } },
        { "huge header", { 0xff, 0x7f, 0xff, 0x7f, 1, 2, 3, 4 } },
    };

    for (auto& c : cases)
    {
        auto raw = folder.getChildFile ("raw");
        // appendData adds to what is there, so the file of the previous case has to go first.
        raw.deleteFile();
        ASSERT_TRUE (raw.create());
        ASSERT_TRUE (raw.appendData (c.content.data(), c.content.size()));
        // Begins with pixels of its own, which shows that a failed load drops them instead of
        // keeping the old picture.
        SxImageRgbaBytes image (2, 2);
        EXPECT_FALSE (image.loadRawFromAppData ("raw", true)) << c.name;
        EXPECT_TRUE (image.isNull()) << c.name;
        // Deletion was asked for, but it applies only after a successful load, so a damaged file
        // stays on disk.
        EXPECT_TRUE (folder.getChildFile ("raw").existsAsFile()) << c.name;
    }

    SxImageRgbaBytes image (2, 2);
    EXPECT_FALSE (image.loadRawFromAppData ("missing", false));
    EXPECT_TRUE (image.isNull());
}

TEST_F (PropertySetRawFile, FailedSaveKeepsThePreviousFile)
{
    ImageRef first (makeImage (2, 2, 1));
    ASSERT_TRUE (first->saveRawToAppData ("keep"));
    auto before = folder.getChildFile ("keep").loadFileAsString();

    ImageRef tooTall (new SxImageRgbaBytes (1, 40000));
    EXPECT_FALSE (tooTall->saveRawToAppData ("keep"));
    EXPECT_EQ (folder.getChildFile ("keep").loadFileAsString(), before);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    // Counted without hidden files above and with them here: the refused save may leave neither a
    // visible nor a hidden temporary file beside the old one.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);

    deleteRawImageFromAppData ("keep");
    EXPECT_FALSE (folder.getChildFile ("keep").exists());
}

// Stands outside the fixture because its SetUp would create the folder that must be missing here.
TEST (PropertySetRawFileFolder, SaveIntoAMissingFolderFails)
{
    getSxProductDataFolder().deleteRecursively();
    ImageRef image (makeImage (1, 1, 1));
    EXPECT_FALSE (image->saveRawToAppData ("x"));
    EXPECT_FALSE (getSxProductDataFolder().exists());
}

//==============================================================================
// Property-set files.

class PropertySetFile : public ::testing::Test
{
protected:
    // Must be declared before file, whose initialiser uses it; members are initialised in the
    // order of declaration.
    lumetra::test::TemporaryFolder folder;
    juce::File file = folder.getChildFile ("settings.prop");
};

TEST_F (PropertySetFile, PlainFileIsTagThenStreamForm)
{
    SxPropertySet set;
    set.setValue ("a", "1");
    ASSERT_TRUE (set.saveToFile (file, false));

    juce::MemoryBlock content;
    file.loadFileAsData (content);
    // After the tag comes the number of pairs as four bytes, low byte first, then each key and
    // value closed by a zero byte.
    EXPECT_EQ (bytesOf (content), (Bytes { 'P', 'R', 'O', 'P', 1, 0, 0, 0, 'a', 0, '1', 0 }));
}

TEST_F (PropertySetFile, CompressedFileIsTagThenZlibOfStreamForm)
{
    SxPropertySet set;
    set.setValue ("a", "1");
    set.setValue ("b", "2");
    ASSERT_TRUE (set.saveToFile (file, true));

    juce::MemoryBlock content, form;
    file.loadFileAsData (content);
    ASSERT_GT (content.getSize(), 6u);
    auto bytes = bytesOf (content);
    // 78 da is the zlib header for the highest compression level.
    EXPECT_EQ (Bytes (bytes.begin(), bytes.begin() + 6), (Bytes { 'C', 'P', 'R', 'P', 0x78, 0xda }));
    // Only the four tag bytes are skipped: unlike the image block, this form has no length field,
    // and the stream runs to the end of the file.
    ASSERT_TRUE (sxZlibDecompress (static_cast<char*> (content.getData()) + 4, content.getSize() - 4, form));
    EXPECT_EQ (bytesOf (form), (Bytes { 2, 0, 0, 0, 'a', 0, '1', 0, 'b', 0, '2', 0 }));

    auto loaded = SxPropertySet::loadFromFile (file);
    ASSERT_NE (loaded, nullptr);
    EXPECT_EQ (loaded->getValue ("a"), "1");
    EXPECT_EQ (loaded->getValue ("b"), "2");
}

TEST_F (PropertySetFile, SaveOntoALinkWritesTheLinkedFile)
{
    SxPropertySet first;
    first.setValue ("a", "1");
    ASSERT_TRUE (first.saveToFile (file, false));
    auto link = folder.getChildFile ("linked.prop");
    ASSERT_TRUE (file.createSymbolicLink (link, false));

    SxPropertySet second;
    second.setValue ("a", "2");
    ASSERT_TRUE (second.saveToFile (link, true));

    // Putting a new file in place of the path would turn the link into a plain file and leave the
    // old value in its target. The save has to follow the link, and loading the target shows that
    // it did.
    EXPECT_TRUE (link.isSymbolicLink());
    auto loaded = SxPropertySet::loadFromFile (file);
    ASSERT_NE (loaded, nullptr);
    EXPECT_EQ (loaded->getValue ("a"), "2");
}

TEST_F (PropertySetFile, DamagedFilesGiveNull)
{
    SxPropertySet set;
    set.setValue ("key", "value");
    ASSERT_TRUE (set.saveToFile (file, true));
    juce::MemoryBlock good;
    file.loadFileAsData (good);
    auto compressed = bytesOf (good);

    struct Case
    {
        const char* name;
        Bytes content;
    };

    // "plain cut short" promises one pair but ends after the key. "compressed cut short" loses
    // three bytes, which lie within the four-byte checksum at the end of the stream.
    const Case cases[] = {
        { "empty", {} },
        { "tag only short", { 'P', 'R', 'O' } },
        { "unknown tag", { 'X', 'X', 'X', 'X', 0, 0, 0, 0 } },
        { "plain cut short", { 'P', 'R', 'O', 'P', 1, 0, 0, 0, 'a', 0 } },
        { "plain no count", { 'P', 'R', 'O', 'P' } },
        { "compressed cut short", Bytes (compressed.begin(), compressed.end() - 3) },
        { "compressed not zlib", { 'C', 'P', 'R', 'P', 1, 2, 3, 4 } },
    };

    for (auto& c : cases)
    {
        file.deleteFile();
        ASSERT_TRUE (file.create());
        ASSERT_TRUE (file.appendData (c.content.data(), c.content.size()));
        EXPECT_EQ (SxPropertySet::loadFromFile (file), nullptr) << c.name;
    }

    EXPECT_EQ (SxPropertySet::loadFromFile (folder.getChildFile ("missing")), nullptr);
}

TEST_F (PropertySetFile, FailedSaveKeepsThePreviousFile)
{
    SxPropertySet set;
    set.setValue ("a", "1");
    ASSERT_TRUE (set.saveToFile (file, false));

    auto missingFolder = folder.getChildFile ("no/such/folder/file.prop");
    // Missing parent folders are not created by a save; it just fails.
    EXPECT_FALSE (set.saveToFile (missingFolder, false));
    EXPECT_FALSE (set.saveToFile (folder.getFolder(), false)); // a folder is not a file

    SxPropertySet other;
    other.setValue ("b", "2");
    // A successful save replaces the whole file and merges nothing, so only b is left. It may also
    // switch from plain to compressed, because the loader is not told the form and goes by the
    // tag.
    ASSERT_TRUE (other.saveToFile (file, true));
    auto loaded = SxPropertySet::loadFromFile (file);
    ASSERT_NE (loaded, nullptr);
    EXPECT_EQ (loaded->getValue ("b"), "2");
    EXPECT_FALSE (loaded->containsKey ("a"));
}
