// The 7680 x 4320 pixel map (12 x 12 cabinets of 640 x 360 px): drawing it and writing it with
// our fast PNG writer, against Qt's own PNG writer on the same image, measured in the same run.
// Prints the ratios (ours / Qt, goal well below 1.0) of the median wall-clock times: the whole
// map against Qt's writing alone, and our writing alone against Qt's.
//
//   bench_pixel_map [benchmark options]

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>

#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "app/core/fast_png.h"
#include "app/core/fonts.h"
#include "app/drawing/model/pixel_map.h"

namespace pavexa {
namespace {

DrawModel mapModel() {
    DrawParams params;
    params.preset = QStringLiteral("9");
    params.mw = 600;
    params.mh = 337.5;
    params.cols = 12;
    params.rows = 12;
    return computeModel(params);
}

const QImage& mapImage() {
    static const QImage image = renderPixelMap(mapModel());
    return image;
}

QByteArray qtPng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.write(image);
    return bytes;
}

// Drawing and writing, as the export button and `pavexa draw --pixel-map` run it.
void BM_PixelMap(benchmark::State& state) {
    const DrawModel model = mapModel();
    for (auto _ : state)
        benchmark::DoNotOptimize(pixelMapPng(model).result());
}

void BM_FastWriter(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeOpaquePngFast(mapImage()));
    state.counters["MiB"] = encodeOpaquePngFast(mapImage()).size() / 1048576.0;
}

void BM_QtWriter(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(qtPng(mapImage()));
    state.counters["MiB"] = qtPng(mapImage()).size() / 1048576.0;
}

// Keeps the median real time of every benchmark, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred && run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

}  // namespace
}  // namespace pavexa

int main(int argc, char** argv) {
    using namespace pavexa;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    registerBundledFonts();
    mapImage();  // drawn once before any timing
    using Function = void (*)(benchmark::State&);
    const std::pair<const char*, Function> benchmarks[] = {
        {"BM_PixelMap", BM_PixelMap}, {"BM_FastWriter", BM_FastWriter}, {"BM_QtWriter", BM_QtWriter}};
    for (const auto& [name, function] : benchmarks)
        benchmark::RegisterBenchmark(name, function)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double map = reporter.medians["BM_PixelMap"];
    const double fast = reporter.medians["BM_FastWriter"];
    const double qt = reporter.medians["BM_QtWriter"];
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("\n7680x4320 pixel map: drawn and written %.0f ms, our writer %.0f ms, Qt's writer %.0f ms\n",
                map, fast, qt);
    std::printf("ratio map / Qt writer %.2f, our writer / Qt writer %.2f\n", ratio(map, qt), ratio(fast, qt));
    return 0;
}
