/*
 * Simulates the saver's flowers. FlowerField::tick may seed one empty slot, then, for each living
 * flower, appends its petals and steps it, so the petals show the state before the step.
 * Birth_Flower draws every parameter from RandomSource, Flower_Petals turns centre, angle, radii
 * and zoom into four-point petals through Polar_Offset, and Advance_Flower moves, spins, zooms and
 * bounces the colours. A petalCount of 0 marks a free slot; Advance_Flower sets it once the centre
 * strays more than 50 pixels off the canvas.
 */
#include "Flowers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvane::screensaver {

namespace {

constexpr double Pi = 3.14159265;  // the saver's own value of pi

std::int32_t floorOf(double value) { return std::int32_t(std::floor(value)); }

std::int16_t clampedComponent(std::int16_t component)
{
    return std::int16_t(std::clamp<int>(component, 0, 255));
}

// A component bounces once it has gone below 2 or above 254.
void bounce(std::int16_t &component, std::int16_t &step)
{
    component = std::int16_t(component + step);
    if (component < 2 || component > 254)
        step = std::int16_t(-step);
}

}  // namespace

std::int32_t roundHalfEven(double value)
{
    // nearbyint rounds in the default mode: to nearest, ties to even.
    const double rounded = std::nearbyint(value);
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    // Clamped before converting, because converting an out-of-range double to int32 is undefined.
    return std::int32_t(std::clamp(rounded, low, high));
}

Offset Polar_Offset(double radius, std::int32_t degrees)
{
    // A negative angle stays negative here, which cos and sin handle as well: -30 degrees gives
    // the same point as 330.
    const double t = double(degrees % 360) * Pi / 180.0;  // % keeps the dividend's sign
    return {roundHalfEven(std::cos(t) * radius), roundHalfEven(std::sin(t) * radius)};
}

void Birth_Flower(Flower &flower, RandomSource &random, CanvasSize client)
{
    auto draw = [&random](double scale) { return double(random.next()) * scale; };

    // A draw of 0.5 gives floor(6.5) + 3 = 9 petals.
    flower.petalCount = std::int16_t(floorOf(draw(13)) + 3);
    flower.centreX = floorOf(draw(client.width));
    flower.centreY = floorOf(draw(client.height));
    do {
        flower.stepX = floorOf(draw(9)) - 4;
        flower.stepY = floorOf(draw(9)) - 4;
    } while (flower.stepX == 0 && flower.stepY == 0);
    flower.angle = floorOf(draw(360));
    flower.spin = floorOf(draw(7)) - 3;
    flower.outerRadius = floorOf(draw(400)) + 20;
    // The inner radius is scaled down by 0.8 from a draw over the outer radius, so it stays below
    // it.
    flower.innerRadius = floorOf(draw(flower.outerRadius) * 0.8);
    flower.zoom = random.next();
    flower.zoomStep = random.next() / 20.0f;
    flower.halfWidth = floorOf(draw(25)) + 1;
    flower.red = std::int16_t(floorOf(draw(253)) + 2);
    flower.green = std::int16_t(floorOf(draw(253)) + 2);
    flower.blue = std::int16_t(floorOf(draw(253)) + 2);
    flower.redStep = std::int16_t(floorOf(draw(5)) - 2);
    flower.greenStep = std::int16_t(floorOf(draw(5)) - 2);
    flower.blueStep = std::int16_t(floorOf(draw(5)) - 2);
}

void Flower_Petals(const Flower &flower, std::vector<Petal> &petals)
{
    const Point centre{flower.centreX, flower.centreY};
    const double inner = double(flower.zoom) * flower.innerRadius;
    const double outer = double(flower.zoom) * flower.outerRadius;
    auto at = [&centre](Offset offset) { return Point{centre.x + offset.offsetX, centre.y + offset.offsetY}; };

    for (int k = 0; k < flower.petalCount; ++k) {
        // Petals are spread evenly from the flower's angle: 5 petals at angle 10 put petal 2 at
        // 144 + 10 = 154 degrees.
        const auto a = std::int16_t(roundHalfEven(360.0 / flower.petalCount * k + flower.angle));
        Petal petal;
        petal.points[0] = centre;
        // Corners 1 and 3 lie on the inner radius, halfWidth degrees either side of the petal's
        // axis; corner 2 is its tip on the outer radius.
        petal.points[1] = at(Polar_Offset(inner, a + flower.halfWidth));
        petal.points[2] = at(Polar_Offset(outer, a));
        petal.points[3] = at(Polar_Offset(inner, a - flower.halfWidth));
        // Clamped because bounce lets a component step past 0 or 255 before its step turns round.
        petal.red = clampedComponent(flower.red);
        petal.green = clampedComponent(flower.green);
        petal.blue = clampedComponent(flower.blue);
        petals.push_back(petal);
    }
}

void Advance_Flower(Flower &flower, CanvasSize client)
{
    flower.centreX += flower.stepX;
    flower.centreY += flower.stepY;

    flower.angle += flower.spin;
    // The angle wraps to the opposite end rather than by 360, so it stays within 0 to 360.
    if (flower.angle < 0)
        flower.angle = 360;
    if (flower.angle > 360)
        flower.angle = 0;

    flower.zoom += flower.zoomStep;
    // The zoom step reverses once the zoom passes 1 or drops below 0.05, so the flower swells and
    // shrinks in turn.
    if (flower.zoom > 1 || double(flower.zoom) < 0.05)
        flower.zoomStep = -flower.zoomStep;

    // With component 253 and step 2, it becomes 255, which is above 254, so the step becomes -2.
    bounce(flower.red, flower.redStep);
    bounce(flower.green, flower.greenStep);
    bounce(flower.blue, flower.blueStep);

    if (flower.centreX > client.width + 50 || flower.centreX < -50)
        flower.petalCount = 0;
    if (flower.centreY > client.height + 50 || flower.centreY < -50)
        flower.petalCount = 0;
}

void FlowerField::tick(RandomSource &random, CanvasSize client, std::vector<Petal> &petals)
{
    // Draws of SlotCount or above seed nothing, and a slot already in use is left alone, so many
    // ticks birth no flower.
    const std::int32_t n = floorOf(double(random.next()) * 100);
    if (n < SlotCount && flowers[n].petalCount == 0)
        Birth_Flower(flowers[n], random, client);

    for (Flower &flower : flowers) {
        if (flower.petalCount <= 0)
            continue;
        Flower_Petals(flower, petals);
        Advance_Flower(flower, client);
    }
}

int FlowerField::livingCount() const
{
    // A flower counts as living while its petalCount is above 0.
    return int(std::count_if(flowers.begin(), flowers.end(), [](const Flower &f) { return f.petalCount > 0; }));
}

}  // namespace quorvane::screensaver
