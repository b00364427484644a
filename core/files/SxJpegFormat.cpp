// JPEG on libjpeg, keeping the resolution and the APPn and COM segments.
//
// libjpeg's default error handler ends the process; ours jumps back to the
// decode or encode call. Each setjmp lives in a small function whose locals
// are trivially destructible; everything with a destructor lives in a job
// object owned by the caller.

#include "core/files/SxImageFormats.h"
#include "core/images/SxJucePicture.h"

#include "core/files/SxPictureFiles.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxSafeText.h"
#include "core/support/SxLargeBuffers.h"
#include "core/support/SxTiming.h"

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The library's configuration first: the messages of arithmetic decoding
// are listed only where it says that is built in.
#include <jpeglib.h>
#include <jerror.h>

namespace
{
struct JpegErrors
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    bool guessed;    // the library filled in pixels the data did not give
    bool endMissing; // the data ended before the end-of-image marker
    char endMessage[JMSG_LENGTH_MAX]; // what the library said of that
    bool silent;     // a trial decode: nothing goes to the decoder messages
};

// The library's text for its current message.
juce::String messageText (j_common_ptr cinfo)
{
    char text[JMSG_LENGTH_MAX] = {};
    (*cinfo->err->format_message) (cinfo, text);
    return makeStringFromUtf8 (text);
}

void jpegErrorExit (j_common_ptr cinfo)
{
    auto* errors = reinterpret_cast<JpegErrors*> (cinfo->err);
    // A write that failed is no fault of any data read.
    if (cinfo->is_decompressor && ! errors->silent)
        SxDecoderMessages::add (messageText (cinfo), true);
    std::longjmp (errors->jump, 1);
}

void jpegEmitMessage (j_common_ptr cinfo, int level)
{
    auto* errors = reinterpret_cast<JpegErrors*> (cinfo->err);
    if (level < 0)
    {
        // A scan that breaks off (a marker or the end of the data in the
        // middle of it, codes that decode to nothing, coefficients out of
        // order) is filled in by the library: those pixels are guessed, and
        // the picture is damaged rather than shown with a grey part. Every
        // other warning loses no pixel: bytes that belong to no segment
        // (the library skips them), an unknown JFIF revision or Adobe
        // transform, a bad colour profile segment. The end of the data
        // where the end-of-image marker should be loses none when every
        // scan was read before it (runJpegRead asks which scans of a
        // picture of several came).
        bool guesses = false;
        switch (cinfo->err->msg_code)
        {
            case JWRN_HIT_MARKER:
            case JWRN_MUST_RESYNC:
            case JWRN_HUFF_BAD_CODE:
            case JWRN_ARITH_BAD_CODE:
            case JWRN_BOGUS_PROGRESSION:
                guesses = true;
                errors->guessed = true;
                break;
            case JWRN_JPEG_EOF:
                errors->endMissing = true;
                (*cinfo->err->format_message) (cinfo, errors->endMessage);
                break;
            default:
                break;
        }
        if (! errors->silent)
            SxDecoderMessages::add (messageText (cinfo), guesses);
        cinfo->err->num_warnings++;
    }
}

// The components the scans of a picture read so far covered, noted by the
// library's progress hook, which it calls between the steps of its input
// (after each scan's header, among others) while it reads a picture of
// several scans whole.
//
// The same hook, called between rows of blocks while a scan is read, watches
// an arithmetic-coded scan for the end of its data. The arithmetic decoder
// takes whatever follows the end of its data (a marker, or the end of the
// file) as zero bits and says nothing: a scan cut short decodes to flat
// blocks. Its coder leaves out the zero bytes at the end of a scan, so a
// scan whole may end a few bytes before its last blocks are decoded, but
// one whose data ends with two or more rows of blocks still to come has
// lost them.
struct ScanWatch
{
    jpeg_progress_mgr pub;
    juce::uint32 scanned; // a bit for each component, by its index
    // The first arithmetic-coded scan whose data ended too early: its
    // number (from 1), the row of blocks it was at and how many it has.
    int cutScan, cutRow, cutRows;
};

void noteScanComponents (j_common_ptr common)
{
    if (! common->is_decompressor)
        return;
    auto* cinfo = reinterpret_cast<j_decompress_ptr> (common);
    auto* watch = reinterpret_cast<ScanWatch*> (cinfo->progress);
    for (int i = 0; i < cinfo->comps_in_scan && i < MAX_COMPS_IN_SCAN; ++i)
        if (const auto* component = cinfo->cur_comp_info[i]; component != nullptr && component->component_index < 32)
            watch->scanned |= juce::uint32 (1) << component->component_index;

    // Within a scan the marker the decoder met is its end (a restart marker
    // is read as the next interval starts).
    const int marker = cinfo->unread_marker;
    const auto row = (juce::int64) cinfo->input_iMCU_row, rows = (juce::int64) cinfo->total_iMCU_rows;
    if (cinfo->arith_code && watch->cutScan == 0 && marker != 0 && (marker < 0xD0 || marker > 0xD7) && row + 2 <= rows)
    {
        watch->cutScan = cinfo->input_scan_number;
        watch->cutRow = (int) row;
        watch->cutRows = (int) rows;
    }
}

// What a scan whose arithmetic-coded data ended too early lost; empty when
// none did.
juce::String cutArithmeticScan (const ScanWatch& watch)
{
    if (watch.cutScan == 0)
        return {};
    return "the arithmetic-coded data of JPEG scan " + juce::String (watch.cutScan) + " ends before its row of blocks "
           + juce::String (watch.cutRow + 1) + " of " + juce::String (watch.cutRows);
}

// After the input of a picture of several scans is consumed: empty when
// every scan it needs came (a progressive picture's every coefficient of
// every component to its last bit, a sequential picture's every component
// in a scan); otherwise what is missing.
juce::String missingScans (const jpeg_decompress_struct& cinfo, juce::uint32 scanned)
{
    if (cinfo.progressive_mode)
    {
        if (cinfo.coef_bits == nullptr)
            return "the JPEG's scans end before its picture is complete";
        for (int c = 0; c < cinfo.num_components; ++c)
            for (int k = 0; k < DCTSIZE2; ++k)
                if (cinfo.coef_bits[c][k] != 0)
                    return "the JPEG's scans end before its picture is complete";
        return {};
    }
    for (int c = 0; c < cinfo.num_components && c < 32; ++c)
        if ((scanned & (juce::uint32 (1) << c)) == 0)
            return "no scan of the JPEG holds its component " + juce::String (c + 1) + " of "
                   + juce::String (cinfo.num_components);
    return {};
}

void jpegOutputMessage (j_common_ptr)
{
}

void setUpErrors (JpegErrors& errors)
{
    jpeg_std_error (&errors.pub);
    errors.pub.error_exit = jpegErrorExit;
    errors.pub.emit_message = jpegEmitMessage;
    errors.pub.output_message = jpegOutputMessage;
    errors.guessed = false;
    errors.endMissing = false;
    errors.endMessage[0] = 0;
    errors.silent = false;
}

inline juce::uint8 div255 (juce::uint32 v) noexcept
{
    return (juce::uint8) ((v + 127) / 255);
}

// Turned pictures are decoded a band of rows at a time and each band is
// placed where the viewer shows it, so the photo is allocated once.
constexpr int turnBandRows = 16;

// Where the decoded rows go and how they are converted on the way.
struct RowPlacement
{
    int width = 0;
    int orientation = 1;
    bool cmyk = false;
    // Photoshop and most print workflows store CMYK inverted, with an Adobe
    // segment saying so.
    bool inverted = false;
    // Where source pixel (x, y) lands: base + x * dx + y * dy.
    juce::int64 base = 0, dx = 1, dy = 0;

    RowPlacement (int w, int h, int turn, bool isCmyk, bool isInverted)
        : width (w), orientation (turn), cmyk (isCmyk), inverted (isInverted), dy (w)
    {
        const juce::int64 ww = w, hh = h;
        switch (orientation)
        {
            case 2: base = ww - 1;                  dx = -1; dy = ww;  break;
            case 3: base = (hh - 1) * ww + ww - 1;  dx = -1; dy = -ww; break;
            case 4: base = (hh - 1) * ww;           dx = 1;  dy = -ww; break;
            case 5: base = 0;                       dx = hh; dy = 1;   break;
            case 6: base = hh - 1;                  dx = hh; dy = -1;  break;
            case 7: base = (ww - 1) * hh + hh - 1;  dx = -hh; dy = -1; break;
            case 8: base = (ww - 1) * hh;           dx = -hh; dy = 1;  break;
            default: break;
        }
    }
};

// The scratch rows of one decoder.
struct RowScratch
{
    std::vector<SxPixel> band;        // turned pictures: the rows not yet placed
    std::vector<JSAMPLE> row;         // CMYK: the library's row before conversion
    std::vector<juce::uint8> spare;   // a band's rows outside it

    RowScratch (const RowPlacement& place, bool toPixels)
    {
        if (toPixels && place.orientation != 1)
            band.resize ((size_t) place.width * turnBandRows);
        if (place.cmyk)
            row.resize ((size_t) place.width * 4);
    }
};

struct JpegReadJob
{
    juce::MemoryBlock data;          // the stream's bytes, when they are not in memory already
    const void* bytes = nullptr;     // the compressed bytes
    size_t size = 0;
    bool toPixels = false; // decode into `pixels` instead of `image`
    int orientation = 1;   // with `pixels`: turn as EXIF orientation 2 to 8 says
    SxRef<SxImageRgbaBytes> pixels;
    std::unique_ptr<SxPageBacker> backer; // of `pixels`: goes before them
    juce::Image image;
    std::unique_ptr<juce::Image::BitmapData> bits;
    juce::NamedValueSet properties;
    std::optional<RowScratch> scratch; // of the decode on the caller's thread
    ScanWatch scans {};                // which components the scans covered
};

// CMYK as the library gives it to R, G, B (as the program's pixels, 255, R,
// G, B, or as the framework's B, G, R).
void convertCmykRow (const JSAMPLE* s, juce::uint8* out, int width, bool inverted, bool toPixels)
{
    const int outStride = toPixels ? 4 : 3;
    for (int x = 0; x < width; ++x, s += 4, out += outStride)
    {
        juce::uint32 c = s[0], m = s[1], yy = s[2], k = s[3];
        if (! inverted)
        {
            c = 255 - c;
            m = 255 - m;
            yy = 255 - yy;
            k = 255 - k;
        }
        // Now 255 means no ink: each colour is (1 - ink) x (1 - black).
        if (toPixels)
        {
            out[0] = 255;
            out[1] = div255 (c * k);
            out[2] = div255 (m * k);
            out[3] = div255 (yy * k);
        }
        else
        {
            out[2] = div255 (c * k);
            out[1] = div255 (m * k);
            out[0] = div255 (yy * k);
        }
    }
}

