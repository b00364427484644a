#pragma once

// Repeatable random values and the lattice hash behind the value noise.
//
// randomAt gives a value fixed by an integer position, so every render of the
// same document draws the same fibres and jitter. It reseeds the one
// process-wide shared generator, which seedSharedRandom and nextSharedRandom
// also use: that generator must not be used from two threads at once.

#include <juce_core/juce_core.h>

#include <cstdint>

// The process-wide generator (created with seed 0) and whether anybody seeded it.
struct SxSharedRandom
{
    juce::Random random { 0 };
    bool seeded = false;
};

SxSharedRandom& sharedRandom();

// A value in [0, 1) that depends on (x, y) alone; reseeds the shared generator
// and leaves its seeded flag as it was.
float randomAt (int x, int y);

// The value randomAt (x, y) gives, worked out without the shared generator:
// safe on any thread, and it leaves the shared generator as it is.
float randomValueAt (int x, int y) noexcept;

// The next float of the framework's system generator.
float systemRandom();

// Seeds the shared generator and marks it seeded.
void seedSharedRandom (int seed);

// The next float of the shared generator, seeding it randomly first when
// nobody seeded it.
float nextSharedRandom();

// The four fixed 256-entry permutations that the lattice hash looks up.
extern const uint8_t kSxLatticeTables[4][256];

// An integer 0..65535 from the low 16 bits of a XOR b.
inline uint32_t latticeHash16 (uint32_t a, uint32_t b) noexcept
{
    const uint32_t h = a ^ b;
    const uint32_t lo = h & 0xffu;
    const uint32_t hi = (h >> 8) & 0xffu;
    return (uint32_t) kSxLatticeTables[3][kSxLatticeTables[2][lo] ^ hi] * 256u
         + (uint32_t) kSxLatticeTables[1][kSxLatticeTables[0][hi] ^ lo];
}
