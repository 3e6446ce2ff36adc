/*
 * Makes uniform floats in [0, 1) from mt19937, seeded by the caller or by the system clock.
 */
#include "RandomSource.h"

#include <chrono>

namespace quorvane::screensaver {

// Top 24 bits times 2^-24: at most (2^24 − 1) / 2^24, below 1.
float unitFloat(std::uint32_t bits) { return float(bits >> 8) * 0x1p-24f; }

SeededRandom::SeededRandom(std::uint32_t seed) : engine(seed) {}

std::uint32_t SeededRandom::clockSeed()
{
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    return std::uint32_t(ticks ^ (std::uint64_t(ticks) >> 32));
}

float SeededRandom::next() { return unitFloat(std::uint32_t(engine())); }

}  // namespace quorvane::screensaver