// Reads the decoder's rows from its current one up to `endRow` into the
// job's picture or image.
// `reached`, when given, is told the rows written so far (the picture's row
// after the last one written), for a picture in the file's own orientation.
bool readRows (jpeg_decompress_struct& cinfo, JpegReadJob& job, const RowPlacement& place, RowScratch& scratch,
               int endRow, int rowOffset = 0, std::atomic<int>* reached = nullptr)
{
    const int width = place.width;
    int bandStart = 0, bandFill = 0;
    while ((int) cinfo.output_scanline < endRow)
    {
        const int y = (int) cinfo.output_scanline + rowOffset;
        juce::uint8* line = nullptr;
        if (! job.toPixels)
            line = job.bits->getLinePointer (y);
        else if (place.orientation == 1)
            line = reinterpret_cast<juce::uint8*> (job.pixels->data + (size_t) y * (size_t) width);
        else
        {
            if (bandFill == 0)
                bandStart = y;
            line = reinterpret_cast<juce::uint8*> (scratch.band.data() + (size_t) bandFill * (size_t) width);
        }

        JSAMPROW rows[1] = { place.cmyk ? scratch.row.data() : line };
        if (jpeg_read_scanlines (&cinfo, rows, 1) != 1)
            return false;
        if (place.cmyk)
            convertCmykRow (scratch.row.data(), line, width, place.inverted, job.toPixels);
        if (reached != nullptr)
            reached->store (y + 1, std::memory_order_relaxed);

        if (job.toPixels && place.orientation != 1
            && (++bandFill == turnBandRows || (int) cinfo.output_scanline == endRow))
        {
            // Column by column, so that each column's rows land next to
            // each other in the turned picture.
            SxPixel* dst = job.pixels->data;
            const SxPixel* band = scratch.band.data();
            for (int x = 0; x < width; ++x)
            {
                juce::int64 index = place.base + x * place.dx + bandStart * place.dy;
                for (int r = 0; r < bandFill; ++r, index += place.dy)
                    dst[index] = band[(size_t) r * (size_t) width + (size_t) x];
            }
            bandFill = 0;
        }
    }
    return true;
}

//------------------------------------------------------------------------------
// A large photo whose scan is cut by restart markers is decoded in row bands
// on every processor. Each restart interval is coded on its own (its colour
// predictions start again from zero, its data starts on a whole byte), so a
// band is a file of its own: the same segments up to the scan with the
// band's height in the frame, then the intervals from the band's first row
// on, their markers numbered again from 0. Each band starts and ends one row
// of blocks or more beyond its rows (the library's smooth colour upsampling
// reads the colour rows on both sides), on interval boundaries, and the rows
// outside it are read and dropped: every pixel is the one a single
// decompressor gives. The library must say nothing about any band and the
// scan must end as it should, or one decompressor decodes the photo again,
// and its messages are the ones the caller gets.

// Below this many pixels the threads cost more than they save.
constexpr juce::int64 minBandedPixels = juce::int64 (1) << 18;
constexpr int maxDecodeBands = 16;

thread_local int lastBandCount = 0;
thread_local int lastStripCount = 0;

struct DecodeBand
{
    int firstRow = 0, endRow = 0;    // the picture's rows it places
    int fileFirstRow = 0;            // the picture's row its file starts at
    std::vector<juce::uint8> file;   // its own file, when it has one
    const juce::uint8* bytes = nullptr; // what it decodes: `file` or the photo's own bytes
    size_t size = 0;
    int skipRows = 0;                // rows of its file whose coefficients alone are decoded
    bool readsToEnd = true;          // false: stops after its rows
    bool ok = false;
    std::atomic<int>* reached = nullptr; // told the rows it has written, when asked
};

// Where the scan's restart markers are.
struct RestartLayout
{
    size_t scanStart = 0, scanEnd = 0; // the coded data, without the end marker
    std::vector<size_t> markers;       // offset of each RSTn, in order
};

// False unless the coded data is intervals separated by restart markers
// numbered in turn, `expected` of them, ending with the end of the image and
// nothing after it.
bool findRestarts (const juce::uint8* bytes, size_t size, size_t start, size_t expected, RestartLayout& layout)
{
    layout.scanStart = start;
    layout.markers.clear();
    layout.markers.reserve (expected);
    size_t i = start;
    for (;;)
    {
        const void* found = std::memchr (bytes + i, 0xFF, size - i);
        if (found == nullptr)
            return false;
        i = (size_t) (static_cast<const juce::uint8*> (found) - bytes);
        if (i + 1 >= size)
            return false;
        const juce::uint8 next = bytes[i + 1];
        if (next == 0x00)
        {
            i += 2;
            continue;
        }
        if (next >= 0xD0 && next <= 0xD7)
        {
            if (next != 0xD0 + (layout.markers.size() & 7) || layout.markers.size() == expected)
                return false;
            layout.markers.push_back (i);
            i += 2;
            continue;
        }
        // The end of the scan: only the end-of-image marker may follow.
        layout.scanEnd = i;
        return next == 0xD9 && i + 2 == size && layout.markers.size() == expected;
    }
}

// The segments up to the scan with the frame's height replaced; empty when
// the frame cannot be found.
std::vector<juce::uint8> headerWithHeight (const juce::uint8* bytes, size_t scanStart, int height)
{
    std::vector<juce::uint8> header (bytes, bytes + scanStart);
    size_t i = 2;
    while (i + 4 <= scanStart)
    {
        if (header[i] != 0xFF)
            return {};
        const int marker = header[i + 1];
        const size_t length = ((size_t) header[i + 2] << 8) | header[i + 3];
        if (marker == 0xC0 || marker == 0xC1)
        {
            if (i + 9 > scanStart)
                return {};
            header[i + 5] = (juce::uint8) (height >> 8);
            header[i + 6] = (juce::uint8) height;
            return header;
        }
        if (marker == 0xDA)
            return {};
        i += 2 + length;
    }
    return {};
}

bool runJpegBand (jpeg_decompress_struct& cinfo, JpegErrors& errors, JpegReadJob& job, J_COLOR_SPACE colourSpace,
                  const RowPlacement& place, RowScratch& scratch, DecodeBand& band, int fileHeight)
{
    if (setjmp (errors.jump))
        return false;

    jpeg_create_decompress (&cinfo);
    jpeg_mem_src (&cinfo, band.bytes, (unsigned long) band.size);
    if (jpeg_read_header (&cinfo, TRUE) != JPEG_HEADER_OK)
        return false;
    cinfo.out_color_space = colourSpace;
    jpeg_start_decompress (&cinfo);
    if ((int) cinfo.output_width != place.width || (int) cinfo.output_height != fileHeight || cinfo.output_components != 4)
        return false;

    if (band.skipRows > 0 && (int) jpeg_skip_scanlines (&cinfo, (JDIMENSION) band.skipRows) != band.skipRows)
        return false;

    // Rows above and below the band are read and dropped.
    const int first = band.firstRow - band.fileFirstRow, end = band.endRow - band.fileFirstRow;
    const int last = band.readsToEnd ? fileHeight : end;
    while ((int) cinfo.output_scanline < last)
    {
        const int y = (int) cinfo.output_scanline;
        if (y == first)
        {
            if (! readRows (cinfo, job, place, scratch, end, band.fileFirstRow, band.reached))
                return false;
            continue;
        }
        JSAMPROW rows[1] = { scratch.spare.data() };
        if (jpeg_read_scanlines (&cinfo, rows, 1) != 1)
            return false;
    }
    // A band that stops early is ended by destroying its decompressor.
    if (band.readsToEnd)
        jpeg_finish_decompress (&cinfo);
    return cinfo.err->num_warnings == 0 && ! errors.guessed;
}

void decodeBand (JpegReadJob& job, J_COLOR_SPACE colourSpace, const RowPlacement& place, DecodeBand& band, int fileHeight)
{
    JpegErrors errors;
    setUpErrors (errors);
    errors.silent = true;
    jpeg_decompress_struct cinfo;
    std::memset (&cinfo, 0, sizeof (cinfo));
    cinfo.err = &errors.pub;
    try
    {
        RowScratch scratch (place, true);
        scratch.spare.resize ((size_t) place.width * 4);
        band.ok = runJpegBand (cinfo, errors, job, colourSpace, place, scratch, band, fileHeight);
    }
    catch (const std::bad_alloc&)
    {
        band.ok = false;
    }
    jpeg_destroy_decompress (&cinfo);
    band.file = {};
}

