/*
 * Keeps at most one parked picture, under one fixed file name shared by parking and removal.
 */
#include "app/documents/ParkedOriginal.h"

#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxImageSerialisation.h"

namespace lumetra::app
{
namespace
{
constexpr const char* parkedOriginalName = "origBeforeEdit.tmp";
} // namespace

void parkFullSizeOriginal (const SxImageRgbaBytes& picture)
{
    const auto count = picture.getPixelCount();
    // The scan ends at the first pixel with non-zero alpha; an empty or fully transparent picture
    // falls through to the removal.
    for (int64_t i = 0; i < count; ++i)
        if (picture.data[i].a != 0)
        {
            picture.saveRawToAppData (parkedOriginalName);
            return;
        }
    removeParkedOriginal();
}

void removeParkedOriginal() { sxRawImageFile (parkedOriginalName).deleteFile(); }
} // namespace lumetra::app
