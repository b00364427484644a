// The program's reading of a plug-in request (".QuorImg.dat"): any bytes are
// refused or read without harm, and a request that reads converts back into
// a result block of exactly the request's size.
#include "app/handoff/PluginHandoff.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    lumetra::app::HostRequest request;

    if (lumetra::app::decodeHostRequest (data, size, request) != lumetra::app::HandoffStatus::ok)
        return 0;

    const auto& h = request.header;

    if (request.original == nullptr || request.original->width != h.width() || request.original->height != h.height()
        || request.hostMask == nullptr || request.hostMask->width != h.width())
        std::abort();

    const auto block = lumetra::app::convertRenderToHostLayout (request, *request.original);

    if ((int64_t) block.size() != lumetra::handoff::pixelBlockBytes (h))
        std::abort();

    return 0;
}