// The bands of a scan cut by restart markers, each with a file of its own.
bool restartBands (const jpeg_decompress_struct& header, const JpegReadJob& job, int blockRows, int rowsPerBlockRow,
                   juce::int64 blocksPerRow, int processors, std::vector<DecodeBand>& bands, std::vector<int>& fileHeights)
{
    const int height = (int) header.image_height;
    const juce::int64 interval = header.restart_interval;
    const juce::int64 intervals = (blocksPerRow * blockRows + interval - 1) / interval;

    const auto* bytes = static_cast<const juce::uint8*> (job.bytes);
    const auto scanStart = (size_t) (header.src->next_input_byte - bytes);
    RestartLayout layout;
    if (scanStart >= job.size || ! findRestarts (bytes, job.size, scanStart, (size_t) intervals - 1, layout))
        return false;

    // Rows of blocks that start an interval: where a band's file may start
    // or end.
    auto startsInterval = [&] (int row) { return row == blockRows || (blocksPerRow * row) % interval == 0; };
    auto intervalStartAtOrBelow = [&] (int row)
    {
        while (row > 0 && ! startsInterval (row))
            --row;
        return juce::jmax (0, row);
    };
    auto intervalStartAtOrAbove = [&] (int row)
    {
        while (row < blockRows && ! startsInterval (row))
            ++row;
        return juce::jmin (blockRows, row);
    };

    // Band boundaries in rows of blocks, each on an interval boundary.
    std::vector<int> cuts { 0 };
    for (int i = 1; i < processors; ++i)
    {
        const int cut = intervalStartAtOrBelow ((int) ((juce::int64) blockRows * i / processors));
        if (cut > cuts.back())
            cuts.push_back (cut);
    }
    if (cuts.back() >= blockRows)
        cuts.pop_back();
    cuts.push_back (blockRows);
    if (cuts.size() < 3)
        return false;

    // Each band's file: one row of blocks or more on each side.
    bands.resize (cuts.size() - 1);
    fileHeights.resize (bands.size());
    for (size_t i = 0; i < bands.size(); ++i)
    {
        const int fileFirst = cuts[i] > 0 ? intervalStartAtOrBelow (cuts[i] - 1) : 0;
        const int fileEnd = cuts[i + 1] < blockRows ? intervalStartAtOrAbove (cuts[i + 1] + 1) : blockRows;
        auto& band = bands[i];
        band.firstRow = cuts[i] * rowsPerBlockRow;
        band.endRow = juce::jmin (height, cuts[i + 1] * rowsPerBlockRow);
        band.fileFirstRow = fileFirst * rowsPerBlockRow;
        fileHeights[i] = juce::jmin (height, fileEnd * rowsPerBlockRow) - band.fileFirstRow;

        const auto firstInterval = (size_t) (blocksPerRow * fileFirst / interval);
        const auto endInterval = (size_t) ((blocksPerRow * fileEnd + interval - 1) / interval);
        const size_t from = firstInterval == 0 ? layout.scanStart : layout.markers[firstInterval - 1] + 2;
        const size_t to = endInterval >= (size_t) intervals ? layout.scanEnd : layout.markers[endInterval - 1];

        band.file = headerWithHeight (bytes, scanStart, fileHeights[i]);
        if (band.file.empty())
            return false;
        band.file.reserve (band.file.size() + (to - from) + 2);
        // The intervals, their markers numbered from 0.
        size_t copied = from;
        int number = 0;
        for (size_t m = firstInterval; m + 1 < endInterval; ++m)
        {
            const size_t marker = layout.markers[m];
            band.file.insert (band.file.end(), bytes + copied, bytes + marker);
            band.file.push_back (0xFF);
            band.file.push_back ((juce::uint8) (0xD0 + (number++ & 7)));
            copied = marker + 2;
        }
        band.file.insert (band.file.end(), bytes + copied, bytes + to);
        band.file.push_back (0xFF);
        band.file.push_back (0xD9);
        band.bytes = band.file.data();
        band.size = band.file.size();
    }
    return true;
}

//------------------------------------------------------------------------------
// A large photo without restart markers is decoded in row bands too. Each
// band's decompressor reads the scan from its start, but for the rows above
// its band it decodes the coefficients alone: the library leaves out their
// transforms, colour upsampling and conversion. It starts decoding in full
// one row of blocks above its band (so that the colour rows on both sides
// are the ones a single decompressor has) and stops after its band; the
// last band reads on to the end of the scan, so that damage anywhere in it
// is seen. A band costs the coded data above it and the full decode of its
// own rows, so each band is a fixed share of the one above it, and every
// band takes about as long as the first.

// The coefficients alone take about 0.3 of the full decode of a photo's
// rows into the program's picture, whose pages are fresh (measured on 4
// processors; shares from 0.2 to 0.3 time the same).
constexpr double skippedShareOfDecode = 0.3;
constexpr int maxSkippingBands = 6;

bool skippingBands (int blockRows, int rowsPerBlockRow, int height, int processors, const JpegReadJob& job,
                    std::vector<DecodeBand>& bands)
{
    const int count = juce::jmin (processors, maxSkippingBands, blockRows);
    if (count < 2)
        return false;
    // Band k is `ratio` times band k - 1.
    const double ratio = 1.0 - skippedShareOfDecode;
    std::vector<double> shares ((size_t) count);
    double sum = 0.0, share = 1.0;
    for (auto& s : shares)
    {
        s = share;
        sum += share;
        share *= ratio;
    }
    std::vector<int> cuts { 0 };
    double reach = 0.0;
    for (int i = 0; i + 1 < count; ++i)
    {
        reach += shares[(size_t) i] / sum;
        const int cut = (int) (reach * blockRows + 0.5);
        if (cut > cuts.back() && cut < blockRows)
            cuts.push_back (cut);
    }
    cuts.push_back (blockRows);
    if (cuts.size() < 3)
        return false;

    bands.resize (cuts.size() - 1);
    for (size_t i = 0; i < bands.size(); ++i)
    {
        auto& band = bands[i];
        band.firstRow = cuts[i] * rowsPerBlockRow;
        band.endRow = juce::jmin (height, cuts[i + 1] * rowsPerBlockRow);
        band.bytes = static_cast<const juce::uint8*> (job.bytes);
        band.size = job.size;
        band.skipRows = juce::jmax (0, band.firstRow - rowsPerBlockRow);
        band.readsToEnd = i + 1 == bands.size();
    }
    return true;
}

// How far a band's decoder has written its rows, and from which row on to
// the band's end the threads done with their own bands back its pages.
struct BandBacking
{
    std::atomic<int> reached { 0 };
    std::atomic<int> backedFrom { 0 };
};

// A band's thread, once its own rows are done, backs the fresh pages of the
// rows the other bands have still to write: from the far end of a band
// towards its decoder, about a huge page at a time, the band with the most
// rows left first, never within two of those steps of the decoder. The
// pages' contents stay as they are (MADV_POPULATE_WRITE), so a decoder may
// write the same rows meanwhile; the rows it finds backed cost it no fault,
// and the band that would end last ends sooner. (Bands differ in what they
// cost by more than their sizes foresee: the fresh pages, the coefficients
// above them, other work on the processors.) For a picture in the file's
// own orientation, whose bands' rows are whole stretches of memory.
void backBandsAhead (const SxImageRgbaBytes& picture, std::vector<BandBacking>& backing, std::atomic<bool>& offered)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    const size_t rowBytes = (size_t) picture.width * sizeof (SxPixel);
    const int stepRows = std::max (1, (int) (((size_t) 2 << 20) / rowBytes));
    const int leadRows = 2 * stepRows;
    constexpr uintptr_t page = 4096;
    const auto base = reinterpret_cast<uintptr_t> (picture.data);
    while (offered.load (std::memory_order_relaxed))
    {
        size_t most = backing.size();
        int mostRows = stepRows - 1;
        for (size_t i = 0; i < backing.size(); ++i)
        {
            const int left = backing[i].backedFrom.load (std::memory_order_relaxed)
                           - backing[i].reached.load (std::memory_order_relaxed) - leadRows;
            if (left > mostRows)
            {
                mostRows = left;
                most = i;
            }
        }
        if (most == backing.size())
            return;
        auto& band = backing[most];
        int from = band.backedFrom.load (std::memory_order_relaxed);
        const int to = from - stepRows;
        if (to < band.reached.load (std::memory_order_relaxed) + leadRows
            || ! band.backedFrom.compare_exchange_strong (from, to, std::memory_order_relaxed))
            continue;
        // The whole pages of rows to .. from - 1.
        const uintptr_t start = (base + (uintptr_t) to * rowBytes + page - 1) & ~(page - 1);
        const uintptr_t end = (base + (uintptr_t) from * rowBytes) & ~(page - 1);
        if (end > start && madvise ((void*) start, end - start, MADV_POPULATE_WRITE) != 0)
            offered.store (false, std::memory_order_relaxed); // not offered here, or no memory
    }
#else
    (void) picture;
    (void) backing;
    (void) offered;
#endif
}

// True when the picture was decoded in bands into job.pixels; false leaves
// the job as it was, for one decompressor. Calls nothing of the library on
// `header`: its error jump would skip this function's destructors.
bool decodeInBands (const jpeg_decompress_struct& header, bool multipleScans, JpegReadJob& job, bool cmyk,
                    J_COLOR_SPACE colourSpace, int orientation)
{
    const int width = (int) header.image_width, height = (int) header.image_height;
    const int processors = juce::jmin (getNumCpusCached(), maxDecodeBands);
    const int maxH = header.max_h_samp_factor, maxV = header.max_v_samp_factor;
    // One scan, Huffman coded; a single colour channel only when its blocks
    // are the rows of blocks.
    if (! job.toPixels || processors < 2 || header.progressive_mode || header.arith_code
        || multipleScans || header.err->num_warnings != 0 || header.src == nullptr
        || (juce::int64) width * height < minBandedPixels || (juce::int64) width * height > SxImageFormats::maxPixels
        || header.comps_in_scan != header.num_components || maxH < 1 || maxV < 1
        || (header.comps_in_scan == 1 && (maxH != 1 || maxV != 1)))
        return false;

    const int rowsPerBlockRow = maxV * DCTSIZE;
    const juce::int64 blocksPerRow = (width + maxH * DCTSIZE - 1) / (maxH * DCTSIZE);
    const int blockRows = (height + rowsPerBlockRow - 1) / rowsPerBlockRow;
    std::vector<DecodeBand> bands;
    std::vector<int> fileHeights;
    if (header.restart_interval == 0)
    {
        if (! skippingBands (blockRows, rowsPerBlockRow, height, processors, job, bands))
            return false;
        fileHeights.assign (bands.size(), height);
    }
    else if (! restartBands (header, job, blockRows, rowsPerBlockRow, blocksPerRow, processors, bands, fileHeights))
        return false;

    const bool swaps = orientation >= 5;
    job.pixels = sxMakeRef<SxImageRgbaBytes> (swaps ? height : width, swaps ? width : height);
    if (job.pixels->isNull())
    {
        job.pixels.reset();
        return false;
    }
    // Each band backs the picture's fresh pages it writes itself. (A helper
    // backing them ahead holds the process's memory map while it does,
    // which keeps the bands' threads and their first allocations waiting.)
    const RowPlacement place (width, height, orientation, cmyk, header.saw_Adobe_marker != 0);
    std::vector<BandBacking> backing (orientation == 1 ? bands.size() : 0);
    std::atomic<bool> backs { orientation == 1 };
    for (size_t i = 0; i < backing.size(); ++i)
    {
        backing[i].reached.store (bands[i].firstRow);
        backing[i].backedFrom.store (bands[i].endRow);
        bands[i].reached = &backing[i].reached;
    }
    const auto decodeThenBack = [&] (size_t i) {
        decodeBand (job, colourSpace, place, bands[i], fileHeights[i]);
        if (! backing.empty())
            backBandsAhead (*job.pixels, backing, backs);
    };
    std::vector<std::thread> workers;
    try
    {
        for (size_t i = 1; i < bands.size(); ++i)
            workers.emplace_back ([&, i] { decodeThenBack (i); });
    }
    catch (const std::system_error&)
    {
        // Bands without a thread: nothing is backed, they are decoded below.
        backs.store (false);
    }
    decodeThenBack (0);
    for (auto& worker : workers)
        worker.join();

    bool ok = workers.size() + 1 == bands.size();
    for (const auto& band : bands)
        ok = ok && band.ok;
    if (! ok)
        job.pixels.reset();
    else
        lastBandCount = (int) bands.size();
    return ok;
}

