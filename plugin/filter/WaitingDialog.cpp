/*
 * Runs an external program and blocks the host's thread until it ends or the user cancels.
 * runWaitingDialog resets one shared state, sends the start message to waitingProc, then repeats
 * progress, cancel check, sleep and timer message until the procedure marks the wait ended. The
 * outcome travels through that state, so only one wait can run at a time, and lastLauncher can
 * still be asked afterwards.
 */
#include "plugin/filter/WaitingDialog.h"

#include <cerrno>
#include <time.h>

namespace lumetra::plugin
{
namespace
{
constexpr int timerMilliseconds = 100;

// The two states of one showing of the wait, and what it needs to act.
struct WaitingState
{
    bool cancelled = false;
    bool watching = false;
    bool ended = true;
    int16_t* result = nullptr;
    int16_t code = noErr;
    std::string programPath;
    ProgramLauncher launcher;
};

WaitingState& state()
{
    static WaitingState s;
    return s;
}

void writeResult (int16_t code)
{
    // Kept in the state as well, because runWaitingDialog returns this copy even when the caller
    // passed no result pointer.
    state().code = code;

    if (state().result != nullptr)
        *state().result = code;
}

void endDialog()
{
    state().ended = true;
}
} // namespace

ProgramLauncher& lastLauncher()
{
    return state().launcher;
}

bool HostWaitingUi::cancelRequested()
{
    return record->abortProc != nullptr && record->abortProc() != 0;
}

void HostWaitingUi::showProgress()
{
    if (record->progressProc != nullptr)
        record->progressProc (step, 100);

    // Wraps from 99 to 0, so the value sent as done stays below 100 and the bar keeps moving.
    step = (step + 1) % 100;
}

void HostWaitingUi::pause (int milliseconds)
{
    timespec t { milliseconds / 1000, (long) (milliseconds % 1000) * 1000000L };
    // After a signal nanosleep leaves the unslept time in `t`, so the loop sleeps only the rest.
    while (nanosleep (&t, &t) != 0 && errno == EINTR) {}
}

intptr_t waitingProc (void*, uint32_t message, uintptr_t wParam, intptr_t)
{
    auto& s = state();

    if (s.cancelled)
    {
        writeResult (userCanceledErr);
        return 1;
    }

    // Tested before the message itself, so a cancel that comes after the program has ended still
    // gives 0, not -128.
    if (s.watching && ! s.launcher.isRunning())
    {
        // The program has ended, whatever the reason: the result signal decides.
        s.watching = false;
        writeResult (noErr);
        endDialog();
        return 1;
    }

    switch (message)
    {
        case waitingMessageStart:
            s.watching = false;

            if (s.launcher.launch (s.programPath))
            {
                s.watching = true;
            }
            else
            {
                writeResult (userCanceledErr);
                endDialog();
            }

            return 1;

        case waitingMessageCommand:
            if (wParam == 1 || wParam == 2)
            {
                s.launcher.terminate();
                s.watching = false;
                writeResult (userCanceledErr);
                s.cancelled = true;
                endDialog();
            }

            return 1;

        case waitingMessageTimer: return 1;
        default: return 0;
    }
}

OSErr runWaitingDialog (const std::string& programPath, WaitingUi& ui, int16_t* result)
{
    auto& s = state();
    s.cancelled = false;
    s.watching = false;
    s.ended = false;
    s.result = result;
    s.code = noErr;
    s.programPath = programPath;

    waitingProc (nullptr, waitingMessageStart, 0, 0);

    while (! s.ended)
    {
        ui.showProgress();

        if (ui.cancelRequested())
        {
            waitingProc (nullptr, waitingMessageCommand, 2, 0);
            break;
        }

        ui.pause (timerMilliseconds);
        waitingProc (nullptr, waitingMessageTimer, 0, 0);
    }

    // The pointer belongs to the caller; a message after the return must not write through it.
    s.result = nullptr;
    return s.code;
}
} // namespace lumetra::plugin
