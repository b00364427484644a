/*
 * Turns pictures into bytes and text and back, through one shared payload of five header bytes and
 * bare pixels. Saving runs from the size checks through deflate to base-64 text, or to a tagged
 * block; loading runs the same path backwards, with Inflater handing out the header first and then
 * the pixels from the same stream. Readers compare the header's size with the amount of compressed
 * data before they allocate, and accept the pixels after the stream has ended with a matching
 * checksum. The raw forms skip deflate and rely on an exact byte count instead. The picture
 * classes' own methods at the end mostly forward to the free functions.
 */
#include "core/properties/SxImageSerialisation.h"

#include "core/files/SxImageFormats.h"

#include "core/support/SxAppServices.h"
#include "core/properties/SxAtomicFile.h"
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxPropertySet.h"
#include "core/properties/SxSafeText.h"
#include "core/support/SxFileReading.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

// The two limits live in different headers, so raising one alone stops the build here.
static_assert (sxMaxStoredImagePixels == SxImageFormats::maxPixels,
               "a picture the program opens must be one it can store");

namespace
{
//==============================================================================
// Base-64 text of the framework's memory blocks.
const char base64Alphabet[] = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

// The inverse of base64Alphabet, indexed by the character's byte value: '.' gives 0, 'A' gives 1
// and '+' gives 63.
struct Base64DecodeTable
{
    // Must be signed, because -1 marks a byte outside the alphabet. With 256 entries, every
    // unsigned char is a valid index, including the bytes of non-ASCII UTF-8 text.
    signed char values[256];

    Base64DecodeTable()
    {
        std::fill (std::begin (values), std::end (values), (signed char) -1);

        // Stops at 64 so that the array's terminating null does not become a valid character.
        for (int i = 0; i < 64; ++i)
            values[(unsigned char) base64Alphabet[i]] = (signed char) i;
    }
};

const Base64DecodeTable& decodeTable()
{
    // Built on the first call, and once only even when several threads decode at the same time.
    static const Base64DecodeTable table;
    return table;
}

uint64_t base64CharCount (uint64_t numBytes)
{
    // Bits divided by 6, rounded up: 1 byte gives 13 / 6 = 2 characters, 2 bytes give 3, 3 bytes
    // give 4, and 0 bytes give 0.
    return (numBytes * 8 + 5) / 6;
}

//==============================================================================
// zlib's deflate can expand at most 1032 to 1; a stream claiming more output
// than this for its input size is damaged, whatever its header says.
constexpr uint64_t maxDeflateRatio = 1032;

bool mayExpandTo (size_t compressedSize, uint64_t outputSize)
{
    // The extra 64 bytes are slack for very short streams: 10 compressed bytes may claim up to
    // 10384. This is only an upper bound that keeps absurd sizes from being allocated; the real
    // length is checked while inflating.
    return outputSize <= (uint64_t) compressedSize * maxDeflateRatio + 64;
}

// Pulls decompressed bytes out of one zlib stream held in memory.
class Inflater
{
public:
    // The input is not copied, so the caller's buffer must outlive this object.
    Inflater (const void* data, size_t size) : input (static_cast<const Bytef*> (data)), remaining (size)
    {
        initialised = inflateInit (&stream) == Z_OK;
        // When zlib could not start, this stays false and readSome() returns 0 without ever
        // calling inflate.
        ok = initialised;
    }

    ~Inflater()
    {
        if (initialised)
            inflateEnd (&stream);
    }

    // A copy would share zlib's internal state, and both destructors would release it.
    Inflater (const Inflater&) = delete;
    Inflater& operator= (const Inflater&) = delete;

    // Up to `size` bytes; fewer only at the stream's end or when it is
    // damaged or cut short (see failed()).
    size_t readSome (void* destination, size_t size)
    {
        auto* out = static_cast<Bytef*> (destination);
        size_t total = 0;

        // One step may deliver less than it was asked for, so this repeats until the buffer is
        // full, the stream ends or an error shows. zlib counts output space in a uInt, hence the
        // clamp.
        while (total < size && ok && ! ended)
            total += step (out + total, (uInt) std::min<size_t> (size - total, std::numeric_limits<uInt>::max()));

        return total;
    }

    // Exactly `size` bytes, or false.
    bool read (void* destination, size_t size) { return readSome (destination, size) == size; }

    bool failed() const noexcept { return ! ok; }
    bool hasEnded() const noexcept { return ended; }

    // After the expected bytes: true when the stream ends right here with a
    // matching checksum and (with `mustFillInput`) no input left over.
    bool finishesHere (bool mustFillInput)
    {
        // Room for one byte more than expected. zlib may have delivered the last pixel without
        // having read the trailer yet; this further call drives it through the checksum to the end
        // mark. If a byte does come out, the stream is longer than announced.
        Bytef extra;

        if (readSome (&extra, 1) != 0)
            return false;

        // Unused input lies in two places: bytes not yet handed to zlib, and bytes handed over but
        // not taken.
        return ended && (! mustFillInput || remaining + stream.avail_in == 0);
    }

