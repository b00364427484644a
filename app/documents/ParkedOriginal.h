#pragma once

// The document's full-size original, parked as "origBeforeEdit.tmp" in the
// product's data folder while the program edits it, and removed when the
// program quits.

class SxImageRgbaBytes;

namespace lumetra::app
{
// Parks the picture; one that holds nothing (every pixel transparent) is not
// kept, and removes a picture parked before.
void parkFullSizeOriginal (const SxImageRgbaBytes& picture);

// Removes the parked picture, if there is one.
void removeParkedOriginal();
} // namespace lumetra::app