bool runJpegRead (jpeg_decompress_struct& cinfo, JpegErrors& errors, JpegReadJob& job)
{
    if (setjmp (errors.jump))
        return false;

    jpeg_create_decompress (&cinfo);
    jpeg_mem_src (&cinfo, static_cast<const unsigned char*> (job.bytes), (unsigned long) job.size);

    // The kept segments are read from the bytes once the picture is
    // decoded, not saved by the library: it appends each to the end of a
    // list it walks from the start, so a file of many small segments would
    // take time in the square of their number. (It still reads the JFIF and
    // Adobe segments it needs.)

    if (jpeg_read_header (&cinfo, TRUE) != JPEG_HEADER_OK)
        return false;

    // Every 8 x 8 block costs at least one bit of Huffman code; arithmetic
    // coding can go below that, so the margin is generous.
    if (cinfo.image_width == 0 || cinfo.image_height == 0
        || ! SxImageFormats::isPlausibleSize ((juce::int64) cinfo.image_width * (juce::int64) cinfo.image_height,
                                              (juce::int64) job.size, 4096))
        return false;

    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // JCS_EXT_ARGB writes 255, R, G, B: the program's own pixel layout.
    cinfo.out_color_space = cmyk ? JCS_CMYK : job.toPixels ? JCS_EXT_ARGB : JCS_EXT_BGR;

    const int orientation = job.toPixels && job.orientation >= 2 && job.orientation <= 8 ? job.orientation : 1;

    // The program's picture carries no metadata: the banded decode is done.
    if (decodeInBands (cinfo, jpeg_has_multiple_scans (&cinfo) != FALSE, job, cmyk, cinfo.out_color_space, orientation))
        return true;

    // A picture of several scans is read whole before its first row, and
    // the hook notes which components its scans covered; an arithmetic-coded
    // scan is watched for the end of its data until it is read.
    const bool multipleScans = jpeg_has_multiple_scans (&cinfo) != FALSE;
    job.scans = {};
    if (multipleScans || cinfo.arith_code)
    {
        job.scans.pub.progress_monitor = noteScanComponents;
        cinfo.progress = &job.scans.pub;
    }
    const auto refuseCutScan = [&]
    {
        const auto cut = cutArithmeticScan (job.scans);
        if (cut.isEmpty())
            return false;
        errors.guessed = true;
        if (! errors.silent)
            SxDecoderMessages::add (cut, true);
        return true;
    };

    jpeg_start_decompress (&cinfo);

    // One whose scans did not all come has guessed pixels, whether its data
    // ended before its end-of-image marker or not; of sequential scans whose
    // data ended early the last may have been cut where a scan can end.
    if (multipleScans)
    {
        cinfo.progress = nullptr;
        if (refuseCutScan())
            return false;
        auto missing = missingScans (cinfo, job.scans.scanned);
        if (errors.endMissing && (missing.isNotEmpty() || ! cinfo.progressive_mode))
            missing = makeStringFromUtf8 (errors.endMessage);
        if (missing.isNotEmpty())
        {
            errors.guessed = true;
            if (! errors.silent)
                SxDecoderMessages::add (missing, true);
            return false;
        }
    }

    const int width = (int) cinfo.output_width;
    const int height = (int) cinfo.output_height;
    if (width <= 0 || height <= 0 || cinfo.output_components != (cmyk || job.toPixels ? 4 : 3)
        || (juce::int64) width * height > SxImageFormats::maxPixels)
        return false;

    const bool swaps = orientation >= 5;
    if (job.toPixels)
    {
        job.pixels = sxMakeRef<SxImageRgbaBytes> (swaps ? height : width, swaps ? width : height);
        if (job.pixels->isNull())
            return false;
    }
    else
    {
        if (! SxDecoderMessages::memoryForPixels (width, height, 4))
            return false;
        job.image = juce::Image (juce::Image::RGB, width, height, false, juce::SoftwareImageType());
        job.bits = std::make_unique<juce::Image::BitmapData> (job.image, juce::Image::BitmapData::writeOnly);
        if (job.bits->data == nullptr)
        {
            // No memory for the pixels (the framework says nothing).
            job.bits.reset();
            job.image = {};
            SxDecoderMessages::addOutOfMemory (width, height);
            return false;
        }
    }

    const RowPlacement place (width, height, orientation, cmyk, cinfo.saw_Adobe_marker != 0);
    job.scratch.emplace (place, job.toPixels);

    // The picture's fresh pages are backed on another thread while the
    // rows are decoded into them.
    if (job.toPixels)
        job.backer = std::make_unique<SxPageBacker> (job.pixels->data,
                                                     (size_t) job.pixels->getPixelCount() * sizeof (SxPixel));

    if (! readRows (cinfo, job, place, *job.scratch, height))
        return false;
    cinfo.progress = nullptr;

    if (errors.guessed || refuseCutScan())
        return false;

    int resX = 72, resY = 72;
    if (cinfo.saw_JFIF_marker && cinfo.density_unit == 1 && cinfo.X_density != 1 && cinfo.Y_density != 1)
    {
        resX = cinfo.X_density;
        resY = cinfo.Y_density;
    }
    // The program's picture carries no metadata (its reader takes the
    // segments from the same bytes).
    if (! job.toPixels)
    {
        job.properties.set ("resX", resX);
        job.properties.set ("resY", resY);
        const auto segments = readJpegMetadataProperties (job.bytes, job.size);
        if (const auto* count = segments.getVarPointer ("markerCount"))
            job.properties.set ("markerCount", *count);
        for (const auto& segment : segments)
            if (segment.name.toString().startsWith ("Marker"))
                job.properties.set (segment.name, segment.value);
    }

    jpeg_finish_decompress (&cinfo);
    return true;
}


// ------------------------------------------------------------ writing planes

// A large picture's colour conversion and 2 x 2 colour reduction run on
// every processor, strip after strip, ahead of the compressor, which takes
// the three planes as raw data. They are made with the library's own
// arithmetic (its fixed-point conversion tables, its averaging of four
// samples with a rounding that alternates between 1 and 2, the last column
// and row repeated to whole blocks, the last colour row repeated to the
// whole row of blocks), so the file is byte for byte the one the library
// makes from the rows.

// Below this many pixels the threads cost more than they save.
constexpr juce::int64 minPlanePixels = juce::int64 (1) << 18;

// Rows of a strip: whole rows of 16 x 16 blocks.
constexpr int planeStripRows = 64;

// The library's RGB to YCbCr conversion: products with 16 fraction bits,
// one half added for rounding (one half less a little for the colours, so
// that they never pass 255).
constexpr int yccBits = 16;
constexpr juce::int32 yccFix (double x) { return (juce::int32) (x * (double) (1 << yccBits) + 0.5); }
constexpr juce::int32 yccHalf = 1 << (yccBits - 1), yccCentre = 128 << yccBits;

// One row's luma and colours at full resolution. The same loop is built
// once more for processors with AVX2, where the compiler works on many
// pixels at a time.
inline __attribute__ ((always_inline)) void convertPixelsInline (const JSAMPLE* rgb, juce::uint8* y, juce::uint8* cb,
                                                                 juce::uint8* cr, int width)
{
    constexpr juce::int32 ry = yccFix (0.29900), gy = yccFix (0.58700), by = yccFix (0.11400);
    constexpr juce::int32 rcb = -yccFix (0.16874), gcb = -yccFix (0.33126), half = yccFix (0.50000);
    constexpr juce::int32 gcr = -yccFix (0.41869), bcr = -yccFix (0.08131);
    for (int x = 0; x < width; ++x)
    {
        const juce::int32 r = rgb[3 * x], g = rgb[3 * x + 1], b = rgb[3 * x + 2];
        y[x] = (juce::uint8) ((ry * r + gy * g + by * b + yccHalf) >> yccBits);
        cb[x] = (juce::uint8) ((rcb * r + gcb * g + half * b + yccCentre + yccHalf - 1) >> yccBits);
        cr[x] = (juce::uint8) ((half * r + gcr * g + bcr * b + yccCentre + yccHalf - 1) >> yccBits);
    }
}

void convertPixels (const JSAMPLE* rgb, juce::uint8* y, juce::uint8* cb, juce::uint8* cr, int width)
{
    convertPixelsInline (rgb, y, cb, cr, width);
}

__attribute__ ((target ("avx2"))) void convertPixelsAvx2 (const JSAMPLE* rgb, juce::uint8* y, juce::uint8* cb,
                                                          juce::uint8* cr, int width)
{
    convertPixelsInline (rgb, y, cb, cr, width);
}

// The planes of a few strips at a time, in a ring: the helpers convert the
// strips ahead of the compressor while it codes the ones before them, so
// the planes stay small and warm in the caches.
class PlaneWriter
{
public:
    // width x height pixels; the planes cover whole 16 x 16 blocks.
    PlaneWriter (int w, int h, const SxJpegImageFormat::RowSource& source)
        : width (w), height (h), rows (source),
          lumaStride (((w + 15) / 16) * 16), chromaStride (lumaStride / 2), paddedHeight (((h + 15) / 16) * 16),
          stripCount ((paddedHeight + planeStripRows - 1) / planeStripRows)
    {
    }

    ~PlaneWriter() { stop(); }

    PlaneWriter (const PlaneWriter&) = delete;
    PlaneWriter& operator= (const PlaneWriter&) = delete;

    // Starts `helpers` threads, for the rows from strip `firstStrip` on;
    // false when the planes cannot be allocated.
    bool start (int helpers, int firstStrip = 0)
    {
        nextStrip = consumed = firstStrip;
        ringSize = 2 * (helpers + 1);
        slotBytes = (size_t) lumaStride * planeStripRows * 3 / 2;
        ring.reset (new (std::nothrow) juce::uint8[slotBytes * (size_t) ringSize]);
        if (ring == nullptr)
            return false;
        done.assign ((size_t) stripCount, 0);
        try
        {
            for (int i = 0; i < helpers; ++i)
                workers.emplace_back ([this] { convertStrips(); });
        }
        catch (const std::system_error&)
        {
            // The compressor's own thread converts what no helper does.
        }
        return true;
    }

    // Waits until the strip holding rows [row, row + 16) is converted (the
    // rows before it are no longer needed); false when it could not be.
    bool waitForRows (int row)
    {
        const int strip = row / planeStripRows;
        if (workers.empty())
        {
            // Alone: each strip as it comes, in the ring's first slot.
            if (strip == nextStrip)
            {
                if (! mainScratch)
                    mainScratch = std::make_unique<Scratch> (*this);
                done[(size_t) strip] = convert (nextStrip++, *mainScratch);
            }
            return done[(size_t) strip] == 1;
        }

        std::unique_lock<std::mutex> lock (mutex);
        if (strip > consumed)
        {
            consumed = strip;
            changed.notify_all();
        }
        changed.wait (lock, [&] { return done[(size_t) strip] != 0; });
        return done[(size_t) strip] == 1;
    }

