// The saver's tick has 10 ms; these measure one tick and the showing of a
// frame on a full-HD canvas.

#include "FlowerPainter.h"
#include "Flowers.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>

using namespace quorvane::screensaver;

namespace {

constexpr CanvasSize FullHd{1920, 1080};

class NoBirths final : public RandomSource {
public:
    float next() override { return 0.99f; }
};

// Six 15-petal flowers of the largest size, standing still so that the
// field stays full however long the benchmark runs.
FlowerField fullField()
{
    FlowerField field;
    for (int i = 0; i < FlowerField::SlotCount; ++i) {
        Flower &f = field.flowers[i];
        f.petalCount = 15;
        f.centreX = 300 + 250 * i;
        f.centreY = 540;
        f.angle = 37 * i;
        f.spin = 3;
        f.outerRadius = 419;
        f.innerRadius = 335;
        f.halfWidth = 25;
        f.zoom = 0.3f;
        f.zoomStep = 0.01f;
        f.red = 40 * short(i) + 10, f.green = 128, f.blue = 200;
        f.redStep = 1, f.greenStep = -2, f.blueStep = 2;
    }
    return field;
}

QImage blackCanvas()
{
    QImage canvas(FullHd.width, FullHd.height, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    return canvas;
}

void BM_ModelTick(benchmark::State &state)
{
    FlowerField field = fullField();
    NoBirths random;
    std::vector<Petal> petals;
    for (auto _ : state) {
        petals.clear();
        field.tick(random, FullHd, petals);
        benchmark::DoNotOptimize(petals.data());
    }
}
BENCHMARK(BM_ModelTick);

void BM_TickWithDrawing(benchmark::State &state)
{
    FlowerField field = fullField();
    NoBirths random;
    std::vector<Petal> petals;
    QImage canvas = blackCanvas();
    for (auto _ : state) {
        petals.clear();
        field.tick(random, FullHd, petals);
        benchmark::DoNotOptimize(Draw_Petals(canvas, petals));
    }
}
BENCHMARK(BM_TickWithDrawing)->Unit(benchmark::kMicrosecond);

// Showing a frame: the window copies the changed part of the canvas to its
// backing store. Measured for a whole screen (the worst case) and for the
// area one tick of the full field changes.
void BM_ShowFrame(benchmark::State &state, bool wholeScreen)
{
    FlowerField field = fullField();
    NoBirths random;
    std::vector<Petal> petals;
    QImage canvas = blackCanvas();
    field.tick(random, FullHd, petals);
    const QRect changed = Draw_Petals(canvas, petals);
    const QRect area = wholeScreen ? canvas.rect() : changed;
    QImage backingStore(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&backingStore);
        painter.drawImage(area.topLeft(), canvas, area);
    }
    state.counters["pixels"] = double(area.width()) * area.height();
}
BENCHMARK_CAPTURE(BM_ShowFrame, whole_screen, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ShowFrame, changed_area, false)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
