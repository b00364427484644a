#pragma once

// Two-dimensional value noise summed over octaves on a hashed integer lattice,
// with values in 0..1. A plain value type: set the parameters once per render
// (init, then any setters), then evaluate as often as needed. Evaluation only
// reads the object, so any number of threads may evaluate at once.

#include <cstdint>

class SxOctaveNoise
{
public:
    static constexpr int maxOctaves = 8;

    // Holds the state that init (0) gives.
    SxOctaveNoise();

    // Seed, persistence 0.5, size 10, scale 1, 4 octaves; rebuilds the tables.
    void init (int newSeed);

    // Stores the seed only: the octave tables do not depend on it.
    void setSeed (int newSeed);

    // Each stores its value and rebuilds the octave tables.
    void setSize (float newSize);
    void setPersistence (float newPersistence);
    void setScale (float newScale);
    void setOctaves (int count); // limited to 0..8

    void rebuildOctaves();

    float getValue (float x, float y) const;

    // getValue of `count` points (x[i], y[i]) into out[i], the same values,
    // evaluated a block of points at a time.
    void getValues (const float* x, const float* y, float* out, int count) const;

    // Types 1 and 5 warp both coordinates by the noise, type 2 warps y;
    // any other type gives 0.
    float getWarpedValue (float x, float y, int type) const;

    // getWarpedValue of `count` points into out[i], the same values.
    void getWarpedValues (const float* x, const float* y, float* out, int count, int type) const;

    // Noise that repeats every `size` units vertically.
    float getTiledValue (float x, float y) const;

    // Sum over octaves of weight x |2 (v - 0.5)|.
    float getTurbulence (float x, float y) const;

    // One-dimensional smoothed lattice value, without octaves.
    float getValue1D (float x) const;

    float seed = 0.0f;
    float persistence = 0.5f;
    float size = 10.0f;
    float scale = 1.0f;
    int32_t periods[maxOctaves] = {};
    float weights[maxOctaves] = {};
    float steps[maxOctaves] = {};
    int32_t octaveCount = 4;

    // The points the many-point calls evaluate together.
    static constexpr int lanes = 64;

private:
    // One octave's smoothed lattice value at (x, y), before its weight;
    // `s` is the seed truncated.
    float octaveValue (float x, float y, int octave, int s) const noexcept;
};
