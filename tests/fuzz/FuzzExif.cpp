// The JPEG-section reader on arbitrary bytes, every mode bit set, then the
// operations that read the kept sections again: the listings, the IPTC
// blocks and the orientation reset; then the value readers on the same bytes.
#include "core/files/SxExifReader.h"

#include <cstdint>
#include <cstdio>

namespace
{
std::FILE* nowhere = nullptr;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    setJpegReaderMessageStream (nullptr);
    nowhere = std::fopen ("/dev/null", "w");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::FILE* file = fmemopen (const_cast<uint8_t*> (data), size, "rb");
    if (file == nullptr)
        return 0;
    const juce::ScopedLock lock (getJpegReaderLock());
    resetJpegState();
    readJpegSections (file, jpegReadMetadata | jpegReadImage | jpegReadAny);
    std::fclose (file);
    listJpegImageInfo (nowhere, false);
    listJpegIptcSection (nowhere);
    clearJpegOrientation();
    discardJpegData();
    // The value reader of the photo road on the same bytes, from memory,
    // and as an EXIF block on its own (a PNG's).
    readExifInfo (data, size);
    readExifBlockInfo (data, size);
    return 0;
}
