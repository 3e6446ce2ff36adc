/*
 * Checks the flower screensaver against figures worked out by hand: how random words map to [0,
 * 1), how polar offsets are rounded, the order in which a birth draws its fields, the kite corners
 * of each petal, and how one advance turns, recolours, zooms and retires a flower.
 * FlowerField::tick joins these steps: it may fill a free slot among 0 to 5 by drawing from the
 * random source, then draws each living flower's petals and advances it. ScriptedRandom hands out
 * its values in order, and left() shows whether a tick took exactly as many values as the script
 * gives.
 */
#include "Flowers.h"
#include "ScriptedRandom.h"

#include <gtest/gtest.h>

using namespace quorvane::screensaver;
using quorvane::screensaver::test::AlmostOne;
using quorvane::screensaver::test::ScriptedRandom;

namespace {

// 800 × 600. A flower's centre may go 50 pixels past either edge before the flower leaves.
constexpr CanvasSize Screen{800, 600};

// A living flower that stands still, does not turn, swell or change colour.
Flower stillFlower()
{
    // petalCount 4 makes this flower living. Colour 100 in each component lets
    // ColourComponentsBounce check that the other two still add up to 200. Fields not set here
    // keep Flower's defaults.
    Flower f;
    f.petalCount = 4;
    f.centreX = 400;
    f.centreY = 300;
    f.outerRadius = 100;
    f.innerRadius = 50;
    f.halfWidth = 10;
    f.zoom = 0.5f;
    f.red = f.green = f.blue = 100;
    return f;
}

}  // namespace

TEST(RandomSourceTest, UnitFloatCoversZeroUpToJustBelowOne)
{
    // 0 gives 0, 2³¹ gives 0.5, and the largest word gives AlmostOne, never 1.
    EXPECT_EQ(unitFloat(0), 0.0f);
    EXPECT_EQ(unitFloat(0x80000000u), 0.5f);
    EXPECT_EQ(unitFloat(0xFFFFFFFFu), AlmostOne);
    // A seeded source stays within [0, 1) over 100 000 draws.
    SeededRandom random(12345);
    for (int i = 0; i < 100000; ++i) {
        const float r = random.next();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
    }
}

TEST(PolarOffsetTest, Table)
{
    struct Case {
        double radius;
        int degrees;
        Offset expected;
    };
    // Degrees wrap, so 450 acts as 90 and −370 as −10, and y grows with the angle. Each coordinate
    // is rounded to the nearest integer with halves going to even: 2.5 → 2, 3.5 → 4, −2.5 → −2.
    // For 50 at 100°: 50·cos 100° = −8.68 → −9 and 50·sin 100° = 49.24 → 49.
    const Case cases[] = {
        {10, 0, {10, 0}},      {10, 90, {0, 10}},       {10, 180, {-10, 0}},   {10, 270, {0, -10}},
        {10, 360, {10, 0}},    {10, 450, {0, 10}},      {10, -90, {0, -10}},   {10, -370, {10, -2}},
        {10, 10, {10, 2}},     {50, 100, {-9, 49}},     {2.5, 0, {2, 0}},      {3.5, 0, {4, 0}},
        {0.5, 0, {0, 0}},      {1.5, 0, {2, 0}},        {-2.5, 0, {-2, 0}},    {2.5, 180, {-2, 0}},
        {3.5, -180, {-4, 0}},  {2.5, 90, {0, 2}},       {3.5, 90, {0, 4}},     {2.5, -90, {0, -2}},
        {0, 123, {0, 0}},      {-10, -720, {-10, 0}},
    };
    for (const Case &c : cases) {
        const Offset got = Polar_Offset(c.radius, c.degrees);
        EXPECT_EQ(got.offsetX, c.expected.offsetX) << c.radius << " at " << c.degrees;
        EXPECT_EQ(got.offsetY, c.expected.offsetY) << c.radius << " at " << c.degrees;
    }
}

