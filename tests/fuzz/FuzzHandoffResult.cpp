// The plug-in's reading of the program's result (".QuorImg.dat" after an
// apply): the first four bytes give the pixel length the request expects, the
// rest is the file. Any bytes are refused or read within their lengths.
#include "plugin/shared/HandoffFormat.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;

    uint32_t expected = 0;
    std::memcpy (&expected, data, 4);
    expected %= 1u << 16;

    lumetra::handoff::MemorySource source (data + 4, size - 4);
    lumetra::handoff::HandoffResult result;

    if (lumetra::handoff::readResult (source, expected, result)
        && (result.pixels.size() != expected || result.actionText.find ('\0') != std::string::npos))
        std::abort();

    lumetra::handoff::MemorySource again (data + 4, size - 4);
    lumetra::handoff::RequestHead head;
    lumetra::handoff::readRequestHead (again, head);
    return 0;
}
