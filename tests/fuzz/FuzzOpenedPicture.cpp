// Opening a photo from a file's bytes, as the program and the command-line
// render open one: the headers walked as a long file's are before it is
// read, the format found from the bytes, the pixels, the EXIF orientation
// and resolution, the kept segments and the TIFF resolution, on arbitrary
// bytes behind each kind of name; and the parts of the bytes the walk keeps
// for the decoder of a long file, opened the same way.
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
    // The decoder follows the bytes, the orientation rule the name: the last
    // byte picks the name, so mutations try every kind under each.
    static const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    static const char* const names[] = { "photo.jpg", "photo.png", "photo.tif", "photo.gif" };
    const char* name = names[size > 0 ? data[size - 1] % 4 : 0];

    const auto headers = sxWalkPictureHeaders (data, size);
    SxOpenedPicture photo;
    readPictureBytes (folder.getChildFile (name), data, size, photo);
    const auto parts = sxGatherPictureBytes (data, size, headers.pieces);
    SxOpenedPicture fromParts;
    readPictureBytes (folder.getChildFile (name), parts.getData(), parts.getSize(), fromParts);
    SxRef<SxImageRgbaBytes> plain (loadImageFileBytes (data, size, name));
    readExifInfo (data, size);
    return 0;
}
