// The open dialog for pictures: what it asks, and that the answer loads like
// any picture file.

#include "tests/core/CodecTestFixtures.h"

#include "platform/gui/FileDialogs.h"
#include "widgets/SxImageChooser.h"

#include <gtest/gtest.h>

using namespace codectest;
using Image = SxRef<SxImageRgbaBytes>;

TEST (ImageChooser, AsksOnceAndLoadsTheAnswer)
{
    lumetra::test::TemporaryFolder tmp;
    // A 48 x 32 JPEG whose EXIF orientation 6 turns it into 32 x 48 when loaded.
    const auto jpeg = encodeJpegWithMarkers (quadrantPicture (48, 32),
                                             { { 0xE1, exifPayload (false, { shortEntry (0x112, 6, false) }) } });
    const auto file = writeFile (tmp.getChildFile ("chosen.jpg"), jpeg);

    lumetra::platform::ScriptedFileDialogs dialogs ({ file, juce::File(), file });
    Image chosen (chooseAndLoadImage());
    ASSERT_NE (chosen, nullptr);
    EXPECT_EQ (chosen->width, 32); // loaded like loadImageFile: turned upright
    EXPECT_EQ (Image (chooseAndLoadImage()), nullptr); // cancelled
    EXPECT_EQ (chooseImageFile(), file.getFullPathName());
    EXPECT_EQ (chooseImageFile(), juce::String()); // answers used up: cancel

    ASSERT_EQ (dialogs.requests.size(), 4u);
    for (auto& r : dialogs.requests)
    {
        EXPECT_EQ (r.title, "Image Selection");
        EXPECT_EQ (r.patterns, "*.jpg;*.jpeg;*.png;*.tiff;*.tif");
    }
}
