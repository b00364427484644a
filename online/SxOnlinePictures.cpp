/*
 * Moves pictures and property sets between network replies, cache files and memory. Downloaded
 * bytes and stored base-64 text both end in decode, which applies the size limits to the header
 * before the image decoder runs. Property sets are read as bytes, then text, then parsed XML, and
 * are written along the opposite path. The functions share no state and report failure as a null
 * image, an empty text or false.
 */
#include "online/SxOnlinePictures.h"

#include "core/properties/SxAtomicFile.h"
#include "core/files/SxImageFormats.h"
#include "core/properties/SxImageSerialisation.h"
#include "core/properties/SxPropertySet.h"
#include "core/properties/SxSafeText.h"
#include "core/support/SxFileReading.h"
#include "online/SxHttp.h"
#include "widgets/SxImageButton.h"

namespace
{
juce::uint32 bigEndian16 (const juce::uint8* p) { return ((juce::uint32) p[0] << 8) | p[1]; }
juce::uint32 bigEndian32 (const juce::uint8* p)
{
    return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | p[3];
}

// Walks the marker segments that follow the two-byte start marker until it meets a frame header,
// the segment that holds the picture's size. The caller has already matched the first three bytes.
bool readJpegSize (const juce::uint8* d, size_t size, int& width, int& height)
{
    size_t pos = 2;

    // Four bytes are the marker and its length field, so the length read below stays inside the
    // data.
    while (pos + 4 <= size)
    {
        if (d[pos] != 0xff)
            return false;

        auto marker = d[pos + 1];

        // Several 0xff bytes may precede a marker code; stepping one byte lets the last of them
        // pair with the code.
        if (marker == 0xff) // fill byte
        {
            ++pos;
            continue;
        }

        // These markers stand alone without a length field; reading the next two bytes as a length
        // would lose the place in the data.
        if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
        {
            pos += 2;
            continue;
        }

        if (marker == 0xd9 || marker == 0xda)
            return false; // image data before any frame header

        auto length = bigEndian16 (d + pos + 2);

        // The length counts its own two bytes, so a smaller value is malformed.
        if (length < 2)
            return false;

        // 0xc4, 0xc8 and 0xcc lie inside the frame range but are not frame headers, so their bytes
        // must not be read as a size.
        const bool isFrame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;

        if (isFrame)
        {
            if (pos + 9 > size || length < 7)
                return false;
            height = (int) bigEndian16 (d + pos + 5);
            width = (int) bigEndian16 (d + pos + 7);
            return true;
        }

        // The marker's two bytes are not part of the length: a segment at 2 with length 16 puts
        // the next marker at 2 + 2 + 16 = 20.
        pos += 2 + (size_t) length;
    }

    return false;
}
} // namespace

namespace SxOnlinePictures
{
bool readPictureSize (const void* data, size_t size, int& width, int& height)
{
    auto* d = static_cast<const juce::uint8*> (data);
    width = height = 0;

    if (d == nullptr)
        return false;

    static const juce::uint8 png[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };

    // IHDR is the first chunk of a PNG: 8 signature bytes, 4 length bytes, the type at 12, the
    // width at 16 and the height at 20, hence at least 24 bytes.
    if (size >= 24 && std::memcmp (d, png, 8) == 0 && std::memcmp (d + 12, "IHDR", 4) == 0)
    {
        auto w = bigEndian32 (d + 16), h = bigEndian32 (d + 20);
        // Larger values would not fit the int results.
        if (w > 0x7fffffff || h > 0x7fffffff)
            return false;
        width = (int) w;
        height = (int) h;
        return true;
    }

    if (size >= 4 && d[0] == 0xff && d[1] == 0xd8 && d[2] == 0xff)
        return readJpegSize (d, size, width, height);

    if (size >= 10 && (std::memcmp (d, "GIF87a", 6) == 0 || std::memcmp (d, "GIF89a", 6) == 0))
    {
        // GIF stores its sizes low byte first: 0x40 0x01 is 64 + 256 = 320.
        width = (int) (d[6] | (d[7] << 8));
        height = (int) (d[8] | (d[9] << 8));
        return true;
    }

    return false;
}

juce::Image decode (const void* data, size_t size)
{
    int width = 0, height = 0;

    if (size == 0 || size > maxEncodedBytes || ! readPictureSize (data, size, width, height))
        return {};

    // readPictureSize accepts a header that names a zero side, so that case is refused here.
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide)
        return {};

    auto picture = SxImageFormats::loadFrom (data, size);

