// The TIFF reader on arbitrary bytes.
#include "core/files/SxImageFile.h"

#include <tiffio.h>

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    TIFFSetErrorHandler (nullptr);
    TIFFSetWarningHandler (nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    SxRef<SxImageRgbaBytes> image (loadTiffFromMemory (data, size));
    return 0;
}
