// RandomC: a small linear congruential generator (the upload start delay
// draws from it). The same seed gives the same sequence on every platform.
#pragma once

#include <cstdint>

#include "common/error/api/ErrorTypes.h"

class RandomC {
public:
    // Seeded with the current time in seconds.
    RandomC();
    explicit RandomC(unsigned int p_Seed);

    // Takes the seed and discards the first value drawn from it; 0.
    ErrorT SetSeed(unsigned int p_Seed);
    // A value from p_Min to p_Max; (0, 32767) gives the raw 15-bit value.
    int GetRandom(int p_Min, int p_Max);

private:
    int64_t m_Seed;
};
