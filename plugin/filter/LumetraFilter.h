#pragma once

// Lumetra Plugin's filter: the selectors the host calls, the state block the
// host keeps between calls, and the paths of the hand-off.

#include "plugin/host/FilterHostInterface.h"

#include <string>

namespace lumetra::plugin
{
// The per-host state block, kept in a handle by the host.
struct PluginGlobals
{
    int16_t* result;
    FilterRecord* record;
    char* actionText;          // the settings text to replay, NUL-terminated, or null
    int32_t actionTextLength;  // characters without the NUL
    uint8_t resultRead;        // Continue has found the program's result in this run
};

// The program's product name, written as the first block of the request.
inline constexpr const char* productName = "Lumetra";

struct PluginPaths
{
    std::string folder;  // the local application-data folder
    std::string image, flag, data, action;
    std::string program;
};

// The local application-data folder ($XDG_DATA_HOME when absolute, else
// ~/.local/share) with the four hand-off files, and the program: the value of
// LUMETRA_PLUGIN_PROGRAM when set, else the program folder's
// "Quorlan Software/Lumetra".
PluginPaths buildPluginPaths();

// The entry point behind the module's export.
void pluginMain (int16_t selector, void* record, intptr_t* data, int16_t* result);

// The basic suite the host handed over last (null until a call).
SPBasicSuite* lastBasicSuite() noexcept;
} // namespace lumetra::plugin