    // Input bytes the stream took, up to its end.
    size_t consumed() const noexcept { return (size_t) stream.total_in; }

private:
    // One inflate call. Callers pass an outSize above 0, so a call without any progress can be
    // treated as an error.
    size_t step (Bytef* out, uInt outSize)
    {
        // New input is handed over only when zlib has used up the last piece. Inputs too long for
        // a uInt therefore go in as several pieces.
        if (stream.avail_in == 0 && remaining > 0)
        {
            auto chunk = (uInt) std::min<size_t> (remaining, std::numeric_limits<uInt>::max());
            // zlib's input pointer is not const by default, but inflate does not write through it.
            stream.next_in = const_cast<Bytef*> (input);
            stream.avail_in = chunk;
            input += chunk;
            remaining -= chunk;
        }

        stream.next_out = out;
        stream.avail_out = outSize;

        auto result = inflate (&stream, Z_NO_FLUSH);
        auto produced = (size_t) (outSize - stream.avail_out);

        // zlib reports the end only after the checksum has matched. The same call may also have
        // produced output, which still counts.
        if (result == Z_STREAM_END)
            ended = true;
        else if (result != Z_OK || (produced == 0 && stream.avail_in == 0 && remaining == 0))
            ok = false; // damaged, or the input ran out before the stream's end

        return produced;
    }

