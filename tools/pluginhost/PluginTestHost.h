#pragma once

// A filter host of our own for testing Lumetra Plugin: it loads the module,
// calls its selectors in the order a host does, answers advanceState from a
// picture it holds, provides handle and descriptor procedures, and keeps the
// recorded descriptor between runs so that a recorded action can be replayed.
// On request it refuses a four-plane request, cancels the wait, or answers
// slowly.

#include "plugin/host/FilterHostInterface.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace lumetra::pluginhost
{
struct HostImage
{
    int16_t imageMode = 3; // 1, 3, 10 or 11
    int16_t planes = 3;
    int width = 0;
    int height = 0;
    int rowPadding = 0;             // bytes after each row in the buffers the host hands over
    std::vector<uint8_t> samples;   // width x height x planes samples, 1 or 2 bytes each (little-endian)

    // The selection: its bounds and one byte a pixel over them (255 selected).
    bool hasSelection = false;
    Rect16 selection { 0, 0, 0, 0 };
    std::vector<uint8_t> selectionMask;

    int sampleBytes() const noexcept { return imageMode == 10 || imageMode == 11 ? 2 : 1; }
};

struct HostOptions
{
    bool refuseFourPlanes = false;    // advanceState fails for a request of four planes
    bool refuseEverything = false;    // advanceState fails for every request
    bool leaveOutDisplayPixels = false;
    bool leaveOutHandleProcs = false; // the plug-in's own handles serve
    bool provideDescriptors = true;
    int cancelAfterMilliseconds = -1; // abortProc answers true after this long into Start
    int slowMilliseconds = 0;         // every advanceState waits this long first
    int outputRowBytesDelta = 0;      // the output buffer's rows this much longer (or shorter) than the input's
    bool extraContinue = false;       // one more Continue after the module has emptied its rectangles
};

struct RunReport
{
    int16_t startResult = 0;
    int16_t continueResult = 0;
    int continueCalls = 0;
    int16_t extraContinueResult = 0;
    int advanceStateCallsBeforeExtraContinue = 0;
    bool finished = false;
    int advanceStateCalls = 0;
    std::vector<int16_t> requestedPlanes; // planes of every whole-image request
    std::vector<uint8_t> output;          // the output rows as the plug-in left them (outRowBytes a row)
    int32_t outRowBytes = 0;
    bool outputTaken = false;             // Continue handed an output back
};

class PluginTestHost
{
public:
    PluginTestHost();
    ~PluginTestHost();

    PluginTestHost (const PluginTestHost&) = delete;
    PluginTestHost& operator= (const PluginTestHost&) = delete;

    // Loads the module; false (with the reason in error()) when it does not
    // load or lacks PluginMain.
    bool load (const std::string& modulePath);
    const std::string& error() const noexcept { return lastError; }
    bool hasPluginProc() const noexcept { return pluginProc != nullptr; }

    // About only: returns the result the module left (the host preset it to `preset`).
    int16_t about (int16_t preset);

    // One run of the filter: Parameters when `withDialog`, Prepare, Start,
    // Continue until the module empties its rectangles, and Finish. `withDialog`
    // false asks for a run without dialog (a replay of the recorded action).
    RunReport run (const HostImage& image, bool withDialog, const HostOptions& options = {});

    // Cancel the wait of the run in progress (from another thread).
    void requestCancel() noexcept { cancelRequested = true; }

    // The recorded descriptor: its key/text pairs, kept between runs.
    std::vector<std::pair<uint32_t, std::string>> recordedItems() const;
    void setRecordedItems (const std::vector<std::pair<uint32_t, std::string>>& items);
    // The descriptor as bytes, to keep it across processes.
    std::vector<uint8_t> descriptorBytes() const;
    void setDescriptorBytes (const std::vector<uint8_t>& bytes);

    // Handles the module still holds (created and not disposed), besides the state block.
    int liveHandles() const noexcept;

private:
    void* module = nullptr;
    PluginMainProc pluginMain = nullptr;
    void* pluginProc = nullptr;
    intptr_t stateHandle = 0;
    std::string lastError;
    std::atomic<bool> cancelRequested { false };
};
} // namespace lumetra::pluginhost