TEST(FlowerBirthTest, DrawsTheFieldsInOrderAndRedrawsStillSteps)
{
    // One value per drawn field, in this order. A step pair of 0, 0 is thrown away and drawn
    // again.
    ScriptedRandom random{
        0.035f,            // slot 3
        0.0f,              // petalCount 3
        0.5f, 0.25f,       // centre (400, 150)
        0.5f, 0.5f,        // steps 0, 0: drawn again
        0.5f, 0.95f,       // steps 0, 4
        AlmostOne,         // angle 359
        0.0f,              // spin -3
        AlmostOne,         // outerRadius 419
        AlmostOne,         // innerRadius 335, just below 0.8 × 419
        0.5f,              // zoom
        0.5f,              // zoomStep 0.025
        AlmostOne,         // halfWidth 25
        0.0f, AlmostOne, 0.5f,  // red 2, green 254, blue 128
        0.0f, AlmostOne, 0.5f,  // steps -2, 2, 0
    };
    FlowerField field;
    std::vector<Petal> petals;
    field.tick(random, Screen, petals);
    // Every scripted value was used.
    EXPECT_EQ(random.left(), 0u);

    // Slot 3 was born, drawn once and advanced once.
    const Flower &f = field.flowers[3];
    EXPECT_EQ(field.livingCount(), 1);
    EXPECT_EQ(f.petalCount, 3);
    EXPECT_EQ(petals.size(), 3u);
    // Petals are drawn before the advance, so they sit at the birth centre.
    EXPECT_EQ(petals[0].points[0], (Point{400, 150}));
    EXPECT_EQ(f.centreX, 400);
    // 150 + stepY 4.
    EXPECT_EQ(f.centreY, 154);
    EXPECT_EQ(f.stepX, 0);
    EXPECT_EQ(f.stepY, 4);
    // 359 + spin −3.
    EXPECT_EQ(f.angle, 356);
    EXPECT_EQ(f.spin, -3);
    EXPECT_EQ(f.outerRadius, 419);
    EXPECT_EQ(f.innerRadius, 335);
    EXPECT_FLOAT_EQ(f.zoom, 0.525f);
    EXPECT_FLOAT_EQ(f.zoomStep, 0.025f);
    EXPECT_EQ(f.halfWidth, 25);
    EXPECT_EQ((std::array<int, 3>{petals[0].red, petals[0].green, petals[0].blue}), (std::array<int, 3>{2, 254, 128}));
    // After the advance, red 2 − 2 = 0 and green 254 + 2 = 256 have left 2…254, so both of their
    // steps flip below.
    EXPECT_EQ((std::array<int, 3>{f.red, f.green, f.blue}), (std::array<int, 3>{0, 256, 128}));
    EXPECT_EQ((std::array<int, 3>{f.redStep, f.greenStep, f.blueStep}), (std::array<int, 3>{2, -2, 0}));
}

TEST(FlowerBirthTest, OnlyAFreeSlotBetweenZeroAndFiveIsFilled)
{
    FlowerField field;
    std::vector<Petal> petals;
    // 0.065 points past slot 5, so neither tick gives a birth, and each tick takes one value.
    ScriptedRandom noBirth{0.065f, AlmostOne};
    field.tick(noBirth, Screen, petals);
    field.tick(noBirth, Screen, petals);
    EXPECT_EQ(field.livingCount(), 0);

    field.flowers[0] = stillFlower();
    ScriptedRandom takenSlot{0.0f};  // slot 0 is taken: nothing more is drawn
    field.tick(takenSlot, Screen, petals);
    EXPECT_EQ(takenSlot.left(), 0u);
    EXPECT_EQ(field.livingCount(), 1);

    // The last slot, 5, is filled like any other.
    ScriptedRandom lastSlot{0.055f, 0.0f, 0.5f, 0.5f, 0.95f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
                            0.5f,   0.5f, 0.5f, 0.5f, 0.5f,  0.5f, 0.5f, 0.5f, 0.5f};
    // 0.055 picks slot 5. The steps come out as 4 and 0, which are not both zero, so nothing is
    // redrawn.
    field.tick(lastSlot, Screen, petals);
    EXPECT_EQ(lastSlot.left(), 0u);
    EXPECT_EQ(field.flowers[5].petalCount, 3);
    // The still flower in slot 0 and the new flower in slot 5.
    EXPECT_EQ(field.livingCount(), 2);
}

