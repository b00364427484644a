// The JPEG-section and EXIF reader on arbitrary bytes, every mode bit set.
#include "core/SxExifReader.h"

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    setJpegReaderMessageStream (nullptr);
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
    discardJpegData();
    return 0;
}
