#pragma once
// Random sources for tests: a fixed script of values, or one value forever.

#include "RandomSource.h"

#include <gtest/gtest.h>

#include <deque>

namespace quorvane::screensaver::test {

class ScriptedRandom final : public RandomSource {
public:
    ScriptedRandom(std::initializer_list<float> script) : values(script) {}
    float next() override
    {
        if (values.empty()) {
            ADD_FAILURE() << "the script of random numbers ran out";
            return 0.99f;
        }
        const float value = values.front();
        values.pop_front();
        return value;
    }
    std::size_t left() const { return values.size(); }

private:
    std::deque<float> values;
};

class ConstantRandom final : public RandomSource {
public:
    explicit ConstantRandom(float value) : value(value) {}
    float next() override { return value; }

private:
    float value;
};

// The largest single-precision number below 1.
inline constexpr float AlmostOne = 1.0f - 0x1p-24f;

}  // namespace quorvane::screensaver::test
