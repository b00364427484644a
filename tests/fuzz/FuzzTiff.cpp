// The TIFF reader on arbitrary bytes: from memory, and from an open file as
// a long TIFF photo is read (libtiff reading where it asks, nothing mapped).
#include "core/files/SxImageFile.h"
#include "core/support/SxFileReading.h"

#include <tiffio.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    TIFFSetErrorHandler (nullptr);
    TIFFSetWarningHandler (nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    SxRef<SxImageRgbaBytes> image (loadTiffFromMemory (data, size));

    // One file of this process's own, written for each input.
    static const juce::File file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                       .getChildFile ("fuzz-tiff-" + juce::String ((int) getpid()) + ".tif");
    if (file.replaceWithData (data, size))
    {
        SxRegularFileReader reader (file, (juce::int64) size + 1);
        if (reader.isOpen())
        {
            SxTiffResolution resolution;
            juce::String readError;
            SxRef<SxImageRgbaBytes> fromFile (decodeTiffFile (reader, file.getFullPathName(), &resolution, &readError));
        }
        // Gone before the next input: the last one leaves nothing behind.
        file.deleteFile();
    }
    return 0;
}