    // Zeroed so that zlib uses its default allocator and starts without input.
    z_stream stream {};
    // The next byte not yet handed to zlib; `remaining` counts the bytes from here on.
    const Bytef* input;
    size_t remaining;
    // Kept apart from `ok`, which turns false on damaged data while the zlib state still has to be
    // released.
    bool initialised = false;
    bool ok = false;
    bool ended = false;
};

//==============================================================================
constexpr size_t payloadHeaderSize = 5;

// Callers must have checked the size with fitsStoredSize(), since higher bits are dropped here. A
// width of 300 is written as the bytes 44 and 1.
void writePayloadHeader (unsigned char* header, int width, int height)
{
    // Flag 0 tells the reader to keep the pixel bytes in the order they are stored.
    header[0] = 0;
    header[1] = (unsigned char) (width & 0xff);
    header[2] = (unsigned char) ((width >> 8) & 0xff);
    header[3] = (unsigned char) (height & 0xff);
    header[4] = (unsigned char) ((height >> 8) & 0xff);
}

// Both limits are needed: 32767 x 8192 passes, 16384 x 16384 is exactly the pixel limit, and 16385
// x 16384 is refused although each side would fit 16 bits. A side of 0 is accepted.
bool fitsStoredSize (int width, int height)
{
    return width >= 0 && height >= 0 && width <= sxMaxStoredImageSide && height <= sxMaxStoredImageSide
           && (int64_t) width * (int64_t) height <= sxMaxStoredImagePixels;
}

// A picture's pixel bytes, or false when its buffer does not match its size.
bool pixelBytes (const void* data, int width, int height, int bytesPerPixel, size_t& size)
{
    // Negative sides must go before the casts, which would turn them into huge sizes.
    if (width < 0 || height < 0)
        return false;

    size = (size_t) width * (size_t) height * (size_t) bytesPerPixel;
    // A picture without pixels may have a null buffer; one with pixels may not.
    return size == 0 || data != nullptr;
}

bool compressPayload (const void* pixels, int width, int height, int bytesPerPixel, int level,
                      juce::MemoryBlock& compressed)
{
    size_t size = 0;

    // The size limit is tested first, so at 4 bytes per pixel the byte count stays within 1 GiB.
    if (! fitsStoredSize (width, height) || ! pixelBytes (pixels, width, height, bytesPerPixel, size))
        return false;

    unsigned char header[payloadHeaderSize];
    writePayloadHeader (header, width, height);

    // Header and pixels go in as two pieces of one stream, which saves building a joined copy of
    // the picture.
    return sxZlibCompressPieces ({ { header, sizeof (header) }, { pixels, size } }, level, compressed);
}

// The values as they were read: width and height can be negative until a caller has checked them.
struct PayloadHeader
{
    int flag = 0, width = 0, height = 0;
};

int16_t readInt16 (const unsigned char* bytes)
{
    // Joined as unsigned and then taken as signed: bytes 44 and 1 give 300, while 255 and 255 give
    // -1, which the size checks refuse.
    return (int16_t) (uint16_t) (bytes[0] | (bytes[1] << 8));
}

// Reads the payload's header as it is, without checking the size.
bool readPayloadSize (Inflater& inflater, PayloadHeader& header)
{
    unsigned char bytes[payloadHeaderSize];

    // Reading moves the inflater on, so its next read starts at the first pixel.
    if (! inflater.read (bytes, sizeof (bytes)))
        return false;

    header.flag = bytes[0];
    header.width = readInt16 (bytes + 1);
    header.height = readInt16 (bytes + 3);
    return true;
}

// Reads the payload's header and checks its size against the compressed data.
bool readPayloadHeader (Inflater& inflater, size_t compressedSize, int bytesPerPixel, PayloadHeader& header)
{
    if (! readPayloadSize (inflater, header))
        return false;

    // Also refuses negative sides, which the unsigned casts below depend on.
    if (! fitsStoredSize (header.width, header.height))
        return false;

    // For 16384 x 16384 colour pixels this comes to 1073741829 bytes with the header, so at least
    // 1040448 compressed bytes must be there before the caller allocates the picture.
    auto pixelSize = (uint64_t) header.width * (uint64_t) header.height * (uint64_t) bytesPerPixel;
    return mayExpandTo (compressedSize, pixelSize + payloadHeaderSize);
}

// Turns the four bytes of each pixel around, so that 1 2 3 4 becomes 4 3 2 1. The image must have
// its pixels allocated.
void reversePixelByteOrder (SxImageRgbaBytes& image)
{
    auto* bytes = reinterpret_cast<unsigned char*> (image.data);
    auto count = (size_t) image.width * (size_t) image.height;

    for (size_t i = 0; i < count; ++i, bytes += 4)
    {
        std::swap (bytes[0], bytes[3]);
        std::swap (bytes[1], bytes[2]);
    }
}

// The colour picture of a packed payload held in a zlib stream. With
// `emptyIsNull`, a width or height of 0 gives null instead of a picture
// without pixels. The stream must end exactly after the pixels.
SxRef<SxImageRgbaBytes> inflateColourPayload (Inflater& inflater, size_t compressedSize, bool emptyIsNull,
                                              bool mustFillInput)
{
    PayloadHeader header;

    if (! readPayloadHeader (inflater, compressedSize, 4, header))
        return nullptr;

    SxRef<SxImageRgbaBytes> image;

    if (header.width == 0 || header.height == 0)
    {
        // Returns before the end of the stream is checked, as the answer is null either way.
        if (emptyIsNull)
            return nullptr;

        image = sxMakeRef<SxImageRgbaBytes>();
    }
    else
    {
        // Pixels are inflated straight into the picture's own buffer. A failed allocation shows as
        // isNull(), and on any failure the reference releases the unfinished picture.
        image = sxMakeRef<SxImageRgbaBytes> (header.width, header.height);

        if (image->isNull()
            || ! inflater.read (image->data, (size_t) header.width * (size_t) header.height * 4))
            return nullptr;
    }

    // Needed for empty pictures too: it catches surplus bytes, a wrong checksum and a stream that
    // is cut short after its last pixel.
    if (! inflater.finishesHere (mustFillInput))
        return nullptr;

    // Any flag other than 0 means reversed pixels.
    if (header.flag != 0 && ! image->isNull())
        reversePixelByteOrder (*image);

    return image;
}

// The same steps as for colour with one byte per pixel, and the stream must always fill the input.
// The pixel width is not stored in the payload, so the caller has to know which kind it holds.
SxRef<SxImageAlphaByte> inflateMaskPayload (Inflater& inflater, size_t compressedSize)
{
    PayloadHeader header;

    if (! readPayloadHeader (inflater, compressedSize, 1, header))
        return nullptr;

    SxRef<SxImageAlphaByte> mask;

    if (header.width == 0 || header.height == 0)
    {
        mask = sxMakeRef<SxImageAlphaByte>();
    }
    else
    {
        mask = sxMakeRef<SxImageAlphaByte> (header.width, header.height);

        if (mask->isNull() || ! inflater.read (mask->data, (size_t) header.width * (size_t) header.height))
            return nullptr;
    }

    // One byte per pixel: the byte-order flag changes nothing.
    return inflater.finishesHere (true) ? mask : nullptr;
}

//==============================================================================
// The raw form inside a property set.
bool storeRawForm (const void* pixels, int width, int height, int bytesPerPixel, juce::PropertySet& set,
                   const juce::String& prefix)
{
    // All checks come before the first key is set, so a refused picture leaves the set as it was.
    // The 16-bit side limit does not apply here: 100000 x 100 can be stored raw but not packed.
    size_t size = 0;

    // The sizes are stored as "%g" text with 6 significant digits.
    if (! pixelBytes (pixels, width, height, bytesPerPixel, size) || width > 999999 || height > 999999
        || (int64_t) width * (int64_t) height > sxMaxStoredImagePixels)
        return false;

    setPropertyFloat (set, prefix + "_width", (float) width);
    setPropertyFloat (set, prefix + "_height", (float) height);
    // A picture without pixels gives the text "0.".
    setPropertyString (set, prefix + "_data", sxEncodeBase64Text (pixels, size));
    return true;
}

bool readRawSize (const juce::PropertySet& set, const juce::String& key, int& size)
{
    // Parsed here rather than by the framework, whose exponent arithmetic
    // overflows on long exponents; like the framework, leading white space
    // and a "+" are allowed and what follows the number is ignored.
    auto text = set.getValue (key).trimStart();
    // Points into `text`, which must stay alive and unchanged while the number is parsed.
    auto* start = text.toRawUTF8();
    auto* end = start + rawByteLength (text);

    // std::from_chars does not accept a leading plus sign.
    if (*start == '+')
        ++start;

    // Stays 0 when the text does not start with a number, because from_chars then leaves it
    // untouched. A number too large for a double, such as 1e999, is refused instead.
    double value = 0.0;

    if (std::from_chars (start, end, value).ec == std::errc::result_out_of_range)
        return false;

    // from_chars also accepts "inf" and "nan", and converting a double outside the range of int is
    // undefined, so both are shut out before the cast. 12.9 passes and becomes 12.
    if (! std::isfinite (value) || value < 0.0 || value >= 2147483648.0)
        return false;

    size = (int) value; // truncated toward zero
    return true;
}

// Width, height and pixel bytes of a raw form whose data matches its size.
bool readRawForm (const juce::PropertySet& set, const juce::String& prefix, int bytesPerPixel, int& width,
                  int& height, juce::MemoryBlock& bytes)
{
    // Each side is below 2^31 here, so the 64-bit product cannot overflow.
    if (! readRawSize (set, prefix + "_width", width) || ! readRawSize (set, prefix + "_height", height)
        || (int64_t) width * (int64_t) height > sxMaxStoredImagePixels)
        return false;

    auto text = set.getValue (prefix + "_data");

    // Empty text leaves `bytes` as the caller passed it, which is empty; that matches only a
    // picture without pixels.
    if (text.isNotEmpty() && ! sxDecodeBase64Text (text, bytes))
        return false;

    return (uint64_t) bytes.getSize() == (uint64_t) width * (uint64_t) height * (uint64_t) bytesPerPixel;
}

//==============================================================================
bool readFully (juce::InputStream& input, juce::MemoryBlock& block, int64_t wanted)
{
    // Grows with what really arrives, so a declared length cannot make us
    // allocate more than the stream holds.
    constexpr int64_t chunk = 1 << 20;
    // Writes over the block's old content rather than appending to it. A negative `wanted` means
    // everything up to the end of the input.
    juce::MemoryOutputStream out (block, false);

    while (wanted < 0 || (int64_t) out.getDataSize() < wanted)
    {
        // Asks for no more than is still missing, so the input is left right behind the wanted
        // bytes.
        auto toRead = wanted < 0 ? chunk : std::min (chunk, wanted - (int64_t) out.getDataSize());
        auto numWritten = out.writeFromInputStream (input, toRead);

        if (numWritten <= 0)
            break;
    }

    out.flush();
    // The stream enlarges the block ahead of need; this cuts it to the bytes really written, which
    // the comparison below relies on.
    block.setSize (out.getDataSize());
    return wanted < 0 || (int64_t) block.getSize() == wanted;
}

// Integers are written lowest byte first, so the letters appear in reading order. No zlib stream
// can start with 'I', whose low four bits are 9 where zlib requires 8, so tagged and untagged
// blocks cannot be confused.
constexpr juce::int32 imageBlockTag = (juce::int32) ('I' | ('M' << 8) | ('A' << 16) | ((juce::uint32) 'G' << 24));
} // namespace

