// Opening a photo from a file's bytes, as the program and the command-line
// render open one: the format found from the bytes, the pixels, the EXIF
// orientation and resolution, the kept segments and the TIFF resolution, on
// arbitrary bytes behind each kind of name.
#include "core/files/SxExifReader.h"
#include "core/files/SxImageFile.h"
#include "core/files/SxPictureFiles.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    setJpegReaderMessageStream (nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Every name: the decoder and the rules follow the name, whatever the
    // bytes are.
    static const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    for (const char* name : { "photo.jpg", "photo.png", "photo.tif", "photo.gif" })
    {
        SxOpenedPicture photo;
        readPictureBytes (folder.getChildFile (name), data, size, photo);
        SxRef<SxImageRgbaBytes> plain (loadImageFileBytes (data, size, name));
    }
    readExifInfo (data, size);
    return 0;
}
