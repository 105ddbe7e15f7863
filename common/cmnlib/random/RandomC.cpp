#include "common/cmnlib/random/RandomC.h"

#include <cmath>
#include <ctime>

RandomC::RandomC() : m_Seed(0) { SetSeed(static_cast<unsigned int>(time(nullptr))); }

RandomC::RandomC(unsigned int p_Seed) : m_Seed(0) { SetSeed(p_Seed); }

ErrorT RandomC::SetSeed(unsigned int p_Seed) {
    m_Seed = static_cast<int64_t>(static_cast<uint64_t>(p_Seed));
    (void)GetRandom(0, 32767);
    return 0;
}

int RandomC::GetRandom(int p_Min, int p_Max) {
    // Wrapping 64-bit arithmetic, done unsigned so the overflow is defined.
    m_Seed = static_cast<int64_t>(static_cast<uint64_t>(m_Seed) * 214013u + 2531011u);
    const int raw = static_cast<int>((static_cast<uint64_t>(m_Seed) >> 16) & 0x7FFF);
    if (p_Min == 0 && p_Max == 32767) return raw;
    // The width in 64 bits: a range wider than 2^31 stays inside its bounds
    // (in 32 bits it would wrap and fall outside them).
    const int64_t width = static_cast<int64_t>(p_Max) - p_Min + 1;
    return static_cast<int>(std::floor(p_Min + raw / 32768.0 * width));
}