//==============================================================================
juce::String sxEncodeBase64Text (const void* data, size_t size)
{
    // The exact length is known beforehand, so the buffer is allocated once: count, dot,
    // characters and the closing null.
    auto numChars = (size_t) base64CharCount (size);
    auto count = juce::String ((juce::uint64) size);
    auto prefixLength = (size_t) count.getNumBytesAsUTF8();

    // Written straight into the string's own buffer, as the framework's
    // encoder does, so a picture's text is not copied once more.
    juce::String result;
    result.preallocateBytes (prefixLength + 1 + numChars + 1);
    // Fetched after the allocation, which may move the buffer.
    auto* text = result.getCharPointer().getAddress();

    std::memcpy (text, count.toRawUTF8(), prefixLength);
    text[prefixLength] = '.';

    auto* bytes = static_cast<const unsigned char*> (data);
    auto* out = text + prefixLength + 1;
    size_t i = 0;

    // Three bytes give four characters, lowest bits first.
    for (; i + 3 <= size; i += 3)
    {
        // Bytes 1, 2, 3 give 197121, whose groups of six bits are 1, 8, 48 and 0, so the whole
        // text is "3.AHv.".
        auto bits = (uint32_t) bytes[i] | ((uint32_t) bytes[i + 1] << 8) | ((uint32_t) bytes[i + 2] << 16);
        *out++ = base64Alphabet[bits & 63];
        *out++ = base64Alphabet[(bits >> 6) & 63];
        *out++ = base64Alphabet[(bits >> 12) & 63];
        *out++ = base64Alphabet[(bits >> 18) & 63];
    }

    // One byte left over gives two characters and two give three, with zeros for the missing high
    // bits. The single byte 255 gives the values 63 and 3, so the text is "1.+C".
    if (i < size)
    {
        uint32_t bits = bytes[i];

        if (i + 1 < size)
            bits |= (uint32_t) bytes[i + 1] << 8;

        auto tailChars = numChars - (size_t) (out - (text + prefixLength + 1));

        for (size_t c = 0; c < tailChars; ++c, bits >>= 6)
            *out++ = base64Alphabet[bits & 63];
    }

    *out = 0;
    return result;
}