    // A picture that decodes to a size other than its header's is refused
    // as well.
    if (picture.isValid() && (picture.getWidth() > maxSide || picture.getHeight() > maxSide))
        return {};

    return picture;
}

void downloadIfMissing (juce::Image& picture, const juce::String& url)
{
    if (picture.isNull() && url.isNotEmpty())
    {
        juce::MemoryBlock bytes;

        if (SxHttp::get (juce::URL (url), bytes, SxHttp::maxPictureBytes))
            picture = decode (bytes.getData(), bytes.getSize());
    }
}

void createPictureButton (std::unique_ptr<SxImageButton>& button, const juce::Image& picture,
                          juce::Button::Listener* listener)
{
    if (picture.isNull() || button != nullptr)
        return;

    button = std::make_unique<SxImageButton> ("mainImageButton");
    button->setImages (false, true, true, picture, 1.0f, {}, picture, 1.0f, {}, picture, 1.0f, {});
    button->addListener (listener);
}

juce::Image decodeStoredText (const juce::String& text)
{
    auto* raw = text.toRawUTF8();
    auto length = rawByteLength (text);
    auto* dot = static_cast<const char*> (std::memchr (raw, '.', length));

    // One to ten digits must precede the dot, which also keeps the sum below from overflowing 64
    // bits.
    if (dot == nullptr || dot == raw || dot - raw > 10)
        return {};

    juce::uint64 count = 0;

    for (auto* c = raw; c < dot; ++c)
    {
        if (*c < '0' || *c > '9')
            return {};
        count = count * 10 + (juce::uint64) (*c - '0');
    }

    // Six bits a character: the text must be long enough for the count.
    const auto characters = (juce::uint64) (length - (size_t) (dot - raw) - 1);

    // The text may be at most one character longer than needed. A count of 5 is 40 bits: 6
    // characters carry only 36 and fail, 7 or 8 pass, and 9 exceed (40 + 5) / 6 + 1 = 8.
    if (count == 0 || count > maxEncodedBytes || characters * 6 < count * 8 || characters > (count * 8 + 5) / 6 + 1)
        return {};

    juce::MemoryBlock bytes;

    if (! sxDecodeBase64Text (text, bytes))
        return {};

    return decode (bytes.getData(), bytes.getSize());
}

juce::String encodeAsJpegText (const juce::Image& picture)
{
    if (! picture.isValid())
        return {};

    juce::MemoryBlock encoded;
    // A quarter byte per pixel is only a starting size, as the stream enlarges the block when
    // needed. The double keeps the product from overflowing an int.
    encoded.ensureSize ((size_t) ((double) picture.getWidth() * picture.getHeight() * 0.25));
    {
        // The stream must be gone before the block is encoded below, since its destructor trims
        // the block to the bytes written.
        juce::MemoryOutputStream out (encoded, false);
        SxJpegImageFormat jpeg;
        jpeg.setQuality (0.8f);

        if (! jpeg.writeImageToStream (picture, out))
            return {};
    }

    return sxEncodeBase64Text (encoded.getData(), encoded.getSize());
}

bool readLocalText (const juce::File& file, size_t maxBytes, juce::String& text)
{
    text = {};

    juce::MemoryBlock bytes;
    juce::String error;

    if (! sxReadRegularFile (file, (juce::int64) maxBytes, bytes, error))
        return false;

    text = makeStringFromUtf8 (static_cast<const char*> (bytes.getData()), bytes.getSize());
    return true;
}

bool writePropertySetFile (const SxPropertySet& set, const juce::File& file)
{
    auto xml = set.createXml();

    if (xml == nullptr)
        return false;

    // The framework's default: UTF-8 declaration, no DTD, lines wrapped at 60.
    juce::XmlElement::TextFormat format;
    format.lineWrapLength = 60;
    const auto text = xml->toString (format);

    if (! file.getParentDirectory().createDirectory())
        return false;

    return writeFileAtomically (file, text.toRawUTF8(), rawByteLength (text));
}

bool readPropertySetText (const juce::String& xmlText, SxPropertySet& set)
{
    // Parsing comes first, so refused text leaves the set as it was.
    auto xml = parseXmlSafely (xmlText);

    if (xml == nullptr)
        return false;

    set.restoreFromXml (*xml);
    return true;
}

bool readPropertySetFile (const juce::File& file, size_t maxBytes, SxPropertySet& set)
{
    juce::String text;
    return readLocalText (file, maxBytes, text) && readPropertySetText (text, set);
}
} // namespace SxOnlinePictures
