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
//
// The fresh file is named "." + the target's name + ".tmp" + hex digits
// (the name cut short when it would pass the system's 255 bytes) and
// is locked (flock) for as long as its save runs. A save removes the
// unlocked files of that naming beside its target first: they are what a
// save that was killed left behind, never the file of a save in progress.

// Writes `size` bytes from `data` as the new content of `target`.
bool writeFileAtomically (const juce::File& target, const void* data, size_t size);

// Streams the new content: `writer` writes into the temporary file and returns
// whether everything it wanted to write was written. The target is replaced
// only when the writer succeeds and the data reached the disk; otherwise the
// temporary file is removed and the target is left as it was.
bool writeFileAtomically (const juce::File& target, const std::function<bool (juce::OutputStream&)>& writer);

// Like writeFileAtomically, but never replaces anything: the finished file
// takes the first of `target`, "name (1).ext", "name (2).ext" ... that names
// nothing at the moment it is claimed, in one step that fails when the name
// exists (so a file made there meanwhile, by this process or another, is
// kept, and the next name is tried). A symbolic link at a name counts as a
// file there. Returns the file written, or File() when nothing was.
juce::File writeNewFileAtomically (const juce::File& target, const std::function<bool (juce::OutputStream&)>& writer);

// While an instance lives, writeFileAtomically on its thread writes as
// writeNewFileAtomically does instead of replacing anything: for saving
// through code that knows only the replacing form (the picture writers).
// Scopes nest; the innermost takes the saves.
class SxNewFileScope
{
public:
    SxNewFileScope();
    ~SxNewFileScope();
    SxNewFileScope (const SxNewFileScope&) = delete;
    SxNewFileScope& operator= (const SxNewFileScope&) = delete;

    // The file the last save in the scope wrote; File() when none did.
    juce::File getWrittenFile() const { return written; }

private:
    friend bool writeFileAtomically (const juce::File&, const std::function<bool (juce::OutputStream&)>&);
    juce::File written;
    SxNewFileScope* outer = nullptr;
};

// Why the last save on this thread that failed while writing failed: the
// system's error number (ENOSPC for a full disk, ENAMETOOLONG, EFBIG past
// the file size limit ...); 0 when it wrote everything or the writer itself
// gave up.
int getLastSaveErrorNumber() noexcept;

// `target` itself for 0, else the path without its final extension followed
// by " (n)" and the extension.
juce::File numberedFileName (const juce::File& target, int n);

// Removes the temporary files of the saves in progress in this process. Safe
// to call from a signal handler.
void removeTemporaryFilesOfSaves() noexcept;

// Makes SIGINT, SIGTERM and every other catchable signal that would end the
// process (SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1 ...) and that nothing
// handles or ignores yet remove the temporary files of the saves in
// progress and then end the process by the same signal.
void installSaveCleanupOnTermination();