    JSAMPROW lumaRow (int y) const { return slot (y / planeStripRows) + (size_t) (y % planeStripRows) * (size_t) lumaStride; }
    JSAMPROW cbRow (int c) const { return chromaRows (c) + chromaRowOffset (c); }
    JSAMPROW crRow (int c) const
    {
        return chromaRows (c) + (size_t) (planeStripRows / 2) * (size_t) chromaStride + chromaRowOffset (c);
    }

private:
    struct Scratch
    {
        std::vector<JSAMPLE> rgbA, rgbB;
        std::vector<juce::uint8> cbA, crA, cbB, crB;

        explicit Scratch (const PlaneWriter& w)
            : rgbA ((size_t) w.width * 3), rgbB ((size_t) w.width * 3),
              cbA ((size_t) w.lumaStride), crA ((size_t) w.lumaStride), cbB ((size_t) w.lumaStride), crB ((size_t) w.lumaStride)
        {
        }
    };

    const int width, height;
    const SxJpegImageFormat::RowSource& rows;
    const int lumaStride, chromaStride, paddedHeight, stripCount;
    int ringSize = 1;
    size_t slotBytes = 0;
    std::unique_ptr<juce::uint8[]> ring; // per slot: luma rows, then Cb, then Cr
    std::unique_ptr<Scratch> mainScratch;

    std::mutex mutex;
    std::condition_variable changed;
    int nextStrip = 0;  // the next strip to convert
    int consumed = 0;   // the strips before this one are coded
    bool stopping = false;
    std::vector<char> done; // 0 to come, 1 converted, 2 failed
    std::vector<std::thread> workers;

    juce::uint8* slot (int strip) const { return ring.get() + (size_t) (strip % ringSize) * slotBytes; }
    juce::uint8* chromaRows (int c) const { return slot (c / (planeStripRows / 2)) + (size_t) planeStripRows * (size_t) lumaStride; }
    size_t chromaRowOffset (int c) const { return (size_t) (c % (planeStripRows / 2)) * (size_t) chromaStride; }

    void stop()
    {
        {
            std::lock_guard<std::mutex> lock (mutex);
            stopping = true;
        }
        changed.notify_all();
        for (auto& worker : workers)
            worker.join();
        workers.clear();
    }

    void convertStrips()
    {
        std::unique_ptr<Scratch> scratch;
        for (;;)
        {
            int strip = 0;
            {
                std::unique_lock<std::mutex> lock (mutex);
                if (stopping || nextStrip >= stripCount)
                    return;
                strip = nextStrip++;
                // Its slot is free once the strip a ring before it is coded.
                changed.wait (lock, [&] { return stopping || strip < consumed + ringSize; });
                if (stopping)
                    return;
            }
            char result = 2;
            try
            {
                if (! scratch)
                    scratch = std::make_unique<Scratch> (*this);
                result = convert (strip, *scratch);
            }
            catch (...)
            {
            }
            {
                std::lock_guard<std::mutex> lock (mutex);
                done[(size_t) strip] = result;
            }
            changed.notify_all();
        }
    }

    char convert (int strip, Scratch& scratch)
    {
        try
        {
            convertStrip (strip, scratch);
            return 1;
        }
        catch (...)
        {
            return 2;
        }
    }

    // One row's luma, and its colours at full resolution, repeated from the
    // last column to the planes' width.
    void convertRow (const JSAMPLE* rgb, juce::uint8* y, juce::uint8* cb, juce::uint8* cr) const
    {
        static const bool avx2 = __builtin_cpu_supports ("avx2") != 0;
        if (avx2)
            convertPixelsAvx2 (rgb, y, cb, cr, width);
        else
            convertPixels (rgb, y, cb, cr, width);
        for (int x = width; x < lumaStride; ++x)
        {
            y[x] = y[width - 1];
            cb[x] = cb[width - 1];
            cr[x] = cr[width - 1];
        }
    }

    static void reduce (const juce::uint8* a, const juce::uint8* b, juce::uint8* out, int count)
    {
        int bias = 1;
        for (int x = 0; x < count; ++x, a += 2, b += 2)
        {
            out[x] = (juce::uint8) ((a[0] + a[1] + b[0] + b[1] + bias) >> 2);
            bias ^= 3;
        }
    }

    void convertStrip (int strip, Scratch& s)
    {
        const int first = strip * planeStripRows;
        const int end = juce::jmin (paddedHeight, first + planeStripRows);
        // The last colour row made from the picture's rows; the rows of
        // blocks below repeat it, and repeat the last luma row. Both are in
        // the last row of blocks, so in this strip when it needs them.
        const int lastChroma = (height - 1) / 2;
        for (int row = first; row < end; row += 2)
        {
            const int c = row / 2;
            if (c > lastChroma)
            {
                std::memcpy (lumaRow (row), lumaRow (height - 1), (size_t) lumaStride);
                std::memcpy (lumaRow (row + 1), lumaRow (height - 1), (size_t) lumaStride);
                std::memcpy (cbRow (c), cbRow (lastChroma), (size_t) chromaStride);
                std::memcpy (crRow (c), crRow (lastChroma), (size_t) chromaStride);
                continue;
            }
            const int rowB = juce::jmin (row + 1, height - 1);
            rows (row, s.rgbA.data());
            convertRow (s.rgbA.data(), lumaRow (row), s.cbA.data(), s.crA.data());
            if (rowB != row)
            {
                rows (rowB, s.rgbB.data());
                convertRow (s.rgbB.data(), lumaRow (row + 1), s.cbB.data(), s.crB.data());
            }
            else
            {
                std::memcpy (lumaRow (row + 1), lumaRow (row), (size_t) lumaStride);
                s.cbB = s.cbA;
                s.crB = s.crA;
            }
            reduce (s.cbA.data(), s.cbB.data(), cbRow (c), chromaStride);
            reduce (s.crA.data(), s.crB.data(), crRow (c), chromaStride);
        }
    }
};

// ------------------------------------------------------------------ writing

constexpr size_t outputBufferSize = 16384;

struct JpegWriteJob;

struct JpegDestination
{
    jpeg_destination_mgr pub;
    JpegWriteJob* owner;
};

struct JpegWriteJob
{
    JpegDestination destination;
    juce::OutputStream* output = nullptr;
    std::vector<JOCTET> buffer;
    int width = 0, height = 0;
    const SxJpegImageFormat::RowSource* rows = nullptr;
    std::vector<JSAMPLE> row;
    std::vector<std::pair<int, juce::MemoryBlock>> markers;
    int quality = 85;
    int densityX = 72, densityY = 72;
    bool writeFailed = false;
    PlaneWriter* planes = nullptr; // when set, the rows come as planes from it
};

JpegWriteJob* jobOf (j_compress_ptr cinfo)
{
    return reinterpret_cast<JpegDestination*> (cinfo->dest)->owner;
}

void initDestination (j_compress_ptr cinfo)
{
    auto* job = jobOf (cinfo);
    job->destination.pub.next_output_byte = job->buffer.data();
    job->destination.pub.free_in_buffer = job->buffer.size();
}

boolean emptyOutputBuffer (j_compress_ptr cinfo)
{
    auto* job = jobOf (cinfo);
    if (! job->output->write (job->buffer.data(), job->buffer.size()))
    {
        job->writeFailed = true;
        jpegErrorExit (reinterpret_cast<j_common_ptr> (cinfo));
    }
    job->destination.pub.next_output_byte = job->buffer.data();
    job->destination.pub.free_in_buffer = job->buffer.size();
    return TRUE;
}

void termDestination (j_compress_ptr cinfo)
{
    auto* job = jobOf (cinfo);
    const size_t used = job->buffer.size() - job->destination.pub.free_in_buffer;
    if (used > 0 && ! job->output->write (job->buffer.data(), used))
    {
        job->writeFailed = true;
        jpegErrorExit (reinterpret_cast<j_common_ptr> (cinfo));
    }
    job->output->flush();
}

// The compressor's settings, for the whole picture or one strip.
void setUpCompressor (jpeg_compress_struct& cinfo, const JpegWriteJob& job, int height)
{
    cinfo.image_width = (JDIMENSION) job.width;
    cinfo.image_height = (JDIMENSION) height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults (&cinfo);
    jpeg_set_quality (&cinfo, job.quality, TRUE);
    cinfo.write_JFIF_header = TRUE;
    cinfo.density_unit = 1;
    cinfo.X_density = (UINT16) job.densityX;
    cinfo.Y_density = (UINT16) job.densityY;
}

// True when the compressor takes planes made for the default 2 x 2 colour
// reduction.
bool takesDefaultPlanes (const jpeg_compress_struct& cinfo)
{
    return cinfo.num_components == 3 && cinfo.jpeg_color_space == JCS_YCbCr && cinfo.comp_info[0].h_samp_factor == 2
           && cinfo.comp_info[0].v_samp_factor == 2 && cinfo.comp_info[1].h_samp_factor == 1
           && cinfo.comp_info[1].v_samp_factor == 1 && cinfo.comp_info[2].h_samp_factor == 1
           && cinfo.comp_info[2].v_samp_factor == 1;
}

// Hands the planes' rows [y, y + 16) to the compressor; false when they
// could not be made.
bool writePlaneRows (jpeg_compress_struct& cinfo, PlaneWriter& planes, int y)
{
    if (! planes.waitForRows (y))
        return false;
    JSAMPROW luma[16], cb[8], cr[8];
    for (int i = 0; i < 16; ++i)
        luma[i] = planes.lumaRow (y + i);
    for (int i = 0; i < 8; ++i)
    {
        cb[i] = planes.cbRow (y / 2 + i);
        cr[i] = planes.crRow (y / 2 + i);
    }
    JSAMPARRAY rows[3] = { luma, cb, cr };
    return jpeg_write_raw_data (&cinfo, rows, 16) == 16;
}

