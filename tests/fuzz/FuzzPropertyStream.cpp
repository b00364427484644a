// The property-set stream form: any bytes read without harm, and a form read
// completely writes back to the same pairs.
#include "core/properties/SxPropertySet.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    SxPropertySet set;
    juce::MemoryInputStream in (data, size, false);
    auto complete = set.readFromStream (in);

    juce::MemoryOutputStream out;
    set.writeToStream (out);

    SxPropertySet back;
    juce::MemoryInputStream again (out.getData(), out.getDataSize(), false);

    if (! back.readFromStream (again) || back.getAllProperties() != set.getAllProperties())
        std::abort();

    (void) complete;
    return 0;
}
