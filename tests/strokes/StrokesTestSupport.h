#pragma once

// Small helpers the strokes tests share.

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
} // namespace strokestest