bool runJpegWrite (jpeg_compress_struct& cinfo, JpegErrors& errors, JpegWriteJob& job)
{
    if (setjmp (errors.jump))
        return false;

    jpeg_create_compress (&cinfo);
    job.destination.pub.init_destination = initDestination;
    job.destination.pub.empty_output_buffer = emptyOutputBuffer;
    job.destination.pub.term_destination = termDestination;
    job.destination.owner = &job;
    cinfo.dest = &job.destination.pub;

    setUpCompressor (cinfo, job, job.height);
    if (job.planes != nullptr)
    {
        if (! takesDefaultPlanes (cinfo))
            job.planes = nullptr;
        else
            cinfo.raw_data_in = TRUE;
    }

    jpeg_start_compress (&cinfo, TRUE);

    for (auto& marker : job.markers)
        jpeg_write_marker (&cinfo, marker.first, static_cast<const JOCTET*> (marker.second.getData()),
                           (unsigned int) marker.second.getSize());

    while (job.planes != nullptr && cinfo.next_scanline < cinfo.image_height)
        if (! writePlaneRows (cinfo, *job.planes, (int) cinfo.next_scanline))
            return false;

    while (job.planes == nullptr && cinfo.next_scanline < cinfo.image_height)
    {
        (*job.rows) ((int) cinfo.next_scanline, job.row.data());
        JSAMPROW rows[1] = { job.row.data() };
        jpeg_write_scanlines (&cinfo, rows, 1);
    }

    jpeg_finish_compress (&cinfo);
    return ! job.writeFailed;
}

// ---------------------------------------------------------- coding in strips

// A large picture is coded on every processor, in strips of whole rows of
// 16 x 16 blocks. Each strip has a compressor of its own: the strip's rows
// are made into planes as above, and the library transforms and quantises
// their blocks; its entropy coder is replaced by ours, which codes the
// blocks with the same Huffman tables into a string of bits of the strip's
// own. The strings are joined in order. Each block's DC is coded as its
// difference from the block before it in the same channel, across strips,
// so each strip's first MCU is coded at the join, from the last values of
// the strip before; the rest of the strip's bits follow unchanged. Huffman
// coding leaves no choice once the blocks and the tables are given, each
// 0xFF byte is followed by 0x00 and the last byte is filled with 1 bits, as
// the library does: the file is byte for byte the one the library makes
// alone. A check on a small picture confirms it against the library, once,
// before strips are used.

// The library's entropy coder: its first members, as every release of the
// library has them.
struct EntropyCoderEntries
{
    void (*startPass) (j_compress_ptr, boolean);
    boolean (*encodeMcu) (j_compress_ptr, JBLOCKROW*);
    void (*finishPass) (j_compress_ptr);
};

// For each place in the file's zigzag order, the coefficient's place in the
// block's natural order.
constexpr int zigzagToNatural[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

// For each byte of a block's mask of coefficients that are not 0 (in
// natural order, eight coefficients a byte), the same coefficients' bits in
// zigzag order.
struct ZigzagMasks
{
    juce::uint64 of[8][256];

    ZigzagMasks()
    {
        int zigzagOf[64] = {};
        for (int k = 0; k < 64; ++k)
            zigzagOf[zigzagToNatural[k]] = k;
        for (int part = 0; part < 8; ++part)
            for (int byte = 0; byte < 256; ++byte)
            {
                juce::uint64 mask = 0;
                for (int bit = 0; bit < 8; ++bit)
                    if ((byte >> bit) & 1)
                        mask |= juce::uint64 (1) << zigzagOf[part * 8 + bit];
                of[part][byte] = mask;
            }
    }
};

const ZigzagMasks zigzagMasks;

// Which of a block's coefficients are not 0, bit k for the k-th in zigzag
// order.
inline juce::uint64 zigzagNonzero (const JCOEF* block) noexcept
{
    juce::uint64 natural = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (int i = 0; i < 4; ++i)
    {
        const __m128i a = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (block + 16 * i));
        const __m128i b = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (block + 16 * i + 8));
        const __m128i zeros = _mm_packs_epi16 (_mm_cmpeq_epi16 (a, zero), _mm_cmpeq_epi16 (b, zero));
        natural |= (juce::uint64) (juce::uint16) ~_mm_movemask_epi8 (zeros) << (16 * i);
    }
#else
    for (int k = 0; k < 64; ++k)
        natural |= (juce::uint64) (block[k] != 0) << k;
#endif
    juce::uint64 mask = 0;
    for (int part = 0; part < 8; ++part)
        mask |= zigzagMasks.of[part][(natural >> (8 * part)) & 0xFF];
    return mask;
}

// A Huffman table's code and length for each symbol; length 0 where the
// table has no code.
struct HuffmanCodes
{
    juce::uint32 code[256] = {};
    juce::uint8 size[256] = {};

    // False when the table is missing or holds more codes than it can.
    bool make (const JHUFF_TBL* table)
    {
        if (table == nullptr)
            return false;
        juce::uint32 next = 0;
        int symbol = 0;
        for (int length = 1; length <= 16; ++length, next <<= 1)
            for (int i = 0; i < table->bits[length]; ++i, ++next)
            {
                if (symbol >= 256 || next >= (juce::uint32 (1) << length))
                    return false;
                const int value = table->huffval[symbol++];
                code[value] = next;
                size[value] = (juce::uint8) length;
            }
        return true;
    }
};

// Bits, first bit highest, packed in 64-bit words.
struct BitString
{
    std::vector<juce::uint64> words;
    juce::uint64 tail = 0; // the bits after the last whole word, from the top
    int tailBits = 0;

    // The low `count` bits of `bits`, count 1 to 32.
    inline __attribute__ ((always_inline)) void put (juce::uint32 bits, int count)
    {
        const juce::uint64 value = bits & ((juce::uint64 (1) << count) - 1);
        const int free = 64 - tailBits;
        if (count < free)
        {
            tail |= value << (free - count);
            tailBits += count;
            return;
        }
        const int rest = count - free;
        words.push_back (tail | (value >> rest));
        tail = rest > 0 ? value << (64 - rest) : 0;
        tailBits = rest;
    }
};

// The coded bytes: bits as they come, each 0xFF byte followed by 0x00.
class StuffedBytes
{
public:
    std::vector<juce::uint8> bytes;

    void put (juce::uint32 bits, int count)
    {
        const juce::uint64 value = bits & ((juce::uint64 (1) << count) - 1);
        if (pending + count > 64)
        {
            // The whole bytes first.
            emitWholeBytes();
        }
        held = (held << count) | value;
        pending += count;
        if (pending >= 56)
            emitWholeBytes();
    }

    void append (const BitString& s)
    {
        for (const auto word : s.words)
        {
            put ((juce::uint32) (word >> 32), 32);
            put ((juce::uint32) word, 32);
        }
        if (s.tailBits > 32)
        {
            put ((juce::uint32) (s.tail >> 32), 32);
            put ((juce::uint32) (s.tail >> (64 - s.tailBits)), s.tailBits - 32);
        }
        else if (s.tailBits > 0)
            put ((juce::uint32) (s.tail >> (64 - s.tailBits)), s.tailBits);
    }

    // Fills the last byte with 1 bits.
    void finish()
    {
        const int fill = (8 - pending % 8) % 8;
        if (fill > 0)
            put ((1u << fill) - 1, fill);
        emitWholeBytes();
    }

private:
    juce::uint64 held = 0; // the low `pending` bits are waiting
    int pending = 0;

    void emitWholeBytes()
    {
        // Four bytes at once while none of them is 0xFF.
        while (pending >= 32)
        {
            const auto word = (juce::uint32) (held >> (pending - 32));
            if (((~word - 0x01010101u) & word & 0x80808080u) != 0)
                break;
            bytes.push_back ((juce::uint8) (word >> 24));
            bytes.push_back ((juce::uint8) (word >> 16));
            bytes.push_back ((juce::uint8) (word >> 8));
            bytes.push_back ((juce::uint8) word);
            pending -= 32;
        }
        while (pending >= 8)
        {
            pending -= 8;
            const auto byte = (juce::uint8) (held >> pending);
            bytes.push_back (byte);
            if (byte == 0xFF)
                bytes.push_back (0);
        }
        held &= (juce::uint64 (1) << pending) - 1;
    }
};

// One strip's coding, reached from its compressor's client data.
struct StripCoding
{
    int blocksInMcu = 0;
    int componentOf[C_MAX_BLOCKS_IN_MCU] = {};
    HuffmanCodes dc[NUM_HUFF_TBLS], ac[NUM_HUFF_TBLS];
    int dcTable[MAX_COMPS_IN_SCAN] = {}, acTable[MAX_COMPS_IN_SCAN] = {};

    bool haveFirst = false;
    JBLOCK first[C_MAX_BLOCKS_IN_MCU];
    int lastDc[MAX_COMPS_IN_SCAN] = {};
    BitString bits;
    bool failed = false;

    // Reads the scan's layout and tables from a started compressor.
    bool setUp (const jpeg_compress_struct& cinfo)
    {
        if (cinfo.blocks_in_MCU < 1 || cinfo.blocks_in_MCU > C_MAX_BLOCKS_IN_MCU || cinfo.comps_in_scan < 1
            || cinfo.comps_in_scan > MAX_COMPS_IN_SCAN)
            return false;
        blocksInMcu = cinfo.blocks_in_MCU;
        for (int b = 0; b < blocksInMcu; ++b)
        {
            componentOf[b] = cinfo.MCU_membership[b];
            if (componentOf[b] < 0 || componentOf[b] >= cinfo.comps_in_scan)
                return false;
        }
        for (int c = 0; c < cinfo.comps_in_scan; ++c)
        {
            const auto* component = cinfo.cur_comp_info[c];
            if (component == nullptr || component->dc_tbl_no < 0 || component->dc_tbl_no >= NUM_HUFF_TBLS
                || component->ac_tbl_no < 0 || component->ac_tbl_no >= NUM_HUFF_TBLS)
                return false;
            dcTable[c] = component->dc_tbl_no;
            acTable[c] = component->ac_tbl_no;
            if (! dc[dcTable[c]].make (cinfo.dc_huff_tbl_ptrs[dcTable[c]])
                || ! ac[acTable[c]].make (cinfo.ac_huff_tbl_ptrs[acTable[c]]))
                return false;
        }
        return true;
    }

