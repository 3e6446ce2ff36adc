#pragma once
// The saver's random numbers: uniform single-precision values r, 0 <= r < 1.
// Behind an interface so the flower model can be driven by a fixed script.

#include <cstdint>
#include <random>

namespace quorvane::screensaver {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual float next() = 0;  // 0 <= r < 1
};

// 24 random bits make every float in [0, 1) on a 2^-24 grid; never 1.
float unitFloat(std::uint32_t bits);

class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint32_t seed);
    static std::uint32_t clockSeed();
    float next() override;

private:
    std::mt19937 engine;
};

}  // namespace quorvane::screensaver
