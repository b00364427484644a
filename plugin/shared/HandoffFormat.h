#pragma once

// The hand-off files between Lumetra Plugin and the program: their names, the
// byte layout of the request and the result, the checks every reader makes,
// and the conversion of the host's samples to and from 8-bit A, R, G, B
// pixels. Both sides use this one implementation, so the two ends cannot
// drift apart. Plain C++ with no framework: the plug-in module links it too.
//
// Every integer in the files is 32 bits, little-endian, two's complement.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lumetra::handoff
{
// File names, each directly inside the user's local application-data folder.
inline constexpr const char* imageFileName = ".QuorImg.dat";
inline constexpr const char* flagFileName = ".QuorFlag.dat";
inline constexpr const char* dataFileName = ".QuorData.dat";
inline constexpr const char* actionFileName = ".QuorActionData.dat";

// The one word of the program's command line in plug-in mode (with its blank).
inline constexpr const char* pluginModeArgument = "photoshop ";

// The value stored in the flag file and in the result signal.
inline constexpr int32_t signalValue = 32;

// The program's exit codes in plug-in mode.
inline constexpr int exitCodeMissingRequest = 174; // a request file is missing or damaged
inline constexpr int exitCodeCancelled = 175;      // the plug-in's user cancelled the wait

// Image modes of the request.
inline constexpr int16_t modeGrey8 = 1;
inline constexpr int16_t modeRgb8 = 3;
inline constexpr int16_t modeGrey16 = 10;
inline constexpr int16_t modeRgb16 = 11;

// Limits every reader holds a file to.
inline constexpr int32_t maxImageSide = 32767;
inline constexpr int32_t maxNameBytes = 4096;            // the name block, NUL included
inline constexpr int32_t maxActionBytes = 64 * 1024 * 1024; // the settings text, NUL included

// The 14 fields that describe the host's pixels, in file order. Rectangles
// have exclusive right and bottom edges.
struct FilterExchangeHeader
{
    int32_t inHiPlane = 0;
    int32_t inLoPlane = 0;
    int32_t inLeft = 0, inTop = 0, inRight = 0, inBottom = 0;
    int32_t imageMode = 0;
    int32_t inRowBytes = 0;
    int32_t haveMask = 0;
    int32_t maskLeft = 0, maskTop = 0, maskRight = 0, maskBottom = 0;
    int32_t maskRowBytes = 0;

    int32_t width() const noexcept { return inRight - inLeft; }
    int32_t height() const noexcept { return inBottom - inTop; }
    int32_t planes() const noexcept { return inHiPlane - inLoPlane + 1; }
    int32_t maskWidth() const noexcept { return maskRight - maskLeft; }
    int32_t maskHeight() const noexcept { return maskBottom - maskTop; }

    bool operator== (const FilterExchangeHeader& o) const noexcept;
};

inline constexpr int headerFieldCount = 14;

// The largest file the format allows: a request with every block at its
// largest (its header bounds the pixel and mask blocks to what an int32
// counts). A reader refuses a larger file without reading it.
inline constexpr uint64_t maxFileBytes = 4 + (uint64_t) maxNameBytes + 4 + (uint64_t) maxActionBytes
                                         + headerFieldCount * 4 + 2 * (4 + (uint64_t) INT32_MAX);

// Bytes of one sample: 2 for the 16-bit modes, 1 otherwise.
int sampleBytes (int32_t imageMode) noexcept;

// Bytes a pixel occupies in the host's rows: planes x sample bytes.
int storedBytesPerPixel (int32_t imageMode, int32_t planes) noexcept;

// Whether the mode and plane count have a conversion (grey 1 or 2 planes,
// RGB 3 or 4 planes, in 8 or 16 bits). Other combinations pass through.
bool isConvertible (int32_t imageMode, int32_t planes) noexcept;

// Checks a header on its own: sizes 1 to 32767, every rectangle edge a 16-bit
// value, a known mode, 1 to 4 planes starting at plane 0 or above, row bytes
// at least width x bytes a pixel and a pixel block that fits a 32-bit length,
// a mask flag of 0 or 1 and, with a mask, a mask rectangle of 1 to 32767 on
// each side with row bytes at least its width. Empty when sound, else why not.
std::string checkHeader (const FilterExchangeHeader& header);

// The block lengths the header asks for (0 for the mask without a mask).
int64_t pixelBlockBytes (const FilterExchangeHeader& header) noexcept;
int64_t maskBlockBytes (const FilterExchangeHeader& header) noexcept;

//==============================================================================
// Byte sources and sinks, so that files and memory go through the same code.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    // Reads exactly `size` bytes or fails.
    virtual bool read (void* destination, size_t size) = 0;
    // Bytes left to read; a length field larger than this is damage.
    virtual uint64_t remaining() const = 0;
};

class MemorySource : public ByteSource
{
public:
    MemorySource (const void* data, size_t size) noexcept : bytes ((const uint8_t*) data), total (size) {}
    bool read (void* destination, size_t size) override;
    uint64_t remaining() const override { return total - position; }

private:
    const uint8_t* bytes;
    size_t total;
    size_t position = 0;
};

class ByteSink
{
public:
    virtual ~ByteSink() = default;
    virtual bool write (const void* data, size_t size) = 0;
};

// Bytes gathered in memory; a write the memory cannot take fails (it throws
// nothing).
class MemorySink : public ByteSink
{
public:
    bool write (const void* data, size_t size) override;
    std::vector<uint8_t> bytes;
};

