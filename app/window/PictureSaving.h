#pragma once

// Saving the rendered picture as a picture file: where it goes (the
// render-only run's output, or the save dialog's choice) and what the user
// is told when it cannot be written.

#include "core/images/SxImageRgbaBytes.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace lumetra::app
{
// What a save needs of the program.
struct PictureSaveContext
{
    // "ImagePath": where the save dialog starts, the extension a typed name
    // without one takes, and (unless useImageLocation) where the last
    // picture was saved. Null: none of them.
    juce::PropertiesFile* settings = nullptr;
    bool useImageLocation = true;
    // The picture file the document was opened from (none: no type to keep).
    juce::File currentImageFile;
    // A render-only run writes to its output path, taken in the working
    // folder, under a name that names nothing yet.
    bool renderOnly = false;
    juce::String renderOutputPath;
    float resolutionX = 72.0f, resolutionY = 72.0f;
    juce::NamedValueSet metadata;
    // Where a failure is told (title, message); none: it is not told.
    std::function<void (const juce::String&, const juce::String&)> alert;
    // Runs the file's write, which touches nothing but the picture and the
    // file (the window runs it on a thread behind its "Saving..." activity);
    // none: it runs here.
    std::function<void (const std::function<void()>& write)> runWrite;
};

// The file the picture goes to: the render-only run's output; otherwise the
// save dialog's choice ("Save Image Location"), starting at the remembered
// path with the opened picture's extension, or ".png" where that is not one
// of the picture types. A default File when the dialog was cancelled.
juce::File choosePictureSaveTarget (const PictureSaveContext& context);

// Writes the picture to the target: a name without an extension takes the
// remembered path's, a render-only run a name that names nothing yet; the
// target is remembered as "ImagePath" unless useImageLocation. The write
// itself goes through the context's runWrite. Whatever fails ("Image Not
// Saved") is told through the alert, after the write, and leaves any
// previous file as it was. Returns whether the file was written.
bool writeSavedPicture (const SxImageRgbaBytes& picture, juce::File target, const PictureSaveContext& context);
} // namespace lumetra::app
