#pragma once

// The source of a filter that writes a destination of the same size, kept
// apart from it: when the caller passes one picture as both, the filter reads
// a copy, so that what it writes never feeds back into what it reads.

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"

inline SxRef<SxImageRgbaBytes> sxCopyOfSource (const SxImageRgbaBytes& src)
{
    return src.clone();
}

inline SxRef<SxImageAlphaByte> sxCopyOfSource (const SxImageAlphaByte& src)
{
    return SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (src));
}

// False when there is nothing to do: a missing or empty picture, sizes that
// differ, or a copy that could not be made. Otherwise src is a picture apart
// from dst (the copy held by `copy` when they were one).
template <class Picture>
bool sxSourceApart (const Picture*& src, const Picture* dst, SxRef<Picture>& copy)
{
    if (src == nullptr || dst == nullptr || src->isNull() || dst->isNull()
        || src->width != dst->width || src->height != dst->height)
        return false;

    if (src == dst)
    {
        copy = sxCopyOfSource (*src);
        if (copy == nullptr || copy->isNull())
            return false;
        src = copy.get();
    }
    return true;
}