    // Codes one block after `previousDc`, into `out`; false when a value
    // has no code. Each code goes out with the value's bits after it.
    template <typename Out>
    bool codeBlock (Out& out, const JCOEF* block, int& previousDc, int component) const
    {
        const auto& dcCodes = dc[dcTable[component]];
        const auto& acCodes = ac[acTable[component]];

        const int difference = block[0] - previousDc;
        previousDc = block[0];
        int magnitude = difference < 0 ? -difference : difference;
        int length = magnitude == 0 ? 0 : 32 - __builtin_clz ((unsigned) magnitude);
        if (length > 11 || dcCodes.size[length] == 0)
            return false;
        out.put ((dcCodes.code[length] << length) | ((juce::uint32) (difference < 0 ? difference - 1 : difference) & ((1u << length) - 1)),
                 dcCodes.size[length] + length);

        // The coefficients that are not 0, in zigzag order.
        juce::uint64 nonzero = zigzagNonzero (block) & ~juce::uint64 (1);

        int last = 0;
        while (nonzero != 0)
        {
            const int k = __builtin_ctzll (nonzero);
            nonzero &= nonzero - 1;
            int run = k - last - 1;
            last = k;
            for (; run > 15; run -= 16)
            {
                if (acCodes.size[0xF0] == 0)
                    return false;
                out.put (acCodes.code[0xF0], acCodes.size[0xF0]);
            }
            const int value = block[zigzagToNatural[k]];
            magnitude = value < 0 ? -value : value;
            length = 32 - __builtin_clz ((unsigned) magnitude);
            const int symbol = (run << 4) + length;
            if (length > 10 || acCodes.size[symbol] == 0)
                return false;
            out.put ((acCodes.code[symbol] << length) | ((juce::uint32) (value < 0 ? value - 1 : value) & ((1u << length) - 1)),
                     acCodes.size[symbol] + length);
        }
        if (last < 63)
        {
            if (acCodes.size[0] == 0)
                return false;
            out.put (acCodes.code[0], acCodes.size[0]);
        }
        return true;
    }

    // The library hands over each MCU's quantised blocks here.
    static boolean takeMcu (j_compress_ptr cinfo, JBLOCKROW* blocks)
    {
        auto& s = *static_cast<StripCoding*> (cinfo->client_data);
        if (s.failed)
            return TRUE;
        try
        {
            if (! s.haveFirst)
            {
                // Coded at the join; the DCs after it are its own last ones.
                for (int b = 0; b < s.blocksInMcu; ++b)
                {
                    std::memcpy (s.first[b], blocks[b][0], sizeof (JBLOCK));
                    s.lastDc[s.componentOf[b]] = blocks[b][0][0];
                }
                s.haveFirst = true;
                return TRUE;
            }
            for (int b = 0; b < s.blocksInMcu && ! s.failed; ++b)
                s.failed = ! s.codeBlock (s.bits, blocks[b][0], s.lastDc[s.componentOf[b]], s.componentOf[b]);
        }
        catch (...)
        {
            s.failed = true;
        }
        return TRUE;
    }
};

// A destination that keeps what the library writes (the file's segments up
// to its scan), or drops it.
struct KeptBytes
{
    jpeg_destination_mgr pub;
    std::vector<JOCTET> bytes;
    bool keep = true;

    static KeptBytes& of (j_compress_ptr cinfo) { return *reinterpret_cast<KeptBytes*> (cinfo->dest); }

    static void init (j_compress_ptr cinfo)
    {
        auto& d = of (cinfo);
        d.bytes.resize (4096);
        d.pub.next_output_byte = d.bytes.data();
        d.pub.free_in_buffer = d.bytes.size();
    }

    static boolean grow (j_compress_ptr cinfo)
    {
        auto& d = of (cinfo);
        const size_t used = d.keep ? d.bytes.size() : 0;
        bool grown = true;
        try
        {
            d.bytes.resize (used + 4096);
        }
        catch (...)
        {
            grown = false;
        }
        if (! grown)
            ERREXIT (cinfo, JERR_OUT_OF_MEMORY);
        d.pub.next_output_byte = d.bytes.data() + used;
        d.pub.free_in_buffer = d.bytes.size() - used;
        return TRUE;
    }

    static void term (j_compress_ptr) {}

    size_t used() const { return bytes.size() - pub.free_in_buffer; }
};

struct StripJob
{
    int firstRow = 0, endRow = 0; // rows of the picture; whole rows of blocks but the last
    StripCoding coding;
    KeptBytes destination;
    bool ok = false;
};

// Codes one strip: its blocks go to the strip's bits. The first strip's
// compressor is the whole picture's and writes the file's segments.
bool runStrip (jpeg_compress_struct& cinfo, JpegErrors& errors, const JpegWriteJob& job, StripJob& strip,
               PlaneWriter& planes)
{
    if (setjmp (errors.jump))
        return false;

    jpeg_create_compress (&cinfo);
    strip.destination.pub.init_destination = KeptBytes::init;
    strip.destination.pub.empty_output_buffer = KeptBytes::grow;
    strip.destination.pub.term_destination = KeptBytes::term;
    strip.destination.keep = strip.firstRow == 0;
    cinfo.dest = &strip.destination.pub;
    cinfo.client_data = &strip.coding;

    setUpCompressor (cinfo, job, strip.firstRow == 0 ? job.height : job.height - strip.firstRow);
    if (! takesDefaultPlanes (cinfo) || cinfo.arith_code || cinfo.optimize_coding || cinfo.restart_interval != 0
        || cinfo.restart_in_rows != 0 || cinfo.num_scans > 1)
        return false;
    cinfo.raw_data_in = TRUE;

    jpeg_start_compress (&cinfo, TRUE);
    if (strip.firstRow == 0)
        for (auto& marker : job.markers)
            jpeg_write_marker (&cinfo, marker.first, static_cast<const JOCTET*> (marker.second.getData()),
                               (unsigned int) marker.second.getSize());

    if (cinfo.entropy == nullptr || ! strip.coding.setUp (cinfo))
        return false;
    auto* entries = reinterpret_cast<EntropyCoderEntries*> (cinfo.entropy);
    entries->encodeMcu = StripCoding::takeMcu;

    for (int y = strip.firstRow; y < strip.endRow; y += 16)
        if (! writePlaneRows (cinfo, planes, y))
            return false;
    // Not finished: the library codes nothing more, and the segments it has
    // written are all the first strip's compressor keeps.
    return ! strip.coding.failed && strip.coding.haveFirst && cinfo.err->num_warnings == 0;
}

void codeStrip (const JpegWriteJob& job, StripJob& strip)
{
    JpegErrors errors;
    setUpErrors (errors);
    errors.silent = true;
    jpeg_compress_struct cinfo;
    std::memset (&cinfo, 0, sizeof (cinfo));
    cinfo.err = &errors.pub;
    std::memset (&strip.destination.pub, 0, sizeof (strip.destination.pub));
    try
    {
        PlaneWriter planes (job.width, job.height, *job.rows);
        strip.ok = planes.start (0, strip.firstRow / planeStripRows)
                   && runStrip (cinfo, errors, job, strip, planes);
    }
    catch (...)
    {
        strip.ok = false;
    }
    jpeg_destroy_compress (&cinfo);
}

enum class StripResult
{
    written,
    writeFailed,
    notCoded // nothing was written: the caller codes the picture itself
};

// Codes the picture in `stripCount` strips on `threads` threads and writes
// the file. The calling thread joins the strips in order as they are coded
// and writes each one's bytes, while the threads code the strips after it.
// A strip that could not be coded leaves the stream where it was when the
// call began (what was written is the start of the same file), for one
// compressor to write; when strips were written already to a stream that
// cannot go back, the write fails.
StripResult writeInStrips (const JpegWriteJob& job, int threads, int stripCount)
{
    const int blockRows = (job.height + planeStripRows - 1) / planeStripRows;
    stripCount = juce::jmin (stripCount, blockRows);
    if (stripCount < 2 || job.rows == nullptr)
        return StripResult::notCoded;

    std::vector<StripJob> strips ((size_t) stripCount);
    for (int i = 0; i < stripCount; ++i)
    {
        strips[(size_t) i].firstRow = (int) ((juce::int64) blockRows * i / stripCount) * planeStripRows;
        strips[(size_t) i].endRow = juce::jmin (job.height, (int) ((juce::int64) blockRows * (i + 1) / stripCount) * planeStripRows);
    }
    for (auto& strip : strips)
        strip.coding.bits.words.reserve ((size_t) (strip.endRow - strip.firstRow) * (size_t) job.width / 32 + 16);

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<char> done ((size_t) stripCount, 0); // 0 to come, 1 coded, 2 failed
    std::atomic<int> next { 0 };
    std::atomic<bool> stop { false };
    auto work = [&]
    {
        for (int i; ! stop.load() && (i = next.fetch_add (1)) < stripCount;)
        {
            codeStrip (job, strips[(size_t) i]);
            {
                std::lock_guard<std::mutex> lock (mutex);
                done[(size_t) i] = strips[(size_t) i].ok ? 1 : 2;
            }
            changed.notify_all();
        }
    };
    std::vector<std::thread> workers;
    try
    {
        for (int i = 0; i < threads; ++i)
            workers.emplace_back (work);
    }
    catch (const std::system_error&)
    {
    }
    if (workers.empty())
        work();

    const auto start = job.output->getPosition();
    auto result = StripResult::written;
    {
        // Each strip's first MCU is coded from the DCs before it, then the
        // rest of its bits follow.
        StuffedBytes coded;
        int dcs[MAX_COMPS_IN_SCAN] = {};
        for (int k = 0; k < stripCount && result == StripResult::written; ++k)
        {
            {
                std::unique_lock<std::mutex> lock (mutex);
                changed.wait (lock, [&] { return done[(size_t) k] != 0; });
            }
            auto& strip = strips[(size_t) k];
            auto& s = strip.coding;
            bool ok = done[(size_t) k] == 1;
            try
            {
                for (int b = 0; ok && b < s.blocksInMcu; ++b)
                    ok = s.codeBlock (coded, s.first[b], dcs[s.componentOf[b]], s.componentOf[b]);
                if (ok)
                {
                    coded.append (s.bits);
                    s.bits = {};
                    if (k + 1 == stripCount)
                        coded.finish();
                }
            }
            catch (...)
            {
                ok = false;
            }
            if (! ok)
            {
                // Nothing written yet needs no rewind (a stream that cannot
                // seek, such as a save's file, takes none).
                const bool rewound = job.output->getPosition() == start || job.output->setPosition (start);
                result = rewound ? StripResult::notCoded : StripResult::writeFailed;
                break;
            }
            for (int c = 0; c < MAX_COMPS_IN_SCAN; ++c)
                dcs[c] = s.lastDc[c];

            const auto& head = strips[0].destination;
            if ((k == 0 && ! job.output->write (head.bytes.data(), head.used()))
                || (! coded.bytes.empty() && ! job.output->write (coded.bytes.data(), coded.bytes.size())))
                result = StripResult::writeFailed;
            coded.bytes.clear();
        }
    }
    stop = true;
    for (auto& worker : workers)
        worker.join();
    if (result != StripResult::written)
        return result;

    static const juce::uint8 end[2] = { 0xFF, 0xD9 };
    if (! job.output->write (end, 2))
        return StripResult::writeFailed;
    job.output->flush();
    lastStripCount = stripCount;
    return StripResult::written;
}

