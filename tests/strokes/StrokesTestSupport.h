#pragma once

// Small helpers the strokes tests share.

#include "core/images/SxImageRgbaBytes.h"
#include "core/properties/SxPropertySet.h"
#include "tests/filters/FilterTestPictures.h"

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
    return static_cast<bool> (lumetra::filtertest::picturesEqual (a, b));
}
} // namespace strokestest
