// The two exports of the Lumetra Plugin module. Everything else stays inside.

#include "plugin/filter/LumetraFilter.h"
#include "plugin/filter/WaitingDialog.h"

// C linkage keeps the symbol's name unmangled, and default visibility exports it even when the
// build hides other symbols.
extern "C" __attribute__ ((visibility ("default"))) void PluginMain (int16_t selector, void* record, intptr_t* data,
                                                                     int16_t* result)
{
    lumetra::plugin::pluginMain (selector, record, data, result);
}

// Messages sent here act on the same state as the loop in runWaitingDialog, whichever window is
// passed.
extern "C" __attribute__ ((visibility ("default"))) intptr_t PluginProc (void* window, uint32_t message,
                                                                         uintptr_t wParam, intptr_t lParam)
{
    return lumetra::plugin::waitingProc (window, message, wParam, lParam);
}
