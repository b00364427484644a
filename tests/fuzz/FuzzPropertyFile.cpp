// Property-set files ("PROP" and "CPRP"): any file content is read without
// harm, and a set that loads saves and loads back to the same pairs.
#include "core/properties/SxPropertySet.h"

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace
{
// A folder of this process's own, removed when the process ends.
struct ScratchFolder
{
    ScratchFolder()
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("fuzz_PropertyFile_" + juce::String ((int) getpid()));
        folder.createDirectory();
    }

    ~ScratchFolder() { folder.deleteRecursively(); }

    juce::File folder;
};

juce::File scratchFile (const char* name)
{
    static ScratchFolder scratch;
    return scratch.folder.getChildFile (name);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto file = scratchFile ("input.prop");
    file.deleteFile();
    file.create();
    file.appendData (data, size);

    auto set = SxPropertySet::loadFromFile (file);

    if (set == nullptr)
        return 0;

    auto copy = scratchFile ("copy.prop");

    for (auto compressed : { false, true })
    {
        if (! set->saveToFile (copy, compressed))
            std::abort();

        auto back = SxPropertySet::loadFromFile (copy);

        if (back == nullptr || back->getAllProperties() != set->getAllProperties())
            std::abort();
    }

    return 0;
}
