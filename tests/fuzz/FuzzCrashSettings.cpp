// The text of the crash-report settings file: read without harm; every name
// it yields is a non-empty name without the separator.
#include "core/properties/SxPropertySet.h"
#include "core/properties/SxSafeText.h"
#include "online/SxCrashReport.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = makeStringFromUtf8 (reinterpret_cast<const char*> (data), size);

    for (auto& name : SxCrashReport::parseKnownDumps (text))
        if (name.isEmpty() || name.containsChar ('|'))
            std::abort();

    return 0;
}