TEST(FlowerBirthTest, SeededBirthsStayInTheirRanges)
{
    // 20 000 seeded births, each field checked against the range its draw allows. innerRadius
    // stays below 0.8 × outerRadius, and the two steps are never both zero.
    SeededRandom random(2024);
    for (int i = 0; i < 20000; ++i) {
        Flower f;
        Birth_Flower(f, random, Screen);
        ASSERT_TRUE(f.petalCount >= 3 && f.petalCount <= 15);
        ASSERT_TRUE(f.centreX >= 0 && f.centreX < Screen.width);
        ASSERT_TRUE(f.centreY >= 0 && f.centreY < Screen.height);
        ASSERT_TRUE(f.stepX >= -4 && f.stepX <= 4 && f.stepY >= -4 && f.stepY <= 4);
        ASSERT_FALSE(f.stepX == 0 && f.stepY == 0);
        ASSERT_TRUE(f.angle >= 0 && f.angle <= 359);
        ASSERT_TRUE(f.spin >= -3 && f.spin <= 3);
        ASSERT_TRUE(f.outerRadius >= 20 && f.outerRadius <= 419);
        ASSERT_TRUE(f.innerRadius >= 0 && f.innerRadius < 0.8 * f.outerRadius);
        ASSERT_TRUE(f.halfWidth >= 1 && f.halfWidth <= 25);
        ASSERT_TRUE(f.zoom >= 0 && f.zoom < 1);
        ASSERT_TRUE(f.zoomStep >= 0 && f.zoomStep < 0.05f);
        for (int c : {f.red, f.green, f.blue})
            ASSERT_TRUE(c >= 2 && c <= 254);
        for (int s : {f.redStep, f.greenStep, f.blueStep})
            ASSERT_TRUE(s >= -2 && s <= 2);
    }
}

TEST(FlowerPetalsTest, KiteCornersFollowTheFlower)
{
    Flower f = stillFlower();
    f.centreX = 100;
    f.centreY = 200;
    f.zoom = 1;
    f.red = 10, f.green = 20, f.blue = 30;
    std::vector<Petal> petals;
    Flower_Petals(f, petals);
    ASSERT_EQ(petals.size(), 4u);
    // The corners run centre, side, tip, side. The tip lies at outerRadius on the petal's axis,
    // and the sides lie at innerRadius turned ±halfWidth degrees from the axis. For the first
    // petal, 50·cos 10° = 49.2 → 49 and 50·sin 10° = 8.7 → 9, which gives (149, 209) and (149,
    // 191).
    const std::array<Point, 4> first{{{100, 200}, {149, 209}, {200, 200}, {149, 191}}};
    const std::array<Point, 4> second{{{100, 200}, {91, 249}, {100, 300}, {109, 249}}};  // 90°: downwards
    EXPECT_EQ(petals[0].points, first);
    EXPECT_EQ(petals[1].points, second);
    // Every petal takes the flower's colour.
    EXPECT_EQ((std::array<int, 3>{petals[1].red, petals[1].green, petals[1].blue}), (std::array<int, 3>{10, 20, 30}));

    // Seven petals do not divide 360: each axis angle is rounded to whole
    // degrees (51.43 → 51, 102.86 → 103, 205.71 → 206, 308.57 → 309).
    Flower seven = stillFlower();
    seven.petalCount = 7;
    seven.centreX = seven.centreY = 0;
    seven.zoom = 1;
    std::vector<Petal> sevenPetals;
    Flower_Petals(seven, sevenPetals);
    // Tips at radius 100: at 51°, 100·cos 51° = 62.9 → 63 and 100·sin 51° = 77.7 → 78.
    const Point tips[] = {{100, 0}, {63, 78}, {-22, 97}, {-90, 44}, {-90, -44}, {-22, -97}, {63, -78}};
    ASSERT_EQ(sevenPetals.size(), 7u);
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(sevenPetals[k].points[2], tips[k]) << "petal " << k;

    f.zoom = 0.5f;  // both radii shrink
    f.angle = 45;   // the first petal turns
    petals.clear();
    Flower_Petals(f, petals);
    // The tip lies at 100 × 0.5 = 50 along 45°, which is 35.4 → 35 on each axis from (100, 200).
    EXPECT_EQ(petals[0].points[2], (Point{135, 235}));
}

TEST(FlowerAdvanceTest, AngleWrapsAfterTurning)
{
    struct Case {
        int angle, spin, expected;
    };
    // The angle stays within 0…360. Past 360 it becomes 0 and below 0 it becomes 360, whatever the
    // overshoot, so 2 − 3 gives 360, not 359. Landing exactly on 360 keeps 360.
    const Case cases[] = {{0, -1, 360}, {2, -3, 360}, {0, 0, 0}, {360, 0, 360},
                          {360, 1, 0}, {358, 3, 0}, {357, 3, 360}, {100, -3, 97}};
    for (const Case &c : cases) {
        Flower f = stillFlower();
        f.angle = c.angle;
        f.spin = c.spin;
        Advance_Flower(f, Screen);
        EXPECT_EQ(f.angle, c.expected) << c.angle << " + " << c.spin;
    }
}

