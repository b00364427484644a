#pragma once

// v / 255 for every byte value v, exactly as the single-precision division
// gives it: a table look-up in place of a division per pixel.
inline const float* sxByteFractions() noexcept
{
    struct Table
    {
        float values[256];
        Table()
        {
            for (int i = 0; i < 256; ++i)
                values[i] = (float) i / 255.0f;
        }
    };
    static const Table table;
    return table.values;
}
