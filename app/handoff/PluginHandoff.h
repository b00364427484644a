#pragma once

// The program's side of the plug-in hand-off, without any user interface:
// finding the hand-off files, reading the host's request into the program's
// picture and mask, reading the settings of a replayed action, and writing
// the result back with ".QuorData.dat" last. The main component calls these
// in plug-in mode:
//
//   installCancelHandler()                 at start-up in plug-in mode
//   checkRequestFiles (paths, head)        during initialise and again when
//                                          the window is up (exit on failure)
//   readHostRequest (paths, request)       on the load timer; deletes the file
//   readReplaySettings (paths)             when request.actionLength != 0
//   makeActionText (settings)              the recorded settings of the result
//   writeHostResult (paths, ...)           on apply; then quit
//
// Every function that can fail answers with a HandoffStatus; exitCodeFor
// gives the process exit code the program ends with for it.

#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/images/SxSmartPtr.h"
#include "plugin/shared/HandoffFormat.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

class SxPropertySet;

namespace lumetra::app
{
inline constexpr int handoffExitMissingRequest = handoff::exitCodeMissingRequest; // 174
inline constexpr int handoffExitCancelled = handoff::exitCodeCancelled;           // 175

enum class HandoffStatus
{
    ok,
    missingRequest, // a request file does not open
    damagedRequest, // a request file does not hold what its fields say
    cancelled,      // the plug-in's user cancelled (the process is asked to end)
    writeFailed,    // the result could not be written; no result signal was written
    tooLarge        // the host's picture does not fit in the memory free (or its
                    // memory could not be had): nothing was read, the user is told
};

// The process exit code for a status: 0 for ok, 174 for a missing or damaged
// request, 175 for a cancel. A failed write is not an exit: the user may try
// to apply again, so it gives 0; a picture too large for the memory ends the
// run as one that applied nothing, 0 too.
int exitCodeFor (HandoffStatus status) noexcept;

// Makes SIGTERM, the plug-in's cancel, end the process at once with 175.
void installCancelHandler();

struct HandoffPaths
{
    juce::File folder;
    juce::File flag;   // ".QuorFlag.dat"
    juce::File image;  // ".QuorImg.dat"
    juce::File data;   // ".QuorData.dat"
    juce::File action; // ".QuorActionData.dat"
};

// The four files in the user's local application-data folder.
HandoffPaths getHandoffPaths();
HandoffPaths getHandoffPathsIn (const juce::File& folder);

// What the start-up check reads: the request's first text and the length of
// its settings block (0 for an interactive run, else a replay).
struct RequestHead
{
    juce::String name;
    int32_t actionLength = 0;
};

// Both request files must open; the image file's head is read and checked.
HandoffStatus checkRequestFiles (const HandoffPaths& paths, RequestHead& head);

// The whole request, converted.
struct HostRequest
{
    juce::String name;
    int32_t actionLength = 0;
    handoff::FilterExchangeHeader header;
    std::vector<uint8_t> inData;   // the host's pixels, inRowBytes a row (the hand-back writes over them)
    SxRef<SxImageRgbaBytes> original; // the picture, width x height, until it is handed to the document
    SxRef<SxImageAlphaByte> hostMask; // 0 selected .. 255 not selected, the picture's size

    int width() const noexcept { return header.width(); }
    int height() const noexcept { return header.height(); }
};

// What the hand-off holds of its own beside the document while a run edits
// the host's picture: the host's pixel block (the hand-back writes the
// result over a copy of it, row by row) and the selection at the picture's
// size.
juce::int64 handoffHeldBytes (const handoff::FilterExchangeHeader& header);

// Empty when the picture the header declares can be edited in the memory
// free, as a photo file of its size can be opened (renderMemoryProblem), the
// hand-off's own bytes counted; otherwise why not, in the same words.
juce::String hostPictureMemoryProblem (const handoff::FilterExchangeHeader& header);

// Reads and converts the request in the image file and then deletes the file.
// A missing file is missingRequest, anything the checks refuse damagedRequest
// (the file is then left alone). A picture that does not fit in the memory
// free is weighed from the header before its pixels are read, and one whose
// memory could not be had is tooLarge, with why in `problem` (the file is
// left alone).
HandoffStatus readHostRequest (const HandoffPaths& paths, HostRequest& request, juce::String* problem = nullptr);

// The same from bytes in memory (no file is touched).
HandoffStatus decodeHostRequest (const void* data, size_t size, HostRequest& request, juce::String* problem = nullptr);

// The settings of a replayed action: the XML document in ".QuorActionData.dat"
// with its root element "plist"; null when it is missing or not such a document.
std::unique_ptr<juce::XmlElement> readReplaySettings (const HandoffPaths& paths);

// The recorded settings as the result carries them: the settings' XML form
// (root "plist") as a document with an XML declaration, UTF-8. Empty when
// the settings have no XML form.
juce::String makeActionText (const SxPropertySet& settings);
juce::String makeActionText (const juce::XmlElement& plist);

// The result in the host's layout: a copy of the request's pixels with every
// pixel of `render` written over it. `render` must be the request's size.
std::vector<uint8_t> convertRenderToHostLayout (const HostRequest& request, const SxImageRgbaBytes& render);

// Writes the result: deletes an old ".QuorData.dat", writes ".QuorImg.dat"
// (the name, the settings text and the pixels, converted a row at a time
// straight into the file) through a temporary file and a rename, and only
// then writes ".QuorData.dat" with 32. A render of the wrong size, a
// settings text that is not a "plist" document or a failed write gives
// writeFailed and no ".QuorData.dat".
HandoffStatus writeHostResult (const HandoffPaths& paths, const juce::String& applicationName,
                               const juce::String& actionText, const HostRequest& request,
                               const SxImageRgbaBytes& render);
} // namespace lumetra::app
