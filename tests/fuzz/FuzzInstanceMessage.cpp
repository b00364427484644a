// Bytes that reach the running program's instance socket: any of them are
// refused or read without harm, and what is read encodes back to the same
// bytes.
#include "platform/InstanceMessage.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace message = lumetra::platform::instance_message;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The listener's road: the header first, then exactly the text it
    // announces.
    if (size >= message::headerSize)
        if (auto length = message::readLength (data))
            if (*length <= size - message::headerSize)
                (void) message::decodeText (data + message::headerSize, *length);

    auto text = message::decode (data, size);
    if (! text)
        return 0;

    auto again = message::encode (*text);
    if (! again || again->size() != size || std::memcmp (again->data(), data, size) != 0)
        std::abort();
    return 0;
}