bool sxDecodeBase64Text (const juce::String& text, juce::MemoryBlock& result)
{
    // Works on the raw bytes, where one character of the alphabet is one byte.
    auto* chars = reinterpret_cast<const unsigned char*> (text.toRawUTF8());
    auto length = rawByteLength (text);

    // The first dot ends the count; any later dot is data and stands for the value 0.
    auto* dot = static_cast<const unsigned char*> (std::memchr (chars, '.', length));

    if (dot == nullptr || dot == chars)
        return false;

    uint64_t count = 0;

    for (auto* c = chars; c < dot; ++c)
    {
        // Tested before the multiplication, so the count stays below about 4.3 billion and
        // base64CharCount() cannot overflow on it.
        if (*c < '0' || *c > '9' || count > (std::numeric_limits<uint32_t>::max() / 10))
            return false;

        count = count * 10 + (uint64_t) (*c - '0');
    }

    // The declared count must match the text that follows before anything is
    // allocated for it.
    auto numChars = (size_t) (chars + length - (dot + 1));

    // For "1.+C" the count 1 calls for 2 characters, and 2 follow the dot.
    if (base64CharCount (count) != numChars)
        return false;

    result.setSize ((size_t) count);
    auto* out = static_cast<unsigned char*> (result.getData());
    auto& table = decodeTable().values;
    auto* in = dot + 1;

    // Holds bits that do not yet make a byte, at most 12 at a time. In "1.+C", 63 plus 3 shifted
    // up by 6 gives 255 in the low 8 bits; the 4 zero bits left over are dropped.
    uint32_t bits = 0;
    int numBits = 0;
    size_t written = 0;

    for (size_t i = 0; i < numChars; ++i)
    {
        auto value = table[in[i]];

        // `result` has already been resized and partly filled by now, so its content means nothing
        // after a false return.
        if (value < 0)
            return false;

        bits |= (uint32_t) value << numBits;
        numBits += 6;

        if (numBits >= 8)
        {
            if (written < count)
                out[written++] = (unsigned char) (bits & 0xff);

            bits >>= 8;
            numBits -= 8;
        }
    }

    return written == count;
}

//==============================================================================
bool sxZlibCompressPieces (std::initializer_list<std::pair<const void*, size_t>> pieces, int level,
                           juce::MemoryBlock& result)
{
    z_stream stream {};

    if (deflateInit (&stream, level) != Z_OK)
        return false;

    // Used only to guess the first buffer size, which starts at no more than 64 MiB.
    uint64_t total = 0;
    for (auto& piece : pieces)
        total += piece.second;

    // Start near the expected size and grow by half when short.
    juce::MemoryBlock out (std::max<size_t> (64, (size_t) std::min<uint64_t> (total / 2 + 64, 1 << 26)));
    size_t used = 0;
    bool ok = true;

    // Runs deflate until it has taken all the input it was given or, with Z_FINISH, until the
    // stream is complete. Z_BUF_ERROR only means that this call could make no progress, so it is
    // not treated as a failure.
    auto drain = [&] (int flush)
    {
        for (;;)
        {
            // The buffer starts with at least 64 bytes, so half of its size is never 0 and it
            // really grows.
            if (used == out.getSize())
                out.setSize (out.getSize() + out.getSize() / 2);

            // Set again on each pass, because growing the buffer may move it.
            stream.next_out = static_cast<Bytef*> (out.getData()) + used;
            stream.avail_out = (uInt) std::min<size_t> (out.getSize() - used, std::numeric_limits<uInt>::max());
            auto before = stream.avail_out;
            auto status = deflate (&stream, flush);
            used += before - stream.avail_out;

            if (status == Z_STREAM_END)
                return true;

            if (status != Z_OK && status != Z_BUF_ERROR)
                return false;

            // zlib may still hold back output at this point; the Z_FINISH call after the last
            // piece brings it out.
            if (flush == Z_NO_FLUSH && stream.avail_in == 0)
                return true;
        }
    };

    for (auto& piece : pieces)
    {
        auto* data = static_cast<const Bytef*> (piece.first);
        auto size = piece.second;

        // Empty pieces are skipped, so a null pointer with size 0 is allowed.
        while (ok && size > 0)
        {
            auto chunk = (uInt) std::min<size_t> (size, std::numeric_limits<uInt>::max());
            stream.next_in = const_cast<Bytef*> (data);
            stream.avail_in = chunk;
            ok = drain (Z_NO_FLUSH);
            data += chunk;
            size -= chunk;
        }
    }

    // Writes the held-back output and the checksum. deflateEnd must follow on failure as well,
    // which is why the loops above do not return early.
    ok = ok && drain (Z_FINISH);
    deflateEnd (&stream);

    if (! ok)
        return false;

    out.setSize (used);
    // `result` is replaced only now, so a failure leaves it unchanged.
    result.swapWith (out);
    return true;
}

