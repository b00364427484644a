#pragma once

// Handles through the host's handle procedures, with a fallback of our own
// for a host that has none: a header block whose first word points to the
// data block.

#include "plugin/host/FilterHostInterface.h"

namespace lumetra::plugin
{
// True when `procs` is a complete version 1 table with the procedures the
// plug-in calls. A newer version sets *tooNew when given.
bool hasHandleProcs (const HandleProcs* procs, bool* tooNew = nullptr) noexcept;

Handle newHostHandle (const HandleProcs* procs, int32_t size) noexcept;
Ptr lockHostHandle (const HandleProcs* procs, Handle h, bool moveHigh) noexcept;
void unlockHostHandle (const HandleProcs* procs, Handle h) noexcept;
void disposeHostHandle (const HandleProcs* procs, Handle h) noexcept;
int32_t getHostHandleSize (const HandleProcs* procs, Handle h) noexcept;

// The fallback handles, and the error word of their last operation: 0,
// memFullErr after a failed allocation, nilHandleErr after a null handle.
Handle newFallbackHandle (int32_t size) noexcept;
void disposeFallbackHandle (Handle h) noexcept;
int32_t getFallbackHandleSize (Handle h) noexcept;
OSErr fallbackHandleError() noexcept;
} // namespace lumetra::plugin
