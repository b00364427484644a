// The program's XML reader against the framework's parser: any text is read
// without harm, a document both take gives the same tree, and the texts a
// stored set is read from come out the same without the tree.
#include "core/properties/SxXmlReader.h"
#include "platform/Utf8Text.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // As every reader gets its text: damaged UTF-8 repaired, up to a zero.
    const auto text = makeStringFromUtf8 (reinterpret_cast<const char*> (data), size);
    const auto* raw = text.toRawUTF8();

    juce::String reason;
    const auto ours = readXmlDocument (raw, std::strlen (raw), 256, reason);

    // The direct reading of a stored set's texts agrees with the tree.
    sxxml::ItemTexts items;
    juce::String itemsReason;

    if (readXmlDocumentItems (raw, std::strlen (raw), 256, items, itemsReason) != (ours != nullptr)
        || itemsReason != reason)
        std::abort();

    if (ours == nullptr)
    {
        if (reason.isEmpty())
            std::abort();

        return 0;
    }

    const auto fromTree = itemTextsOf (*ours);

    if (items.rootTag != fromTree.rootTag || items.hasFirstChild != fromTree.hasFirstChild
        || items.firstChildTag != fromTree.firstChildTag || items.texts != fromTree.texts)
        std::abort();

    // Only a document ours took reaches the framework's parser, which is
    // not safe with every text.
    if (const auto theirs = juce::parseXML (text))
    {
        if (theirs->toString() != ours->toString())
        {
            std::fprintf (stderr, "ours:\n%s\nframework's:\n%s\n", ours->toString().toRawUTF8(),
                          theirs->toString().toRawUTF8());
            std::abort();
        }
    }

    return 0;
}
