#pragma once

// The pictures behind the shared golden hand-off files: every mode with each
// of its plane counts, with and without a selection. Both sides' tests build
// them from here, so the files and the expectations come from one place.

#include "tools/pluginhost/PluginTestHost.h"

#include <string>
#include <vector>

namespace lumetra::pluginhost
{
struct GoldenCase
{
    int16_t mode;
    int16_t planes;
    bool selection;

    std::string name() const
    {
        return "m" + std::to_string (mode) + "-p" + std::to_string (planes) + (selection ? "-mask" : "");
    }
};

inline std::vector<GoldenCase> goldenCases()
{
    std::vector<GoldenCase> cases;

    for (auto [mode, planes] : { std::pair<int16_t, int16_t> { 1, 1 }, { 1, 2 }, { 3, 3 }, { 3, 4 }, { 10, 1 }, { 10, 2 },
                                 { 11, 3 }, { 11, 4 } })
        for (bool selection : { false, true })
            cases.push_back ({ mode, planes, selection });

    return cases;
}

// A 5 x 3 picture with 2 bytes of row padding; 16-bit samples run over the
// whole 0..32768 range including both ends; the selection is 3 x 2 pixels at
// column 1, row 1, with a ramp of values.
inline HostImage makeGoldenImage (const GoldenCase& c)
{
    HostImage image;
    image.imageMode = c.mode;
    image.planes = c.planes;
    image.width = 5;
    image.height = 3;
    image.rowPadding = 2;
    const int sb = image.sampleBytes();
    const size_t count = (size_t) image.width * (size_t) image.height * (size_t) image.planes;
    image.samples.resize (count * (size_t) sb);

    for (size_t i = 0; i < count; ++i)
    {
        if (sb == 1)
        {
            image.samples[i] = (uint8_t) ((i * 37 + 11) % 256);
        }
        else
        {
            const uint32_t v = i == 0 ? 32768u : i == 1 ? 0u : (uint32_t) ((i * 2741 + 128) % 32769);
            image.samples[2 * i] = (uint8_t) v;
            image.samples[2 * i + 1] = (uint8_t) (v >> 8);
        }
    }

    if (c.selection)
    {
        image.hasSelection = true;
        image.selection = Rect16 { 1, 1, 3, 4 };
        image.selectionMask = { 0, 128, 255, 255, 64, 1 };
    }

    return image;
}
} // namespace lumetra::pluginhost
