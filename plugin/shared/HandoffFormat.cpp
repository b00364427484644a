/*
 * Writes, reads and checks the two hand-off messages, request and result, and converts pixels
 * between the host's layout and 8-bit ARGB. Both messages are runs of little-endian int32 values
 * and length-prefixed blocks passed through ByteSource and ByteSink, so the order of the calls is
 * the format. checkHeader is the gate: the size helpers and pixel loops take the header's numbers
 * as they are and rely on it having passed. Readers compare a length with a cap or the header, and
 * with the bytes left, before they allocate. Failures come back as false with an optional error
 * text.
 */
#include "plugin/shared/HandoffFormat.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace lumetra::handoff
{
namespace
{
// Callers may pass no error string; they then learn of a failure only from the return value.
void setError (std::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text;
}

bool isInt16 (int32_t v) noexcept
{
    return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
}

bool readInt32 (ByteSource& source, int32_t& value)
{
    uint8_t b[4];

    if (! source.read (b, 4))
        return false;

    // Each byte is widened to unsigned before the shift, so a top byte of 0x80 or more does not
    // overflow a signed int. FE FF FF FF gives -2.
    value = (int32_t) ((uint32_t) b[0] | ((uint32_t) b[1] << 8) | ((uint32_t) b[2] << 16) | ((uint32_t) b[3] << 24));
    return true;
}

bool writeInt32 (ByteSink& sink, int32_t value)
{
    const auto u = (uint32_t) value;
    const uint8_t b[4] = { (uint8_t) u, (uint8_t) (u >> 8), (uint8_t) (u >> 16), (uint8_t) (u >> 24) };
    return sink.write (b, 4);
}

// A block of `length` bytes whose length field was just read: refused when
// negative, above `cap` or beyond the bytes left.
bool readBlock (ByteSource& source, int32_t length, int64_t cap, std::vector<uint8_t>& out, const char* what,
                std::string* error)
{
    if (length < 0 || length > cap)
    {
        setError (error, std::string (what) + ": length out of range");
        return false;
    }

    // The cast is sound only because negative lengths were refused above. The test comes before
    // the resize, so a corrupt length cannot make the vector larger than what the source still
    // holds.
    if ((uint64_t) length > source.remaining())
    {
        setError (error, std::string (what) + ": the file ends inside the block");
        return false;
    }

    out.resize ((size_t) length);

    if (length > 0 && ! source.read (out.data(), (size_t) length))
    {
        setError (error, std::string (what) + ": short read");
        return false;
    }

    return true;
}

// A text block: the characters up to the first NUL.
bool readText (ByteSource& source, int32_t cap, std::string& text, const char* what, std::string* error)
{
    int32_t length = 0;

    if (! readInt32 (source, length))
    {
        setError (error, std::string (what) + ": no length");
        return false;
    }

    std::vector<uint8_t> bytes;

    if (! readBlock (source, length, cap, bytes, what, error))
        return false;

    // The stored length counts the terminator, so the NUL and whatever follows it are dropped. A
    // block without a NUL is kept whole, and a block of length 0 gives an empty text.
    const auto end = std::find (bytes.begin(), bytes.end(), (uint8_t) 0);
    text.assign (bytes.begin(), end);
    return true;
}

// The + 1 stands for the NUL that writeText appends, so the longest text accepted has cap - 1
// bytes. A NUL inside the text is refused because readText would cut the text there.
bool checkText (const std::string& text, int32_t cap, const char* what, std::string* error)
{
    if (text.find ('\0') != std::string::npos)
    {
        setError (error, std::string (what) + " holds a NUL");
        return false;
    }

    if ((int64_t) text.size() + 1 > cap)
    {
        setError (error, std::string (what) + " is too long");
        return false;
    }

    return true;
}

bool writeText (ByteSink& sink, const std::string& text)
{
    // c_str() supplies the closing NUL that the length counts: "abc" becomes 04 00 00 00 and then
    // 61 62 63 00. The cast to int32 relies on the callers having checked the text's size first.
    return writeInt32 (sink, (int32_t) text.size() + 1) && sink.write (text.c_str(), text.size() + 1);
}

// This table is the order of the header on disk, shared by writeRequest and readRequestHeader: the
// high plane comes before the low one, and left before top. Moving an entry changes the format,
// although both sides of this code would still agree. `index` must be from 0 to headerFieldCount -
// 1. The pointer is writable, so callers that hold a const header work on a copy.
int32_t* headerField (FilterExchangeHeader& h, int index) noexcept
{
    int32_t* fields[headerFieldCount] = { &h.inHiPlane, &h.inLoPlane, &h.inLeft, &h.inTop, &h.inRight, &h.inBottom,
                                          &h.imageMode, &h.inRowBytes, &h.haveMask, &h.maskLeft, &h.maskTop,
                                          &h.maskRight, &h.maskBottom, &h.maskRowBytes };
    return fields[index];
}

// Low byte first, whatever the machine's own order, and with no need for an aligned pointer: the
// bytes 00 80 give 32768.
uint16_t get16 (const uint8_t* p) noexcept { return (uint16_t) (p[0] | (p[1] << 8)); }

void put16 (uint8_t* p, uint16_t v) noexcept
{
    p[0] = (uint8_t) v;
    p[1] = (uint8_t) (v >> 8);
}

bool atEnd (ByteSource& source, std::string* error)
{
    // Leftover bytes mean that writer and reader disagree about the layout, so the whole message
    // is refused although each block was read.
    if (source.remaining() != 0)
    {
        setError (error, "bytes after the last block");
        return false;
    }

    return true;
}
} // namespace

bool FilterExchangeHeader::operator== (const FilterExchangeHeader& o) const noexcept
{
    auto a = *this;
    auto b = o;

    for (int i = 0; i < headerFieldCount; ++i)
        if (*headerField (a, i) != *headerField (b, i))
            return false;

    return true;
}

int sampleBytes (int32_t imageMode) noexcept
{
    // A mode outside the two 16-bit ones counts as one byte per sample; checkHeader refuses
    // unknown modes before this result is used for a row length.
    return imageMode == modeGrey16 || imageMode == modeRgb16 ? 2 : 1;
}

int storedBytesPerPixel (int32_t imageMode, int32_t planes) noexcept
{
    return planes * sampleBytes (imageMode);
}

// Stricter than checkHeader, which accepts up to four planes in each mode. A grey picture with
// three planes can therefore be handed over, but the pixel loops do not convert it.
bool isConvertible (int32_t imageMode, int32_t planes) noexcept
{
    switch (imageMode)
    {
        case modeGrey8:
        case modeGrey16: return planes == 1 || planes == 2;
        case modeRgb8:
        case modeRgb16: return planes == 3 || planes == 4;
        default: return false;
    }
}

int64_t pixelBlockBytes (const FilterExchangeHeader& header) noexcept
{
    // Rows are counted with their padding, as the host laid them out. The cast widens the product
    // to 64 bits, so checkHeader can compare it with the int32 limit instead of seeing an
    // overflowed value.
    return (int64_t) header.inRowBytes * header.height();
}

int64_t maskBlockBytes (const FilterExchangeHeader& header) noexcept
{
    return header.haveMask != 0 ? (int64_t) header.maskRowBytes * header.maskHeight() : 0;
}

// Returns an empty string for a usable header, else the first problem found. The order matters:
// the row length test needs a valid width, mode and plane range, and the block size test needs a
// valid height.
std::string checkHeader (const FilterExchangeHeader& h)
{
    for (auto v : { h.inLeft, h.inTop, h.inRight, h.inBottom, h.maskLeft, h.maskTop, h.maskRight, h.maskBottom,
                    h.inLoPlane, h.inHiPlane, h.imageMode })
        if (! isInt16 (v))
            return "a 16-bit field is out of range";

    const int64_t width = (int64_t) h.inRight - h.inLeft;
    const int64_t height = (int64_t) h.inBottom - h.inTop;

    if (width < 1 || width > maxImageSide || height < 1 || height > maxImageSide)
        return "image size out of range";

    if (h.imageMode != modeGrey8 && h.imageMode != modeRgb8 && h.imageMode != modeGrey16 && h.imageMode != modeRgb16)
        return "unknown image mode";

    if (h.inLoPlane < 0 || h.inHiPlane < h.inLoPlane || h.planes() > 4)
        return "plane range out of range";

    // Keeps the pixel loops inside a row. A picture 100 pixels wide in 16-bit RGB with three
    // planes needs at least 100 * 6 = 600 bytes; more is allowed and counts as padding.
    if ((int64_t) h.inRowBytes < width * storedBytesPerPixel (h.imageMode, h.planes()))
        return "row bytes shorter than a row";

    // The block's length is stored as an int32, so a larger block could not be announced.
    if (pixelBlockBytes (h) > std::numeric_limits<int32_t>::max())
        return "pixel block too large";

    // Other values must stop here, since maskBlockBytes takes any nonzero flag as a mask while
    // hostMaskToProgramMask wants exactly 1.
    if (h.haveMask != 0 && h.haveMask != 1)
        return "mask flag out of range";

    if (h.haveMask == 1)
    {
        const int64_t mw = (int64_t) h.maskRight - h.maskLeft;
        const int64_t mh = (int64_t) h.maskBottom - h.maskTop;

        if (mw < 1 || mw > maxImageSide || mh < 1 || mh > maxImageSide)
            return "mask size out of range";

        if ((int64_t) h.maskRowBytes < mw)
            return "mask row bytes shorter than a row";

        if (maskBlockBytes (h) > std::numeric_limits<int32_t>::max())
            return "mask block too large";
    }

    return {};
}

//==============================================================================
bool MemorySource::read (void* destination, size_t size)
{
    // Written as a subtraction because position + size could wrap for a huge size. position stays
    // at or below total, so the difference cannot go below 0, and a refused read leaves it where
    // it was.
    if (size > total - position)
        return false;

    if (size > 0)
        std::memcpy (destination, bytes + position, size);

    position += size;
    return true;
}

bool MemorySink::write (const void* data, size_t size)
{
    // A sink that cannot grow fails its write, as a full disk fails a file's.
    try
    {
        const auto* p = (const uint8_t*) data;
        bytes.insert (bytes.end(), p, p + size);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    catch (const std::length_error&)
    {
        return false;
    }
}

//==============================================================================
bool writeRequest (ByteSink& sink, const HandoffRequest& request, std::string* error)
{
    return writeRequest (sink, request.name, request.actionText, request.header, request.pixels.data(),
                         request.pixels.size(), request.mask.data(), request.mask.size(), error);
}

bool writeRequest (ByteSink& sink, const std::string& name, const std::string& actionText,
                   const FilterExchangeHeader& h, const uint8_t* pixels, size_t pixelBytes, const uint8_t* mask,
                   size_t maskBytes, std::string* error)
{
    // The checks all come before the first write, so a refused request leaves the sink untouched.
    // A write that fails later leaves the part already written.
    const auto problem = checkHeader (h);

    if (! problem.empty())
    {
        setError (error, problem);
        return false;
    }

    // A mismatch would be written without complaint but refused by readRequestBlocks, which
    // computes the same two sizes from the header. A null pointer is accepted only for an empty
    // block.
    if ((int64_t) pixelBytes != pixelBlockBytes (h) || (int64_t) maskBytes != maskBlockBytes (h)
        || (pixels == nullptr && pixelBytes > 0) || (mask == nullptr && maskBytes > 0))
    {
        setError (error, "a block's length differs from what the header asks for");
        return false;
    }

    if (! checkText (name, maxNameBytes, "the name", error)
        || ! checkText (actionText, maxActionBytes, "the settings text", error))
        return false;

    bool ok = writeText (sink, name);

    // No settings are stored as a bare length of 0, without a NUL. An empty name, by contrast,
    // goes through writeText and takes length 1 and one NUL byte.
    if (actionText.empty())
        ok = ok && writeInt32 (sink, 0);
    else
        ok = ok && writeText (sink, actionText);

    auto copy = h;

    for (int i = 0; i < headerFieldCount && ok; ++i)
        ok = writeInt32 (sink, *headerField (copy, i));

    ok = ok && writeInt32 (sink, (int32_t) pixelBytes) && (pixelBytes == 0 || sink.write (pixels, pixelBytes));
    ok = ok && writeInt32 (sink, (int32_t) maskBytes) && (maskBytes == 0 || sink.write (mask, maskBytes));

    if (! ok)
        setError (error, "write failed");

    return ok;
}

bool writeResult (ByteSink& sink, const HandoffResult& result, std::string* error)
{
    return writeResult (
        sink, result.name, result.actionText, (int64_t) result.pixels.size(),
        [&result] (ByteSink& out) { return result.pixels.empty() || out.write (result.pixels.data(), result.pixels.size()); },
        error);
}

bool writeResult (ByteSink& sink, const std::string& name, const std::string& actionText, int64_t pixelBytes,
                  const std::function<bool (ByteSink&)>& writePixels, std::string* error)
{
    if (! checkText (name, maxNameBytes, "the name", error))
        return false;

    // A result needs real settings: an empty text has no plist root and is refused here, although
    // a request may leave its settings empty.
    const auto problem = checkActionText (actionText);

    if (! problem.empty())
    {
        setError (error, problem);
        return false;
    }

    if (pixelBytes < 0 || pixelBytes > (int64_t) std::numeric_limits<int32_t>::max())
    {
        setError (error, "pixel block too large");
        return false;
    }

    // The writer must hand over exactly the bytes announced.
    class CountingSink : public ByteSink
    {
    public:
        explicit CountingSink (ByteSink& s) : inner (s) {}
        bool write (const void* data, size_t size) override
        {
            // Counts the bytes offered, even when the inner write fails; that failure has to reach
            // writeResult through the return value of writePixels.
            written += (int64_t) size;
            return inner.write (data, size);
        }
        ByteSink& inner;
        int64_t written = 0;
    };

    bool ok = writeText (sink, name) && writeText (sink, actionText) && writeInt32 (sink, (int32_t) pixelBytes);
    CountingSink counted (sink);
    // With 0 bytes announced the writer is not called at all; otherwise an empty function counts
    // as a failure. A wrong count shows only after the bytes have reached the sink, so on false
    // the caller must discard the output.
    ok = ok && (pixelBytes == 0 || (writePixels && writePixels (counted))) && counted.written == pixelBytes;

    if (! ok)
        setError (error, "write failed");

    return ok;
}

// Leaves the source just before the first settings byte, with the length already checked against
// the cap and the bytes left. A caller can stop here or read that many bytes next.
bool readRequestHead (ByteSource& source, RequestHead& head, std::string* error)
{
    if (! readText (source, maxNameBytes, head.name, "the name block", error))
        return false;

    if (! readInt32 (source, head.actionLength))
    {
        setError (error, "no settings length");
        return false;
    }

    if (head.actionLength < 0 || head.actionLength > maxActionBytes || (uint64_t) head.actionLength > source.remaining())
    {
        setError (error, "the settings block: length out of range");
        return false;
    }

    return true;
}

bool readRequestHeader (ByteSource& source, HandoffRequest& request, std::string* error)
{
    RequestHead head;

    if (! readRequestHead (source, head, error))
        return false;

    request.name = head.name;
    // Keeps the raw length next to the text, because a block that holds only a NUL and a block of
    // length 0 both give an empty text.
    request.actionBlockLength = head.actionLength;
    std::vector<uint8_t> action;

    if (! readBlock (source, head.actionLength, maxActionBytes, action, "the settings block", error))
        return false;

    request.actionText.assign (action.begin(), std::find (action.begin(), action.end(), (uint8_t) 0));

    auto& h = request.header;

    for (int i = 0; i < headerFieldCount; ++i)
    {
        // Each value goes straight into the caller's header, so after a failure the request may be
        // partly filled and must not be used.
        if (! readInt32 (source, *headerField (h, i)))
        {
            setError (error, "the header is cut short");
            return false;
        }
    }

    const auto problem = checkHeader (h);

    if (! problem.empty())
    {
        setError (error, problem);
        return false;
    }

    return true;
}

// Must follow a successful readRequestHeader on the same source and request: the expected lengths
// come from the checked header, and the source must stand right behind it.
bool readRequestBlocks (ByteSource& source, HandoffRequest& request, std::string* error)
{
    const auto& h = request.header;
    int32_t n = 0;

    if (! readInt32 (source, n))
    {
        setError (error, "no pixel length");
        return false;
    }

    if (n != pixelBlockBytes (h))
    {
        setError (error, "the pixel block's length differs from the header's");
        return false;
    }

    // The length has just been matched with the header, so it serves as its own cap; what
    // readBlock still adds is the test against the bytes left.
    if (! readBlock (source, n, n, request.pixels, "the pixel block", error))
        return false;

    int32_t m = 0;

    if (! readInt32 (source, m))
    {
        setError (error, "no mask length");
        return false;
    }

    // Without a mask the header asks for 0 bytes, so the length field must be present and hold 0.
    if (m != maskBlockBytes (h))
    {
        setError (error, "the mask block's length differs from the header's");
        return false;
    }

    if (! readBlock (source, m, m, request.mask, "the mask block", error))
        return false;

    return atEnd (source, error);
}

bool readRequest (ByteSource& source, HandoffRequest& request, std::string* error)
{
    return readRequestHeader (source, request, error) && readRequestBlocks (source, request, error);
}

bool readResult (ByteSource& source, int64_t expectedPixelBytes, HandoffResult& result, std::string* error)
{
    if (! readText (source, maxNameBytes, result.name, "the name block", error)
        || ! readText (source, maxActionBytes, result.actionText, "the settings block", error))
        return false;

    // The settings are recorded for replay: only what the writer would have
    // written is taken, so a bad text fails now instead of at every replay.
    const auto problem = checkActionText (result.actionText);

    if (! problem.empty())
    {
        setError (error, problem);
        return false;
    }

    int32_t p = 0;

    if (! readInt32 (source, p))
    {
        setError (error, "no pixel length");
        return false;
    }

    // A result carries no header, so the caller's size is the only measure for the block. A
    // negative length cannot match a valid size.
    if (p != expectedPixelBytes)
    {
        setError (error, "the pixel block's length differs from the request's");
        return false;
    }

    if (! readBlock (source, p, p, result.pixels, "the pixel block", error))
        return false;

    return atEnd (source, error);
}

//==============================================================================
void flattenOverBlack (uint8_t& a, uint8_t& r, uint8_t& g, uint8_t& b) noexcept
{
    // Source-over onto opaque black, rounded exactly as the program composites.
    const int sa = a;

    if (sa == 255)
        return;

    if (sa == 0)
    {
        a = 255;
        r = g = b = 0;
        return;
    }

    // Integer form of a rounded division by 255. With a = 128, t is 127 * 255 = 32385 and k is
    // (32385 + 127 + 128) >> 8 = 127, so alpha becomes 255. A red of 200 then gives 200 * 128 /
    // 255 = 100.4, cut to 100.
    const int t = (255 - sa) * 255;
    const int k = (t + ((t + 128) >> 8) + 128) >> 8;
    const int alpha = sa + k;
    const float inv = (float) (1.0 / (double) alpha);

    a = (uint8_t) alpha;
    r = (uint8_t) (int) ((float) (r * sa) * inv);
    g = (uint8_t) (int) ((float) (g * sa) * inv);
    b = (uint8_t) (int) ((float) (b * sa) * inv);
}

uint8_t sample16ToByte (uint32_t value) noexcept
{
    // The 16-bit scale ends at 32768, not 65535. Larger values are clamped first, since the cast
    // to a byte would not hold them. Below that the product is cut, not rounded: 16384 gives 127.5
    // and so 127.
    if (value >= 32768)
        return 255;

    return (uint8_t) (int) ((float) value * (1.0f / 32768.0f) * 255.0f);
}

uint16_t byteToSample16 (uint8_t value) noexcept
{
    // The way back to the 0 to 32768 scale: 255 gives 32768, which still fits an unsigned 16-bit
    // value but not a signed one, and 128 gives 16448.
    return (uint16_t) (int) ((float) value / 255.0f * 32768.0f);
}

uint8_t grey16ToByte (uint32_t value) noexcept
{
    // Grey uses a plain division, so its results differ from sample16ToByte: 16384 gives 128 here
    // and 127 there. The minimum is needed because 32768 / 128 is 256.
    return (uint8_t) std::min<uint32_t> (255, value / 128);
}

std::vector<uint8_t> hostToArgb (const FilterExchangeHeader& h, const uint8_t* pixels)
{
    std::vector<uint8_t> argb ((size_t) h.width() * (size_t) h.height() * 4, 0);
    hostToArgb (h, pixels, argb.data());
    return argb;
}

void hostToArgb (const FilterExchangeHeader& h, const uint8_t* pixels, uint8_t* argb)
{
    const int width = h.width();
    const int height = h.height();
    const int planes = h.planes();

    // A layout without a conversion gives a fully transparent black picture rather than a failure,
    // so a caller that must tell the two apart has to ask isConvertible itself.
    if (! isConvertible (h.imageMode, planes))
    {
        std::memset (argb, 0, (size_t) width * (size_t) height * 4);
        return;
    }

    const int step = storedBytesPerPixel (h.imageMode, planes);

    for (int y = 0; y < height; ++y)
    {
        // The source moves by the host's row length, padding included, while the output rows are
        // packed at width * 4 bytes. `argb` must have room for width * height * 4 bytes.
        const uint8_t* src = pixels + (size_t) y * (size_t) h.inRowBytes;
        uint8_t* dst = argb + (size_t) y * (size_t) width * 4;

        for (int x = 0; x < width; ++x, src += step, dst += 4)
        {
            // Alpha starts opaque and is replaced only when the layout has a second or fourth
            // plane for it.
            uint8_t a = 255, r = 0, g = 0, b = 0;

            switch (h.imageMode)
            {
                case modeGrey8:
                    r = g = b = src[0];
                    if (planes == 2)
                        a = src[1];
                    break;
                case modeGrey16:
                    r = g = b = grey16ToByte (get16 (src));
                    if (planes == 2)
                        a = grey16ToByte (get16 (src + 2));
                    break;
                case modeRgb8:
                    r = src[0];
                    g = src[1];
                    b = src[2];
                    if (planes == 4)
                        a = src[3];
                    break;
                case modeRgb16:
                    r = sample16ToByte (get16 (src));
                    g = sample16ToByte (get16 (src + 2));
                    b = sample16ToByte (get16 (src + 4));
                    if (planes == 4)
                        a = sample16ToByte (get16 (src + 6));
                    break;
                default: break;
            }

            dst[0] = a;
            dst[1] = r;
            dst[2] = g;
            dst[3] = b;
        }
    }
}

std::vector<uint8_t> hostMaskToProgramMask (const FilterExchangeHeader& h, const uint8_t* mask, size_t maskBytes)
{
    std::vector<uint8_t> out ((size_t) h.width() * (size_t) h.height(), 0);
    hostMaskToProgramMask (h, mask, maskBytes, out.data());
    return out;
}

void hostMaskToProgramMask (const FilterExchangeHeader& h, const uint8_t* mask, size_t maskBytes, uint8_t* out)
{
    const int width = h.width();
    const int height = h.height();
    const auto total = (size_t) width * (size_t) height;

    // Without a mask every pixel is 0; with one, outside the mask's
    // rectangle nothing is selected (255 once inverted).
    std::memset (out, 0, total);
    // A mask block shorter than the header asks for is treated as no mask at all, so the copy
    // below cannot read past its end.
    if (h.haveMask != 1 || mask == nullptr || maskBytes == 0 || (int64_t) maskBytes < maskBlockBytes (h))
        return;

    // In picture coordinates: the mask rectangle relative to the picture's corner.
    const int mx0 = h.maskLeft - h.inLeft;
    const int my0 = h.maskTop - h.inTop;
    // Clips the mask to the picture. With inLeft 10, maskLeft 4 and a mask 20 wide, mx0 is -6,
    // columns 0 to 13 are covered and column 0 reads src[6]. If the two rectangles do not meet,
    // the loops do not run and the output ends up as 255 throughout.
    const int x0 = std::max (0, mx0), x1 = std::min (width, mx0 + h.maskWidth());
    const int y0 = std::max (0, my0), y1 = std::min (height, my0 + h.maskHeight());

    for (int y = y0; y < y1; ++y)
    {
        const uint8_t* src = mask + (size_t) (y - my0) * (size_t) h.maskRowBytes;

        for (int x = x0; x < x1; ++x)
            out[(size_t) y * (size_t) width + (size_t) x] = src[x - mx0];
    }

    for (size_t i = 0; i < total; ++i)
        out[i] = (uint8_t) (255 - out[i]);
}

std::vector<uint8_t> argbToHost (const FilterExchangeHeader& h, const uint8_t* requestPixels, const uint8_t* argb)
{
    const auto total = (size_t) pixelBlockBytes (h);
    // Starts from the request's own bytes, so whatever the conversion does not write, such as row
    // padding, goes back to the host unchanged.
    std::vector<uint8_t> out (requestPixels, requestPixels + total);

    for (int y = 0; y < h.height(); ++y)
        argbRowToHost (h, requestPixels + (size_t) y * (size_t) h.inRowBytes, argb + (size_t) y * (size_t) h.width() * 4,
                       out.data() + (size_t) y * (size_t) h.inRowBytes);

    return out;
}

void argbRowToHost (const FilterExchangeHeader& h, const uint8_t* requestRow, const uint8_t* argbRow, uint8_t* out)
{
    // `out` may be the request row itself for a conversion in place; memcpy must not be given the
    // same memory twice. The copy keeps the padding, and the full row when the layout cannot be
    // converted.
    if (out != requestRow)
        std::memcpy (out, requestRow, (size_t) h.inRowBytes);

    const int width = h.width();
    const int planes = h.planes();

    if (! isConvertible (h.imageMode, planes))
        return;

    const int step = storedBytesPerPixel (h.imageMode, planes);
    uint8_t* dst = out;
    const uint8_t* src = argbRow;

    for (int x = 0; x < width; ++x, dst += step, src += 4)
    {
        uint8_t a = src[0], r = src[1], g = src[2], b = src[3];
        const bool keepsAlpha = planes == 2 || planes == 4;

        // Without a plane for alpha the transparency has to go into the colours, or it would be
        // lost. 16-bit RGB with three planes is the exception: its colours are stored as they
        // come.
        if (! keepsAlpha && h.imageMode != modeRgb16)
            flattenOverBlack (a, r, g, b);

        // Plain average, taken after the flattening and cut to a whole number: 10, 20 and 31 give
        // 61 / 3 = 20. The sum is formed as int, so it cannot overflow a byte.
        const auto grey = (uint8_t) ((r + g + b) / 3);

        switch (h.imageMode)
        {
            case modeGrey8:
                dst[0] = grey;
                if (planes == 2)
                    dst[1] = a;
                break;
            case modeGrey16:
                put16 (dst, byteToSample16 (grey));
                if (planes == 2)
                    put16 (dst + 2, byteToSample16 (a));
                break;
            case modeRgb8:
                dst[0] = r;
                dst[1] = g;
                dst[2] = b;
                if (planes == 4)
                    dst[3] = a;
                break;
            case modeRgb16:
                put16 (dst, byteToSample16 (r));
                put16 (dst + 2, byteToSample16 (g));
                put16 (dst + 4, byteToSample16 (b));
                if (planes == 4)
                    put16 (dst + 6, byteToSample16 (a));
                break;
            default: break;
        }
    }
}

//==============================================================================
std::string checkActionText (const std::string& text)
{
    if (text.find ('\0') != std::string::npos)
        return "the settings text holds a NUL";

    if ((int64_t) text.size() + 1 > maxActionBytes)
        return "the settings text is too long";

    // The first element after the declaration, comments and a document type
    // must be "plist", and the document must end with its closing tag.
    size_t i = 0;

    // Skips a UTF-8 byte order mark. compare clamps the count to the text's length, so a shorter
    // text just does not match.
    if (text.compare (0, 3, "\xEF\xBB\xBF") == 0)
        i = 3;

    for (;;)
    {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
            ++i;

        // Each pass skips blanks and one prolog item. The index moves only past text that was
        // found, so it stays at or below text.size(), which compare needs in order not to throw.
        if (text.compare (i, 2, "<?") == 0)
        {
            const auto end = text.find ("?>", i + 2);
            if (end == std::string::npos)
                return "the settings text is not XML";
            i = end + 2;
        }
        else if (text.compare (i, 4, "<!--") == 0)
        {
            const auto end = text.find ("-->", i + 4);
            if (end == std::string::npos)
                return "the settings text is not XML";
            i = end + 3;
        }
        else if (text.compare (i, 2, "<!") == 0)
        {
            // Reached for declarations such as DOCTYPE only, because comments were tested first; a
            // comment may hold '>' and would end too early here.
            const auto end = text.find ('>', i + 2);
            if (end == std::string::npos)
                return "the settings text is not XML";
            i = end + 1;
        }
        else
        {
            break;
        }
    }

    // The character after the name must end it, so "<plistx>" is refused. The size test comes
    // before text[i + 6] is read.
    if (text.compare (i, 6, "<plist") != 0 || i + 6 >= text.size()
        || (text[i + 6] != '>' && text[i + 6] != ' ' && text[i + 6] != '/' && text[i + 6] != '\t'
            && text[i + 6] != '\r' && text[i + 6] != '\n'))
        return "the settings text's root element is not plist";

    auto end = text.find_last_not_of (" \t\r\n");

    if (end == std::string::npos)
        return "the settings text is not XML";

    // Trailing blanks do not count. Besides "</plist>" a self-closing root is accepted, but only
    // when the first '>' after its start is also the last character: "<plist/>" passes, while
    // "<plist><a/>" does not. What lies between the tags is not parsed.
    const auto tail = text.substr (0, end + 1);
    const bool closed = (tail.size() >= 8 && tail.compare (tail.size() - 8, 8, "</plist>") == 0)
                        || (tail.size() >= 2 && tail.compare (tail.size() - 2, 2, "/>") == 0
                            && tail.find ('>', i) == tail.size() - 1);

    if (! closed)
        return "the settings text does not end with its root element";

    return {};
}

// Puts a CR before each LF, so "a\nb" becomes "a\r\nb". The input is expected to use bare line
// feeds, since a CR already present is kept and joined by another.
std::string toActionFileText (const std::string& text)
{
    std::string out;
    // Room for one added CR per 16 characters; this is only a guess to save reallocations, and the
    // string still grows when lines are shorter.
    out.reserve (text.size() + text.size() / 16);

    for (char c : text)
    {
        if (c == '\n')
            out += '\r';
        out += c;
    }

    return out;
}
} // namespace lumetra::handoff
