#pragma once

// Small helpers the strokes tests share.

#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxPropertySet.h"

namespace strokestest
{
// The keys of a stored set besides the picture-attachment counts that every
// stored set carries.
inline int ownKeyCount (SxPropertySet& set)
{
    int n = 0;
    for (auto& key : set.getAllProperties().getAllKeys())
        n += key.startsWith ("property") ? 0 : 1;
    return n;
}

// The same size and the same bytes in every pixel.
inline bool samePixels (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    if (a.width != b.width || a.height != b.height)
        return false;
    for (int64_t i = 0; i < a.getPixelCount(); ++i)
        if (a.data[i] != b.data[i])
            return false;
    return true;
}
} // namespace strokestest
