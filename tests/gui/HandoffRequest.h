#pragma once

// The request the plug-in leaves for the program, written as the plug-in
// writes it: the flag file and the image file of a small RGB picture, in
// the hand-off folder (the user's local data folder).

#include "plugin/shared/HandoffFiles.h"
#include "plugin/shared/HandoffFormat.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace lumetra::test
{
inline bool writeHandoffRequest (const juce::File& folder, int width, int height)
{
    namespace handoff = lumetra::handoff;
    handoff::FilterExchangeHeader header;
    header.inHiPlane = 2;
    header.inRight = width;
    header.inBottom = height;
    header.imageMode = 3;
    header.inRowBytes = width * 3;
    std::vector<uint8_t> pixels ((size_t) (header.inRowBytes * height));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (uint8_t) (i * 7 + 3);

    if (! folder.getChildFile (handoff::flagFileName).replaceWithText ("1"))
        return false;
    const auto path = folder.getChildFile (handoff::imageFileName).getFullPathName().toStdString();
    return handoff::replaceFile (path, [&] (handoff::ByteSink& sink)
    {
        return handoff::writeRequest (sink, "Lumetra", "", header, pixels.data(), pixels.size(), nullptr, 0);
    });
}
} // namespace lumetra::test
