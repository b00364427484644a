/*
 * Settles which file a rendered picture goes to, then writes it and turns the outcome into a
 * message. The two functions share no state but the context and its "ImagePath" setting, which the
 * first reads as a starting point and the second may replace.
 */
#include "app/window/PictureSaving.h"

#include "core/files/SxPictureFiles.h"
#include "platform/gui/FileDialogs.h"

namespace lumetra::app
{
juce::File choosePictureSaveTarget (const PictureSaveContext& context)
{
    if (context.renderOnly)
        return juce::File::getCurrentWorkingDirectory().getChildFile (context.renderOutputPath);

    const juce::File remembered (context.settings != nullptr ? context.settings->getValue ("ImagePath") : juce::String());
    auto start = remembered;
    // Only the extension comes from the opened picture: a remembered "out.png" and an opened
    // "cat.jpg" start the dialog at "out.jpg".
    if (context.currentImageFile.getFullPathName().isNotEmpty())
        start = remembered.withFileExtension (context.currentImageFile.getFileExtension());
    const auto ext = start.getFileExtension().toLowerCase();
    if (ext != ".tiff" && ext != ".tif" && ext != ".jpg" && ext != ".jpeg" && ext != ".png")
        start = remembered.withFileExtension (".png");
    return lumetra::platform::FileDialogs::get().browseForFileToSave (
        { "Save Image Location", start, "*.jpg;*.jpeg;*.png;*.tif" });
}

bool writeSavedPicture (const SxImageRgbaBytes& picture, juce::File target, const PictureSaveContext& context)
{
    auto* settings = context.settings;
    // The extension brings its own dot, so "out" with a remembered "a.jpg" becomes "out.jpg". This
    // comes before the free-name search, which must test the final name.
    if (target.getFileExtension().isEmpty() && settings != nullptr)
        target = juce::File (target.getFullPathName() + juce::File (settings->getValue ("ImagePath")).getFileExtension());
    if (context.renderOnly)
        target = findFreeFileName (target);

    if (! context.useImageLocation && settings != nullptr)
        settings->setValue ("ImagePath", target.getFullPathName());

    auto tell = [&context] (const juce::String& message)
    {
        if (context.alert)
            context.alert ("Image Not Saved", message);
        return false;
    };

    // Starts as a failure, so a runWrite that never calls the write is not reported as saved.
    SxSaveResult result = SxSaveResult::writeFailed;
    const std::function<void()> write = [&] {
        result = writePictureFile (picture, target, context.resolutionX, context.resolutionY, context.metadata);
    };
    // The write holds references to locals and its result is read straight afterwards, so runWrite
    // must return only once the write has finished.
    if (context.runWrite)
        context.runWrite (write);
    else
        write();

    switch (result)
    {
        case SxSaveResult::saved: return true;
        case SxSaveResult::unknownType: return tell ("Choose a file name ending in .jpg, .png or .tif.");
        case SxSaveResult::tooLarge:
            return tell ("The picture is too large to save (at most " + juce::String (sxMaxPictureSide) + " pixels a side).");
        case SxSaveResult::writeFailed:
        default: return tell ("The picture could not be written to " + target.getFullPathName() + ".");
    }
}
} // namespace lumetra::app