// Codes the job's picture with one compressor of the library's.
bool codeWithLibrary (JpegWriteJob& job)
{
    JpegErrors errors;
    setUpErrors (errors);
    jpeg_compress_struct cinfo;
    std::memset (&cinfo, 0, sizeof (cinfo));
    cinfo.err = &errors.pub;

    bool ok = false;
    try
    {
        ok = runJpegWrite (cinfo, errors, job);
    }
    catch (const std::bad_alloc&)
    {
        ok = false;
    }
    jpeg_destroy_compress (&cinfo);
    return ok;
}

void startJob (JpegWriteJob& job, juce::OutputStream& output, int width, int height, const SxJpegImageFormat::RowSource& rows)
{
    std::memset (&job.destination, 0, sizeof (job.destination));
    job.output = &output;
    job.buffer.resize (outputBufferSize);
    job.width = width;
    job.height = height;
    job.rows = &rows;
    job.row.resize ((size_t) width * 3);
}

// True when a small picture coded in strips comes out byte for byte as the
// library codes it alone (checked once).
bool stripsCodeAsTheLibraryDoes()
{
    static const bool same = []
    {
        try
        {
            // Noise, flat areas and edges at a high quality: large values,
            // long runs of zeros and every kind of block.
            constexpr int width = 72, height = 200;
            std::vector<juce::uint8> rgb ((size_t) width * height * 3);
            juce::Random random (12345);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    for (int k = 0; k < 3; ++k)
                    {
                        int v = (y / 40) % 2 == 0 ? ((x * (k + 2) + y) & 255) : (x < 36 ? 0 : 255);
                        if ((x / 8 + y / 8) % 4 == 1)
                            v = random.nextInt (256);
                        rgb[((size_t) y * width + (size_t) x) * 3 + (size_t) k] = (juce::uint8) v;
                    }
            const SxJpegImageFormat::RowSource rows = [&] (int y, juce::uint8* out)
            { std::memcpy (out, rgb.data() + (size_t) y * width * 3, (size_t) width * 3); };

            juce::MemoryOutputStream alone, inStrips;
            JpegWriteJob one, many;
            startJob (one, alone, width, height, rows);
            startJob (many, inStrips, width, height, rows);
            one.quality = many.quality = 97;
            return codeWithLibrary (one) && writeInStrips (many, 1, 3) == StripResult::written
                   && alone.getDataSize() == inStrips.getDataSize()
                   && std::memcmp (alone.getData(), inStrips.getData(), alone.getDataSize()) == 0;
        }
        catch (...)
        {
            return false;
        }
    }();
    return same;
}

// One row of a framework image (ARGB, premultiplied, or RGB) as R, G, B.
void fillJpegRowFromImage (const juce::Image::BitmapData& bits, bool argb, int y, JSAMPLE* dst)
{
    const juce::uint8* src = bits.getLinePointer (y);
    for (int x = 0; x < bits.width; ++x, src += bits.pixelStride, dst += 3)
    {
        if (argb)
        {
            const auto* p = reinterpret_cast<const juce::PixelARGB*> (src);
            juce::PixelARGB c (*p);
            c.unpremultiply();
            dst[0] = c.getRed();
            dst[1] = c.getGreen();
            dst[2] = c.getBlue();
        }
        else
        {
            const auto* p = reinterpret_cast<const juce::PixelRGB*> (src);
            dst[0] = p->getRed();
            dst[1] = p->getGreen();
            dst[2] = p->getBlue();
        }
    }
}

// "MarkerData<i>" text, decoded only when its declared size is plausible.
juce::MemoryBlock decodeMarkerData (const juce::String& text)
{
    juce::MemoryBlock block;
    const int dot = text.indexOfChar ('.');
    if (dot <= 0)
        return block;

    const juce::int64 declared = safeLargeIntValue (text.substring (0, dot));
    const juce::int64 available = ((juce::int64) (text.length() - dot - 1) * 6) / 8 + 1;
    if (declared < 0 || declared > 65533 || declared > available)
        return block;

    if (! block.fromBase64Encoding (text))
        block.reset();
    return block;
}

bool isWritableMarker (int code)
{
    return (code >= JPEG_APP0 && code <= JPEG_APP0 + 15) || code == JPEG_COM;
}

bool isEncodersOwnSegment (int code, const juce::MemoryBlock& payload)
{
    if (code != JPEG_APP0 || payload.getSize() < 5)
        return false;
    const auto* p = static_cast<const char*> (payload.getData());
    return std::memcmp (p, "JFIF\0", 5) == 0 || std::memcmp (p, "Adobe", 5) == 0;
}
} // namespace

int SxJpegImageFormat::libraryQuality (float q) noexcept
{
    if (q < 0.0f)
        q = 0.85f;
    const float scaled = q * 100.0f;
    if (! (scaled == scaled))
        return 85;
    return juce::jlimit (0, 100, juce::roundToInt (juce::jlimit (-1.0e6f, 1.0e6f, scaled)));
}

namespace
{
bool runDecode (juce::InputStream& input, JpegReadJob& job)
{
    // A stream over bytes in memory is read where they are.
    if (auto* memory = dynamic_cast<juce::MemoryInputStream*> (&input))
    {
        const auto position = (size_t) juce::jlimit ((juce::int64) 0, (juce::int64) memory->getDataSize(), memory->getPosition());
        job.bytes = static_cast<const char*> (memory->getData()) + position;
        job.size = memory->getDataSize() - position;
        memory->setPosition ((juce::int64) memory->getDataSize());
    }
    else
    {
        input.readIntoMemoryBlock (job.data);
        job.bytes = job.data.getData();
        job.size = job.data.getSize();
    }
    if (job.size < 4)
        return false;

    JpegErrors errors;
    setUpErrors (errors);
    jpeg_decompress_struct cinfo;
    std::memset (&cinfo, 0, sizeof (cinfo));
    cinfo.err = &errors.pub;

    bool ok = false;
    try
    {
        ok = runJpegRead (cinfo, errors, job);
    }
    catch (const std::bad_alloc&)
    {
        ok = false;
    }
    jpeg_destroy_decompress (&cinfo);
    job.backer.reset();
    job.bits.reset();
    return ok;
}
} // namespace

juce::Image SxJpegImageFormat::decodeImage (juce::InputStream& input)
{
    JpegReadJob job;
    if (! runDecode (input, job) || ! job.image.isValid())
        return {};

    auto* props = job.image.getProperties();
    for (const auto& nv : job.properties)
        props->set (nv.name, nv.value);
    return job.image;
}

SxRef<SxImageRgbaBytes> SxJpegImageFormat::decodeToRgbaBytes (juce::InputStream& input, int orientation)
{
    JpegReadJob job;
    job.toPixels = true;
    job.orientation = orientation;
    lastBandCount = 0;
    if (! runDecode (input, job) || job.pixels == nullptr)
    {
        lastBandCount = 0;
        return nullptr;
    }
    if (lastBandCount == 0)
        lastBandCount = 1;
    return std::move (job.pixels);
}

int SxJpegImageFormat::lastDecodeBandCount() noexcept
{
    return lastBandCount;
}

int SxJpegImageFormat::lastEncodeStripCount() noexcept
{
    return lastStripCount;
}

bool SxJpegImageFormat::writeImageToStream (const juce::Image& image, juce::OutputStream& output)
{
    if (! image.isValid())
        return false;

    juce::Image source = image;
    if (image.getFormat() != juce::Image::ARGB && image.getFormat() != juce::Image::RGB)
    {
        source = sxJucePictureInFormat (image, juce::Image::RGB);
        if (! source.isValid())
            return false;
    }

    const juce::Image::BitmapData bits (source, juce::Image::BitmapData::readOnly);
    const bool argb = source.getFormat() == juce::Image::ARGB;
    const RowSource rows = [&bits, argb] (int y, juce::uint8* rgb) { fillJpegRowFromImage (bits, argb, y, rgb); };
    return writeRowsToStream (source.getWidth(), source.getHeight(), rows, image.getProperties(), output);
}

bool SxJpegImageFormat::writeRowsToStream (int width, int height, const RowSource& rows,
                                           const juce::NamedValueSet* props, juce::OutputStream& output)
{
    lastStripCount = 0;
    if (width <= 0 || height <= 0 || ! rows)
        return false;

    JpegWriteJob job;
    startJob (job, output, width, height, rows);
    job.quality = libraryQuality (quality);

    auto intProperty = [props] (const juce::String& name, int fallback)
    {
        if (props != nullptr)
            if (const auto* v = props->getVarPointer (juce::Identifier (name)))
                return (int) *v;
        return fallback;
    };

    auto density = [] (int v) { return v >= 0 && v <= 65535 ? v : 72; };
    job.densityX = density (intProperty ("resX", 72));
    job.densityY = density (intProperty ("resY", 72));

    const int markerCount = intProperty ("markerCount", 0);
    for (int i = 0; i < markerCount && i < 65536; ++i)
    {
        const int code = intProperty ("Marker" + juce::String (i), 0);
        if (! isWritableMarker (code))
            continue;

        juce::MemoryBlock payload;
        if (props != nullptr)
            if (const auto* v = props->getVarPointer (juce::Identifier ("MarkerData" + juce::String (i))))
                payload = decodeMarkerData (v->toString());

        if (isEncodersOwnSegment (code, payload))
            continue;
        if (payload.getSize() > 65533)
            continue;
        job.markers.emplace_back (code, std::move (payload));
    }

    // A large picture is coded in strips on every processor; failing that,
    // its planes are made on every processor as one compressor goes.
    std::unique_ptr<PlaneWriter> planes;
    const int processors = getNumCpusCached();
    if (processors > 1 && (juce::int64) width * height >= minPlanePixels && stripsCodeAsTheLibraryDoes())
    {
        // Several strips a processor, so that the threads end together. (The
        // check's own strips are not this picture's.)
        lastStripCount = 0;
        switch (writeInStrips (job, processors, 4 * processors))
        {
            case StripResult::written:
                return true;
            case StripResult::writeFailed:
                return false;
            case StripResult::notCoded:
                break;
        }
    }
    if (processors > 1 && (juce::int64) width * height >= minPlanePixels)
    {
        planes = std::make_unique<PlaneWriter> (width, height, rows);
        if (planes->start (processors - 1))
            job.planes = planes.get();
        else
            planes.reset();
    }

    if (! codeWithLibrary (job))
        return false;
    lastStripCount = 1;
    return true;
}