//==============================================================================
// The request: what the plug-in writes into ".QuorImg.dat".
struct HandoffRequest
{
    std::string name;            // the first text ("Lumetra")
    std::string actionText;      // the settings to replay, empty for an interactive run
    int32_t actionBlockLength = 0; // as read: the settings block's length field
    FilterExchangeHeader header;
    std::vector<uint8_t> pixels; // inRowBytes x height
    std::vector<uint8_t> mask;   // maskRowBytes x mask height, or empty
};

// The result: what the program writes back into ".QuorImg.dat".
struct HandoffResult
{
    std::string name;            // the program's name
    std::string actionText;      // the settings text (XML, root "plist"), UTF-8
    std::vector<uint8_t> pixels; // in the request's layout
};

// Writers check what they are given (a header that fails checkHeader, blocks
// of the wrong length, texts with a NUL inside or over their cap) and write
// nothing then. They return false on a refused input or a failed write.
bool writeRequest (ByteSink& sink, const HandoffRequest& request, std::string* error = nullptr);
// The same over the host's own buffers, without copying them first.
bool writeRequest (ByteSink& sink, const std::string& name, const std::string& actionText,
                   const FilterExchangeHeader& header, const uint8_t* pixels, size_t pixelBytes,
                   const uint8_t* mask, size_t maskBytes, std::string* error = nullptr);
bool writeResult (ByteSink& sink, const HandoffResult& result, std::string* error = nullptr);
// The same with the pixel block written by `writePixels`, which must write
// exactly `pixelBytes` bytes into the sink it is given (row by row, so that
// no copy of the whole block is made); fewer or more fail the write.
bool writeResult (ByteSink& sink, const std::string& name, const std::string& actionText, int64_t pixelBytes,
                  const std::function<bool (ByteSink&)>& writePixels, std::string* error = nullptr);

// The head of a request: the name and the length of the action block, read
// and checked without going further.
struct RequestHead
{
    std::string name;
    int32_t actionLength = 0;
};
bool readRequestHead (ByteSource& source, RequestHead& head, std::string* error = nullptr);

// Readers check every length against the bytes left and the header before
// they allocate, and accept no bytes after the last block. On false the
// output holds nothing useful.
bool readRequest (ByteSource& source, HandoffRequest& request, std::string* error = nullptr);
// readRequest in two steps, so that a reader can weigh the picture the
// header declares before its blocks are read: the name, the settings and
// the checked header, then the pixel and mask blocks and the end.
bool readRequestHeader (ByteSource& source, HandoffRequest& request, std::string* error = nullptr);
bool readRequestBlocks (ByteSource& source, HandoffRequest& request, std::string* error = nullptr);
// `expectedPixelBytes` is inRowBytes x height of the request this result
// answers; a result of any other length is refused, and so is one whose
// settings text fails checkActionText (the writer never writes such a text).
bool readResult (ByteSource& source, int64_t expectedPixelBytes, HandoffResult& result, std::string* error = nullptr);

//==============================================================================
// Conversion to and from the program's pixels: 4 bytes a pixel in memory
// order A, R, G, B, straight alpha, width x height, rows back to back.

// The host's pixels as the program's picture. Grey 16-bit with two planes
// has two samples a pixel, the second the alpha, scaled like the grey.
// Combinations without a conversion give transparent black. `pixels` must hold the pixel block of
// a header that passed checkHeader.
std::vector<uint8_t> hostToArgb (const FilterExchangeHeader& header, const uint8_t* pixels);
// The same into `argb`, which holds width x height x 4 bytes.
void hostToArgb (const FilterExchangeHeader& header, const uint8_t* pixels, uint8_t* argb);

// The program's selection mask, width x height: 0 fully selected, 255 not
// selected. Without a mask everything is selected (all 0). With one, the
// block is laid over its own rectangle; outside it nothing is selected.
std::vector<uint8_t> hostMaskToProgramMask (const FilterExchangeHeader& header, const uint8_t* mask, size_t maskBytes);
// The same into `out`, which holds width x height bytes.
void hostMaskToProgramMask (const FilterExchangeHeader& header, const uint8_t* mask, size_t maskBytes, uint8_t* out);

// The result block: starts as a copy of the request's pixels (so row padding
// and combinations without a conversion come back unchanged) and gets every
// pixel of `argb` (width x height) written in the host's layout.
std::vector<uint8_t> argbToHost (const FilterExchangeHeader& header, const uint8_t* requestPixels, const uint8_t* argb);
// One row of that block: `out` (inRowBytes) gets the request's row with the
// row of `argb` (width x 4 bytes) written over it.
void argbRowToHost (const FilterExchangeHeader& header, const uint8_t* requestRow, const uint8_t* argbRow, uint8_t* out);

// One pixel laid over opaque black, with the program's rounding.
void flattenOverBlack (uint8_t& a, uint8_t& r, uint8_t& g, uint8_t& b) noexcept;

// The 16-bit scalings: full scale 32768; computed in single precision and
// truncated. Values above 32768 read as 255.
uint8_t sample16ToByte (uint32_t value) noexcept;
uint16_t byteToSample16 (uint8_t value) noexcept;
// The grey 16-bit reading: value / 128, at most 255.
uint8_t grey16ToByte (uint32_t value) noexcept;

// The settings text for the action block: `text` must be an XML document
// whose root element is "plist" and hold no NUL. Returns the reason when not.
std::string checkActionText (const std::string& text);

// The settings text as ".QuorActionData.dat" holds it: every line feed becomes
// carriage return and line feed.
std::string toActionFileText (const std::string& text);
} // namespace lumetra::handoff