bool sxZlibCompress (const void* data, size_t size, int level, juce::MemoryBlock& result)
{
    return sxZlibCompressPieces ({ { data, size } }, level, result);
}

bool sxZlibDecompress (const void* data, size_t size, juce::MemoryBlock& result, int64_t expectedSize)
{
    Inflater inflater (data, size);

    if (expectedSize >= 0)
    {
        if (! mayExpandTo (size, (uint64_t) expectedSize))
            return false;

        juce::MemoryBlock out ((size_t) expectedSize);

        // An expected size of 0 needs no read, but the stream must still end properly.
        if (! inflater.read (out.getData(), out.getSize()) || ! inflater.finishesHere (true))
            return false;

        result.swapWith (out);
        return true;
    }

    // A first guess of four times the input, between 256 bytes and 64 MiB; the buffer doubles from
    // there as output arrives.
    juce::MemoryBlock out (std::max<size_t> (256, std::min<size_t> (size * 4, 1 << 26)));
    size_t used = 0;

    // The end may be noticed only one pass after the last byte, when the output filled the buffer
    // exactly.
    while (! inflater.hasEnded())
    {
        if (used == out.getSize())
            out.setSize (out.getSize() * 2);

        used += inflater.readSome (static_cast<char*> (out.getData()) + used, out.getSize() - used);

        if (inflater.failed())
            return false;
    }

    // The stream has ended by now, so this only refuses input left over behind it.
    if (! inflater.finishesHere (true))
        return false;

    out.setSize (used);
    result.swapWith (out);
    return true;
}

//==============================================================================
bool sxSaveImageToPropertySet (const SxImageRgbaBytes& image, juce::PropertySet& set, const juce::String& prefix,
                               bool raw)
{
    // Nothing in the set records which form was written, so reading needs the same `raw` value.
    if (raw)
        return storeRawForm (image.data, image.width, image.height, 4, set, prefix);

    juce::MemoryBlock compressed;

    // Level 9 trades time for the smallest text, unlike the level 1 of sxWriteImageBlock().
    if (! compressPayload (image.data, image.width, image.height, 4, 9, compressed))
        return false;

    setPropertyString (set, prefix + "_data", sxEncodeBase64Text (compressed.getData(), compressed.getSize()));
    return true;
}

bool sxSaveAlphaImageToPropertySet (const SxImageAlphaByte& mask, juce::PropertySet& set, const juce::String& prefix,
                                    bool raw)
{
    if (raw)
        return storeRawForm (mask.data, mask.width, mask.height, 1, set, prefix);

    juce::MemoryBlock compressed;

    if (! compressPayload (mask.data, mask.width, mask.height, 1, 9, compressed))
        return false;

    setPropertyString (set, prefix + "_data", sxEncodeBase64Text (compressed.getData(), compressed.getSize()));
    return true;
}

namespace
{
// A new picture from the raw form under `prefix`; null when the form is
// missing or damaged, or the picture cannot be allocated.
template <typename Picture>
SxRef<Picture> createFromRawForm (const juce::PropertySet& set, const juce::String& prefix, int bytesPerPixel)
{
    // The template argument and bytesPerPixel must agree, since the copy below trusts that the
    // picture's buffer has width x height x bytesPerPixel bytes.
    int width = 0, height = 0;
    juce::MemoryBlock bytes;

    if (! readRawForm (set, prefix, bytesPerPixel, width, height, bytes))
        return nullptr;

    auto picture = sxMakeRef<Picture> (width, height);

    // A form without pixels skips both the allocation test and the copy.
    if (bytes.getSize() > 0)
    {
        if (picture->isNull())
            return nullptr;

        std::memcpy (picture->data, bytes.getData(), bytes.getSize());
    }

    return picture;
}
} // namespace

