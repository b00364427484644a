#pragma once

// The open dialog for pictures. It lives above the engine libraries: the
// loading itself is core/files/SxImageFile.h, the dialog goes through the program's
// file-dialog seam (platform/gui/FileDialogs.h), so tests and unattended runs
// answer it.

#include "core/images/SxImageRgbaBytes.h"

#include <juce_core/juce_core.h>

// Shows the open dialog for pictures ("Image Selection"), then loads the
// chosen file like loadImageFile. Null when cancelled. A new image with the
// reference the caller holds.
SxRef<SxImageRgbaBytes> chooseAndLoadImage();

// The same, the picture then shrunk with its aspect (never enlarged) to fit
// inside maximumSize, so a large photo is not kept at its full size.
SxRef<SxImageRgbaBytes> chooseAndLoadImage (const SxFloatRect& maximumSize);

// The same dialog; the chosen file's full path, or an empty string.
juce::String chooseImageFile();
