// The text of the "Color History" settings file: read without harm; the
// history always gets exactly its capacity of entries from it.
#include "core/properties/SxSafeText.h"
#include "panels/document/ColorHistoryAddon.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = makeStringFromUtf8 (reinterpret_cast<const char*> (data), size);
    const auto values = ColorHistoryFile::parseValues (text);

    if (ColorHistoryFile::coloursFromValues (values, ColorHistoryAddon::defaultCapacity).size()
        != (size_t) ColorHistoryAddon::defaultCapacity)
        std::abort();

    return 0;
}