SxRef<SxImageRgbaBytes> sxCreateImageFromPropertySet (const juce::PropertySet& set, const juce::String& prefix, bool raw)
{
    if (raw)
        return createFromRawForm<SxImageRgbaBytes> (set, prefix, 4);

    return sxCreateImageFromPackedText (set.getValue (prefix + "_data"));
}

SxRef<SxImageRgbaBytes> sxCreateImageFromPackedText (const juce::String& text)
{
    juce::MemoryBlock compressed;

    if (text.isEmpty() || ! sxDecodeBase64Text (text, compressed))
        return nullptr;

    // Reads directly from `compressed`, which is declared first and is therefore destroyed last.
    Inflater inflater (compressed.getData(), compressed.getSize());
    return inflateColourPayload (inflater, compressed.getSize(), false, true);
}

bool sxReadPackedImageSize (const juce::String& text, int& width, int& height)
{
    juce::MemoryBlock compressed;

    if (text.isEmpty() || ! sxDecodeBase64Text (text, compressed))
        return false;

    // The text is decoded as a whole, but only the five header bytes are inflated. The checksum is
    // not reached, so a true result does not promise that the pixels can be read.
    Inflater inflater (compressed.getData(), compressed.getSize());
    PayloadHeader header;
    if (! readPayloadSize (inflater, header) || header.width < 0 || header.height < 0)
        return false;

    // A size past the limit is told as it is: the picture is too large,
    // whatever its data.
    const bool pastLimit = (int64_t) header.width * (int64_t) header.height > sxMaxStoredImagePixels;
    if (! pastLimit && ! mayExpandTo (compressed.getSize(), (uint64_t) header.width * (uint64_t) header.height * 4 + payloadHeaderSize))
        return false;

    // The caller's values change only on success.
    width = header.width;
    height = header.height;
    return true;
}

SxRef<SxImageAlphaByte> sxCreateAlphaImageFromPropertySet (const juce::PropertySet& set, const juce::String& prefix,
                                                           bool raw)
{
    if (raw)
        return createFromRawForm<SxImageAlphaByte> (set, prefix, 1);

    return sxCreateAlphaImageFromPackedText (set.getValue (prefix + "_data"));
}

SxRef<SxImageAlphaByte> sxCreateAlphaImageFromPackedText (const juce::String& text)
{
    juce::MemoryBlock compressed;

    if (text.isEmpty() || ! sxDecodeBase64Text (text, compressed))
        return nullptr;

    Inflater inflater (compressed.getData(), compressed.getSize());
    return inflateMaskPayload (inflater, compressed.getSize());
}

//==============================================================================
bool sxWriteImageBlock (const SxImageRgbaBytes& image, juce::OutputStream& output)
{
    juce::MemoryBlock compressed;

    // The length field is a signed 32-bit number, so a longer stream cannot be described.
    if (! compressPayload (image.data, image.width, image.height, 4, 1, compressed)
        || compressed.getSize() > (size_t) std::numeric_limits<juce::int32>::max())
        return false;

    // Stops at the first write that fails; what was written before it stays in the output.
    return output.writeInt (imageBlockTag)
        && output.writeInt ((int) compressed.getSize())
        && output.write (compressed.getData(), compressed.getSize());
}

SxRef<SxImageRgbaBytes> sxCreateImageFromBlock (juce::InputStream& input)
{
    // Kept because looking for a tag uses up four bytes, which belong to the zlib stream when the
    // block is untagged.
    auto start = input.getPosition();
    auto tag = input.readInt();

    juce::MemoryBlock compressed;

    if (tag == imageBlockTag)
    {
        auto length = input.readInt();

        // A negative length must not reach readFully(), where it would mean reading to the end of
        // the input.
        if (length <= 0 || ! readFully (input, compressed, length))
            return nullptr;

        Inflater inflater (compressed.getData(), compressed.getSize());
        return inflateColourPayload (inflater, compressed.getSize(), true, true);
    }

    // Untagged: a zlib stream starts right here. Whatever follows it in the
    // source is left for the caller.
    if (! input.setPosition (start) || ! readFully (input, compressed, -1))
        return nullptr;

    // All the rest of the input was read, as nothing tells where an untagged stream stops.
    Inflater inflater (compressed.getData(), compressed.getSize());
    auto image = inflateColourPayload (inflater, compressed.getSize(), false, false);

    // Moves back to just behind the zlib stream, so that the caller can read on from there. After
    // a failure the position is not restored.
    if (image != nullptr)
        input.setPosition (start + (juce::int64) inflater.consumed());

    return image;
}

