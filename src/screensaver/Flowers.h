#pragma once
// The exploding-flowers model: six slots, each free or holding a flower that
// is born by lot, drawn as a ring of kite-shaped petals, and then moves,
// turns, swells and changes colour until its centre leaves the screen.
// Plain C++: the window supplies the random source and its client size and
// paints the petals this model hands back.

#include "RandomSource.h"

#include <array>
#include <cstdint>
#include <vector>

namespace quorvane::screensaver {

struct Flower {
    std::int16_t petalCount = 0;  // 0 = slot free
    std::int32_t centreX = 0, centreY = 0;
    std::int32_t stepX = 0, stepY = 0;  // pixels per tick
    std::int32_t angle = 0;             // degrees, first petal
    std::int32_t spin = 0;              // degrees per tick
    std::int32_t outerRadius = 0;       // petal tip at full size
    std::int32_t innerRadius = 0;       // petal side points at full size
    std::int32_t halfWidth = 0;         // degrees between axis and side point
    float zoom = 0;
    float zoomStep = 0;
    std::int16_t red = 0, green = 0, blue = 0;
    std::int16_t redStep = 0, greenStep = 0, blueStep = 0;
};

struct CanvasSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const Point &) const = default;
};

// One closed four-point polygon: black inside, outlined in red/green/blue.
struct Petal {
    std::array<Point, 4> points;
    int red = 0, green = 0, blue = 0;  // 0 … 255
};

struct Offset {
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    bool operator==(const Offset &) const = default;
};

// Nearest integer, halves to the even neighbour.
std::int32_t roundHalfEven(double value);

// The point at `radius` from the origin in direction `degrees` (0 = right,
// growing clockwise on screen since y grows downwards).
Offset Polar_Offset(double radius, std::int32_t degrees);

// Fills a free slot; the fields are drawn in a fixed order from `random`.
void Birth_Flower(Flower &flower, RandomSource &random, CanvasSize client);

// Appends the flower's petals as they are drawn at its current state.
void Flower_Petals(const Flower &flower, std::vector<Petal> &petals);

// Move, turn, swell, change colour, and free the slot once the centre is
// more than 50 pixels beyond an edge.
void Advance_Flower(Flower &flower, CanvasSize client);

class FlowerField {
public:
    static constexpr int SlotCount = 6;
    std::array<Flower, SlotCount> flowers{};

    // One tick: at most one birth (slot floor(r × 100) if that is 0 … 5 and
    // free), then slot by slot each living flower is drawn and advanced.
    void tick(RandomSource &random, CanvasSize client, std::vector<Petal> &petals);
    int livingCount() const;
};

}  // namespace quorvane::screensaver
