// Feeds arbitrary bytes to the resource pack reader as the pack file.
#include "core/images/SxImageAlphaByte.h"
#include "core/images/SxImageRgbaBytes.h"
#include "core/content/SxResourcePack.h"

#include <juce_graphics/juce_graphics.h>

#include <unistd.h>

namespace
{
// The pack file of this run, removed again when the fuzzer exits.
struct ScratchPack
{
    // The process id in the name keeps fuzzers running side by side from overwriting each other's
    // pack.
    juce::File file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("fuzz_pack_" + juce::String ((int) getpid()) + ".bin");
    ~ScratchPack() { file.deleteFile(); }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Built on the first input and reused by later ones; its destructor runs at normal exit.
    static const ScratchPack scratch;
    const juce::File& file = scratch.file;
    file.replaceWithData (data, size);
    setResourcePackFile (file);
    loadPackCatalog();

    // Counted across groups, not per group, so a catalog naming thousands of items still costs at
    // most 64 item reads per input.
    int itemsTried = 0;
    for (auto& group : getPackGroups())
    {
        getPackGroupItemCount (group.groupName);
        getPackGroupItemNames (group.groupName, false);
        getPackOptionValue (group.groupName, "key");

        for (auto& item : group.itemNames)
        {
            if (++itemsTried > 64)
                break;

            // Null until the reader fills it, so the delete[] below does nothing when no bytes
            // came back.
            unsigned char* bytes = nullptr;
            int length = 0;
            readPackItem (group.groupName, item, bytes, length);
            delete[] bytes;

            (void) loadPackColorImage (group.groupName, item);
            (void) loadPackGrayImage (group.groupName, item);
        }
    }

    // The pack file is global state, so it is unset before the next input.
    setResourcePackFile ({});
    return 0;
}