//==============================================================================
juce::File sxRawImageFile (const juce::String& fileName)
{
    return getSxProductDataFolder().getChildFile (fileName);
}

bool sxSaveRawImageToAppData (const SxImageRgbaBytes& image, const juce::String& fileName)
{
    size_t size = 0;

    if (! fitsStoredSize (image.width, image.height) || ! pixelBytes (image.data, image.width, image.height, 4, size))
        return false;

    auto file = sxRawImageFile (fileName);

    if (! file.getParentDirectory().isDirectory())
        return false;

    // The size check above guarantees that both sides fit a short. An empty picture writes only
    // its four header bytes, because its buffer may be null.
    return writeFileAtomically (file, [&image, size] (juce::OutputStream& out)
    {
        return out.writeShort ((short) image.width) && out.writeShort ((short) image.height)
            && (size == 0 || out.write (image.data, size));
    });
}

bool SxImageRgbaBytes::loadRawFromAppData (const juce::String& fileName, bool deleteAfterwards)
{
    // The image gives up what it held and owns whatever it gets from here on.
    if (ownsData)
        std::free (data);

    // Everything is reset before the first step that can fail, so each false return leaves an
    // image without pixels.
    data = nullptr;
    width = height = 0;
    ownsData = true;
    swappedToDisk = false;
    swapName = {};

    // The inner block closes the stream before the file is deleted, since Windows may refuse to
    // delete a file that is still open.
    auto file = sxRawImageFile (fileName);
    {
        SxRegularFileInputStream in (file, SxImageFormats::maxFileBytes);

        if (! in.openedOk() || in.getTotalLength() < 4)
            return false;

        auto w = (int) in.readShort();
        auto h = (int) in.readShort();
        // The 64-bit operand comes first, so the whole product is computed in 64 bits.
        auto size = (juce::int64) w * h * 4;

        // The file must hold exactly the pixels its header announces.
        if (w <= 0 || h <= 0 || ! fitsStoredSize (w, h) || in.getTotalLength() != 4 + size || ! allocate (w, h))
            return false;

        auto* bytes = reinterpret_cast<char*> (data);

        for (juce::int64 done = 0; done < size;)
        {
            auto chunk = (int) std::min<juce::int64> (size - done, 1 << 24);

            // A file that gives less than its length promised leaves no half-filled picture: the
            // buffer is freed and the size goes back to 0.
            if (in.read (bytes + done, chunk) != chunk)
            {
                std::free (data);
                data = nullptr;
                width = height = 0;
                return false;
            }

            done += chunk;
        }
    }

    // Reached only when all pixels are in memory, so a file that could not be loaded is kept. A
    // failed deletion does not change the result.
    if (deleteAfterwards)
        file.deleteFile();

    return true;
}

void deleteRawImageFromAppData (const juce::String& fileName)
{
    sxRawImageFile (fileName).deleteFile();
}

bool sxLoadRawImageFromAppData (SxImageRgbaBytes& image, const juce::String& fileName, bool deleteAfterwards)
{
    return image.loadRawFromAppData (fileName, deleteAfterwards);
}

//==============================================================================
bool SxImageRgbaBytes::saveToPropertySet (juce::PropertySet& set, const juce::String& prefix, bool raw) const
{
    // This method and the ones below add no rules of their own, so checks and format changes
    // belong in the functions they call.
    return sxSaveImageToPropertySet (*this, set, prefix, raw);
}

SxRef<SxImageRgbaBytes> SxImageRgbaBytes::createFromPropertySet (const juce::PropertySet& set,
                                                                 const juce::String& prefix, bool raw)
{
    return sxCreateImageFromPropertySet (set, prefix, raw);
}

SxRef<SxImageRgbaBytes> SxImageRgbaBytes::createFromStream (juce::InputStream& input)
{
    return sxCreateImageFromBlock (input);
}

bool SxImageRgbaBytes::writeToStream (juce::OutputStream& output) const
{
    return sxWriteImageBlock (*this, output);
}

bool SxImageRgbaBytes::saveRawToAppData (const juce::String& fileName) const
{
    return sxSaveRawImageToAppData (*this, fileName);
}

bool SxImageAlphaByte::saveToPropertySet (juce::PropertySet& set, const juce::String& prefix, bool raw) const
{
    return sxSaveAlphaImageToPropertySet (*this, set, prefix, raw);
}

SxRef<SxImageAlphaByte> SxImageAlphaByte::createFromPropertySet (const juce::PropertySet& set,
                                                                 const juce::String& prefix, bool raw)
{
    return sxCreateAlphaImageFromPropertySet (set, prefix, raw);
}
