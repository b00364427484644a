#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>

// Replacing a file so that a failed or interrupted write never destroys the
// previous version: the new content goes into a fresh file in the target's
// folder, is flushed to disk, and is then renamed over the target in one step.
// The target keeps the permission bits it had; the folder is not created.
// A target that is a symbolic link stays a link: the file it points to is
// the one replaced.

// Writes `size` bytes from `data` as the new content of `target`.
bool writeFileAtomically (const juce::File& target, const void* data, size_t size);

// Streams the new content: `writer` writes into the temporary file and returns
// whether everything it wanted to write was written. The target is replaced
// only when the writer succeeds and the data reached the disk; otherwise the
// temporary file is removed and the target is left as it was.
bool writeFileAtomically (const juce::File& target, const std::function<bool (juce::OutputStream&)>& writer);
