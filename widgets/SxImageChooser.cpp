/*
 * Asks for a picture through one shared file dialog and hands back its loaded pixels or its path;
 * an empty juce::File from the dialog counts as cancelled and turns into null or an empty string.
 */
#include "widgets/SxImageChooser.h"

#include "core/files/SxImageFile.h"
#include "platform/gui/FileDialogs.h"

namespace
{
juce::File chooseWithDialog()
{
    const lumetra::platform::FileOpenRequest request { "Image Selection", "*.jpg;*.jpeg;*.png;*.tiff;*.tif" };
    return lumetra::platform::FileDialogs::get().browseForFileToOpen (request);
}
} // namespace

SxRef<SxImageRgbaBytes> chooseAndLoadImage()
{
    const juce::File chosen = chooseWithDialog();
    if (chosen == juce::File())
        return nullptr;
    return loadImageFile (chosen);
}

SxRef<SxImageRgbaBytes> chooseAndLoadImage (const SxFloatRect& maximumSize)
{
    // Cancelling gives null here, so there is nothing to shrink.
    auto picture = chooseAndLoadImage();
    if (picture != nullptr)
        picture->shrinkToFit (maximumSize);
    return picture;
}

juce::String chooseImageFile()
{
    const juce::File chosen = chooseWithDialog();
    return chosen == juce::File() ? juce::String() : chosen.getFullPathName();
}