TEST(FlowerAdvanceTest, ColourComponentsBounce)
{
    struct Case {
        int value, step, expectedValue, expectedStep;
    };
    // A step flips once the new value leaves 2…254: 3 − 2 = 1 flips, while 4 − 2 = 2 does not. The
    // value itself is not pulled back, so 256 can occur.
    const Case cases[] = {{2, -2, 0, 2},     {3, -2, 1, 2},     {4, -2, 2, -2},   {3, -1, 2, -1},
                          {253, 2, 255, -2}, {254, 2, 256, -2}, {252, 2, 254, 2}, {254, 0, 254, 0}};
    using Field = std::int16_t Flower::*;
    const std::pair<Field, Field> components[] = {
        {&Flower::red, &Flower::redStep}, {&Flower::green, &Flower::greenStep}, {&Flower::blue, &Flower::blueStep}};
    for (const Case &c : cases) {
        for (const auto &[value, step] : components) {
            Flower f = stillFlower();
            f.*value = std::int16_t(c.value);
            f.*step = std::int16_t(c.step);
            Advance_Flower(f, Screen);
            EXPECT_EQ(f.*value, c.expectedValue) << c.value << " + " << c.step;
            EXPECT_EQ(f.*step, c.expectedStep) << c.value << " + " << c.step;
            // stillFlower's other two components are 100 each.
            EXPECT_EQ(f.red + f.green + f.blue - f.*value, 200) << "another component moved";
        }
    }
}

TEST(FlowerAdvanceTest, ComponentsAboveTheRangeDrawAtTheLimit)
{
    Flower f = stillFlower();
    f.red = 256;
    f.green = 0;
    f.blue = 255;
    std::vector<Petal> petals;
    Flower_Petals(f, petals);
    // 256 is drawn as 255, while 0 and 255 are drawn as they are.
    EXPECT_EQ((std::array<int, 3>{petals[0].red, petals[0].green, petals[0].blue}), (std::array<int, 3>{255, 0, 255}));
}

TEST(FlowerAdvanceTest, ZoomStepTurnsBeyondFullAndTinySize)
{
    struct Case {
        float zoom, step;
        bool turns;
    };
    // The zoom always moves by the full step. 0.98 + 0.02 reaches 1 without turning, while 0.99 +
    // 0.02 goes past 1 and turns.
    const Case cases[] = {{0.99f, 0.02f, true}, {0.5f, 0.02f, false}, {0.98f, 0.02f, false},
                          {0.06f, -0.02f, true}, {0.0f, 0.01f, true}, {0.2f, -0.02f, false}};
    for (const Case &c : cases) {
        Flower f = stillFlower();
        f.zoom = c.zoom;
        f.zoomStep = c.step;
        Advance_Flower(f, Screen);
        EXPECT_FLOAT_EQ(f.zoom, c.zoom + c.step);
        EXPECT_EQ(f.zoomStep, c.turns ? -c.step : c.step) << c.zoom << " + " << c.step;
    }
}

TEST(FlowerAdvanceTest, FlowerLeavesOnlyBeyondFiftyPixelsOnEitherAxis)
{
    struct Case {
        int x, y;  // centre after the move
        bool alive;
    };
    const Case cases[] = {
        {Screen.width + 50, 300, true}, {Screen.width + 51, 300, false}, {-50, 300, true}, {-51, 300, false},
        {400, Screen.height + 50, true}, {400, Screen.height + 51, false}, {400, -50, true}, {400, -51, false},
    };
    for (const Case &c : cases) {
        FlowerField field;
        Flower &f = field.flowers[2];
        f = stillFlower();
        f.stepX = c.x > 400 ? 1 : (c.x < 400 ? -1 : 0);
        f.stepY = c.y > 300 ? 1 : (c.y < 300 ? -1 : 0);
        // The centre starts one step short of the target, so a single advance lands on it exactly.
        f.centreX = c.x - f.stepX;
        f.centreY = c.y - f.stepY;
        Advance_Flower(f, Screen);
        EXPECT_EQ(f.centreX, c.x);
        EXPECT_EQ(f.centreY, c.y);
        // A flower that leaves gets petalCount 0, which marks it as no longer living.
        EXPECT_EQ(f.petalCount > 0, c.alive) << c.x << ", " << c.y;

        // On the next tick only a living flower is drawn.
        std::vector<Petal> petals;
        // AlmostOne points past every slot, so no flower is born.
        ScriptedRandom noBirth{AlmostOne};
        field.tick(noBirth, Screen, petals);
        // A flower that has left adds no petals.
        EXPECT_EQ(petals.size(), c.alive ? 4u : 0u);
    }
}
