#pragma once

// The wait while the program edits the picture. On Linux the plug-in has no
// window of its own to show over the host, so the wait is a message procedure
// driven by a loop on the host's thread: the host's progress procedure stands
// in for the moving bar and its abort procedure for the Cancel button.

#include "plugin/filter/ProgramLauncher.h"
#include "plugin/host/FilterHostInterface.h"

#include <cstdint>
#include <string>

namespace lumetra::plugin
{
// The messages of the waiting procedure.
enum WaitingMessage : uint32_t
{
    waitingMessageStart = 1,   // start the program
    waitingMessageTimer = 2,   // every 100 ms
    waitingMessageCommand = 3, // wParam: control 1 (Return) or 2 (Cancel, Escape)
    waitingMessageOther = 4
};

// What the wait asks of the host; tests answer it.
class WaitingUi
{
public:
    virtual ~WaitingUi() = default;
    virtual bool cancelRequested() = 0;
    virtual void showProgress() = 0;
    virtual void pause (int milliseconds) = 0;
};

// Uses the host's abort and progress procedures and sleeps between ticks.
class HostWaitingUi : public WaitingUi
{
public:
    explicit HostWaitingUi (FilterRecord* r) noexcept : record (r) {}
    bool cancelRequested() override;
    void showProgress() override;
    void pause (int milliseconds) override;

private:
    FilterRecord* record;
    int32_t step = 0;
};

// Shows the wait: starts the program at `programPath`, watches the started
// process and returns when it has ended (0), could not be started (-128) or
// the user cancelled (-128, the process is ended). The code is also written
// to `*result`.
OSErr runWaitingDialog (const std::string& programPath, WaitingUi& ui, int16_t* result);

// The waiting procedure: TRUE (1) for the messages it handles.
intptr_t waitingProc (void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// The launcher of the last wait, for the exit code of the started program.
ProgramLauncher& lastLauncher();
} // namespace lumetra::plugin
