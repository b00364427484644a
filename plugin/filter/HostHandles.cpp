/*
 * Allocates, locks, measures and releases handles, choosing on each call between the host's
 * procedures and a calloc-based fallback. The choice comes from the table passed in and is not
 * stored in the handle, so a handle must be measured and released with the same table it was
 * created with. A fallback handle points to a one-word header, which points just past a size
 * field; the size and dispose functions step back over that field. The fallback operations share
 * one error word, overwritten by the next of them.
 */
#include "plugin/filter/HostHandles.h"

#include <cstdlib>
#include <cstring>

namespace lumetra::plugin
{
namespace
{
OSErr fallbackError = noErr;

// The fallback's data block carries its size in front of the bytes.
struct FallbackData
{
    int64_t size;
};
} // namespace

bool hasHandleProcs (const HandleProcs* procs, bool* tooNew) noexcept
{
    if (procs == nullptr)
        return false;

    if (procs->handleProcsVersion > kCurrentHandleProcsVersion)
    {
        if (tooNew != nullptr)
            *tooNew = true;
        return false;
    }

    // The lock and unlock procedures are not part of this test: a table without them still counts
    // as complete, and their two callers check for them separately.
    return procs->handleProcsVersion == kCurrentHandleProcsVersion && procs->numHandleProcs >= kCurrentHandleProcsCount
           && procs->newProc != nullptr && procs->disposeProc != nullptr && procs->getSizeProc != nullptr
           && procs->setSizeProc != nullptr;
}

Handle newHostHandle (const HandleProcs* procs, int32_t size) noexcept
{
    if (hasHandleProcs (procs))
        return procs->newProc (size);

    return newFallbackHandle (size);
}

Ptr lockHostHandle (const HandleProcs* procs, Handle h, bool moveHigh) noexcept
{
    if (h == nullptr)
        return nullptr;

    if (hasHandleProcs (procs) && procs->lockProc != nullptr)
        return procs->lockProc (h, moveHigh ? 1 : 0);

    return *h; // fallback blocks never move
}

void unlockHostHandle (const HandleProcs* procs, Handle h) noexcept
{
    if (h != nullptr && hasHandleProcs (procs) && procs->unlockProc != nullptr)
        procs->unlockProc (h);
}

void disposeHostHandle (const HandleProcs* procs, Handle h) noexcept
{
    if (hasHandleProcs (procs))
    {
        if (h != nullptr)
            procs->disposeProc (h);
        return;
    }

    disposeFallbackHandle (h);
}

int32_t getHostHandleSize (const HandleProcs* procs, Handle h) noexcept
{
    if (h == nullptr)
        return 0;

    if (hasHandleProcs (procs))
        return procs->getSizeProc (h);

    return getFallbackHandleSize (h);
}

Handle newFallbackHandle (int32_t size) noexcept
{
    if (size < 0)
    {
        fallbackError = memFullErr;
        return nullptr;
    }

    auto* header = (char**) std::calloc (1, sizeof (char*));
    // For a size of 10 this takes 8 + 10 + 1 = 19 zeroed bytes, and the data starts at offset 8.
    // The extra byte gives a handle of size 0 something to point at.
    auto* block = (char*) std::calloc (1, sizeof (FallbackData) + (size_t) size + 1);

    if (header == nullptr || block == nullptr)
    {
        // One of the two allocations may have succeeded; free ignores the null one.
        std::free (header);
        std::free (block);
        fallbackError = memFullErr;
        return nullptr;
    }

    ((FallbackData*) block)->size = size;
    *header = block + sizeof (FallbackData);
    fallbackError = noErr;
    return header;
}

void disposeFallbackHandle (Handle h) noexcept
{
    if (h == nullptr)
    {
        fallbackError = nilHandleErr;
        return;
    }

    if (*h != nullptr)
        std::free (*h - sizeof (FallbackData));

    std::free (h);
    fallbackError = noErr;
}

int32_t getFallbackHandleSize (Handle h) noexcept
{
    if (h == nullptr || *h == nullptr)
    {
        fallbackError = nilHandleErr;
        return 0;
    }

    fallbackError = noErr;
    return (int32_t) ((const FallbackData*) (*h - sizeof (FallbackData)))->size;
}

OSErr fallbackHandleError() noexcept
{
    return fallbackError;
}
} // namespace lumetra::plugin
