#pragma once

// One run's plug-in hand-off: the request the host left (checked at start-up,
// read once the window is up), the host's picture and selection mask, the
// settings of a replayed action, and the result handed back. It keeps the
// state between those steps; the main component decides when each runs and
// what the document does with the picture.

#include "app/handoff/PluginHandoff.h"
#include "core/geometry/SxGeometry.h"

#include <functional>

class LayerManager;
class SxPropertySet;

namespace lumetra::app
{
class HandoffSession
{
public:
    HandoffSession() = default;
    explicit HandoffSession (HandoffPaths handoffPaths) : paths (std::move (handoffPaths)) {}

    // The hand-off of a plug-in run: the files in the user's local
    // application-data folder, and the plug-in's cancel ends the process.
    void begin();

    void setPaths (HandoffPaths newPaths) { paths = std::move (newPaths); }
    const HandoffPaths& getPaths() const noexcept { return paths; }

    // The start-up check: both request files open and the head reads. It
    // remembers the request's name and whether it replays an action.
    HandoffStatus checkRequest();

    // Reads the whole request (its image file is then deleted). Anything but
    // ok leaves the session as it was; a request without a picture is
    // damagedRequest, one whose picture does not fit in the memory free
    // tooLarge (getProblem() says why, in the words of a photo file's).
    HandoffStatus readRequest();
    const juce::String& getProblem() const noexcept { return problem; }

    // The start-up check, for the hosts that hand over a picture through
    // the plug-in's files (`hostKind` of no such host: nothing). A request
    // that is missing or does not read ends the process with its code.
    void checkRequestOrEnd (int hostKind);
    // Reads the whole request, or ends the process as above, and hands the
    // host's picture over to the document (the session keeps no copy). A
    // picture too large for the memory free gives null, and getProblem()
    // says why.
    SxRef<SxImageRgbaBytes> readPictureOrEnd();

    bool isRequestLoaded() const noexcept { return requestLoaded; }
    const HostRequest& getRequest() const noexcept { return request; }
    const juce::String& getName() const noexcept { return name; }
    int32_t getActionLength() const noexcept { return actionLength; }
    // A replayed action: the recorded settings, applied without asking.
    bool isReplay() const noexcept { return actionLength != 0; }

    // The host's selection: 0 selected .. 255 not selected, at the picture's
    // size and scaled to the preview's. None before the request is read.
    SxImageAlphaByte* getFullMask() const noexcept { return fullMask.get(); }
    SxImageAlphaByte* getPreviewMask() const noexcept { return previewMask.get(); }
    // The selection at a preview of that size, scaled as the preview is;
    // none without a mask.
    void scaleMaskToPreview (int width, int height);
    void dropMasks();

    // Outside the selection the preview shows the host's picture unchanged:
    // the preview is composed over `composed` through the preview's mask,
    // inside the region (clipped to the picture) or everywhere. Nothing
    // without a preview mask.
    void maskPreview (SxImageRgbaBytes& composed, const SxImageRgbaBytes& preview, const SxFloatRect* region) const;

    // The settings of the replayed action; false when they are missing or
    // do not read.
    bool readReplaySettings (SxPropertySet& settings) const;

    // The settings the host records for a result of the stack (its layers
    // as text, "EffectName" the type of its first layer above the photo),
    // and their action text.
    static juce::String recordStack (LayerManager& stack, SxPropertySet& settings);

    // A replayed action's settings, rebuilt into the stack by `rebuild`;
    // false when they are missing, do not read or leave the stack without
    // the photo layer at its bottom.
    bool replayInto (LayerManager& stack, const std::function<void (const SxPropertySet&)>& rebuild) const;

    // Hands the result back (the request must have been read); ok, or
    // writeFailed with no result signal written.
    HandoffStatus writeResult (const juce::String& applicationName, const juce::String& actionText,
                               const SxImageRgbaBytes& render) const;
    // The same, named after the running application ("Lumetra" without one).
    HandoffStatus handBack (const juce::String& actionText, const SxImageRgbaBytes& render) const;

    // What applying the stack to the host came to.
    enum class ApplyOutcome
    {
        applied,
        notRendered,
        notHandedBack,
        outOfMemory // an allocation failed on the way: nothing was handed back
    };

    // Records the stack's settings and hands back the picture `render`
    // gives (null: nothing is handed back). Outside a replay the stack is
    // first rebuilt from the recorded settings through `rebuild`: the host
    // records them as text, and a replay of its action renders them as
    // stored, so the result handed back now comes from the very same text.
    ApplyOutcome apply (LayerManager& stack, const std::function<void (const SxPropertySet&)>& rebuild,
                        const std::function<SxRef<SxImageRgbaBytes>()>& render) const;

    // Ends the process with the status's exit code at once: nothing is
    // written and nothing is shown; the waiting plug-in reads the code.
    [[noreturn]] static void endProcess (HandoffStatus status);

private:
    HandoffPaths paths;
    HostRequest request;
    bool requestLoaded = false;
    juce::String name, problem;
    int32_t actionLength = 0;
    SxRef<SxImageAlphaByte> fullMask;
    SxRef<SxImageAlphaByte> previewMask;
};
} // namespace lumetra::app
