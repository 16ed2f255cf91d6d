// Our 8000-pixel PNG export of the default combined and power views, and the same picture made
// by rsvg-convert -w 8000 from our own SVG of the same document, measured in the same run.
// Prints ratios (ours / rsvg-convert, goal <= 1.0) of the median wall-clock time and of the
// processor time (steadier on a busy machine), and the peak memory of each way, each measured
// once in a child process of its own.
//
//   bench_drawing_png [benchmark options]

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "app/core/fonts.h"
#include "app/drawing/model/diagrams.h"
#include "app/drawing/model/form.h"

extern char** environ;

namespace pavexa {
namespace {

constexpr int kPngSize = 8000;
const char* const kViews[] = {"combined", "power"};

DrawDoc defaultDocument(const QString& view) {
    return renderView(computeModel(DrawParams()), drawViewByKey(view)->id);
}

QByteArray ourPng(const QString& view) {
    QFuture<QByteArray> png = defaultDocument(view).toPng(kPngSize);
    png.waitForFinished();
    return png.result();
}

QTemporaryDir& workFolder() {
    static QTemporaryDir folder;
    return folder;
}

QString svgFile(const QString& view) {
    const QString path = workFolder().filePath(view + QStringLiteral(".svg"));
    if (!QFile::exists(path)) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(defaultDocument(view).toSvg().toUtf8());
    }
    return path;
}

// Runs a program to its end; whether it succeeded, and the processor time it used in seconds.
bool runChild(const std::vector<std::string>& args, double* cpuSeconds = nullptr) {
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return false;
    if (cpuSeconds)
        *cpuSeconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                      (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A child's peak memory counts the memory of the process that started it (Linux keeps the
// high-water mark across exec), so a small helper process does the starting: this program
// run as "--peak-memory <command...>", before it has loaded anything. MiB, or -1 on failure.
double peakMemoryMiB(const std::vector<std::string>& command) {
    QProcess helper;
    QStringList args{QStringLiteral("--peak-memory")};
    for (const std::string& arg : command)
        args << QString::fromStdString(arg);
    helper.start(QCoreApplication::applicationFilePath(), args);
    if (!helper.waitForFinished(300000) || helper.exitStatus() != QProcess::NormalExit ||
        helper.exitCode() != 0)
        return -1;
    return helper.readAllStandardOutput().trimmed().toDouble() / 1024;
}

// The helper's side: runs the command and prints its peak resident memory in KiB.
int reportPeakMemory(char** command) {
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(command[0], command);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return 1;
    std::printf("%ld\n", usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

std::vector<std::string> rsvgCommand(const QString& view) {
    return {"rsvg-convert",
            "-w",
            std::to_string(kPngSize),
            "-o",
            workFolder().filePath(view + QStringLiteral("-rsvg.png")).toStdString(),
            svgFile(view).toStdString()};
}

void BM_OurPng(benchmark::State& state, const char* view) {
    std::size_t bytes = 0;
    std::clock_t cpu = 0;
    for (auto _ : state) {
        const std::clock_t start = std::clock();  // the whole process: the worker thread included
        bytes = ourPng(QString::fromLatin1(view)).size();
        cpu += std::clock() - start;
    }
    state.counters["png_MB"] = bytes / 1e6;
    state.counters["cpu_ms"] =
        benchmark::Counter(cpu * 1000.0 / CLOCKS_PER_SEC, benchmark::Counter::kAvgIterations);
}

// The painting alone, without PNG encoding, to show where our time goes.
void BM_OurRasterOnly(benchmark::State& state, const char* view) {
    const DrawDoc doc = defaultDocument(QString::fromLatin1(view));
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.rasterize(kPngSize).constBits());
}

// Its processor time is reported as the counter "cpu_ms"; the CPU column only sees this process.
void BM_RsvgConvert(benchmark::State& state, const char* view) {
    const std::vector<std::string> command = rsvgCommand(QString::fromLatin1(view));
    double cpu = 0;
    for (auto _ : state) {
        double seconds = 0;
        if (!runChild(command, &seconds)) state.SkipWithError("rsvg-convert failed");
        cpu += seconds;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}

// Keeps the median real and processor time per iteration of every benchmark, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    struct Times {
        double realMs = 0;
        double cpuMs = 0;
    };
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.aggregate_name != "median") continue;
            Times& times = medians[run.run_name.function_name];
            times.realMs = run.GetAdjustedRealTime();
            if (const auto cpu = run.counters.find("cpu_ms"); cpu != run.counters.end())
                times.cpuMs = cpu->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, Times> medians;
};

// One export in this process, for the memory measurement: draw --png-once <view> <file>.
int renderOnce(const QString& view, const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(ourPng(view)) > 0 ? 0 : 1;
}

}  // namespace
}  // namespace pavexa

int main(int argc, char** argv) {
    using namespace pavexa;
    if (argc > 2 && std::string(argv[1]) == "--peak-memory") return reportPeakMemory(argv + 2);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    registerBundledFonts();
    if (argc == 4 && std::string(argv[1]) == "--png-once") return renderOnce(argv[2], argv[3]);

    for (const char* view : kViews) {
        const auto add = [&](const char* name, auto* function) {
            benchmark::RegisterBenchmark((std::string(name) + "/" + view).c_str(), function, view)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(1)
                ->Repetitions(3)
                ->ReportAggregatesOnly(true);
        };
        add("BM_OurPng", BM_OurPng);
        add("BM_OurRasterOnly", BM_OurRasterOnly);
        add("BM_RsvgConvert", BM_RsvgConvert);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n%-9s %9s %9s %7s %11s %11s %7s %10s %10s\n", "view", "ours ms", "rsvg ms", "ratio",
                "ours cpu ms", "rsvg cpu ms", "ratio", "ours MiB", "rsvg MiB");
    for (const char* view : kViews) {
        const std::string name(view);
        const RatioReporter::Times ours = reporter.medians["BM_OurPng/" + name];
        const RatioReporter::Times rsvg = reporter.medians["BM_RsvgConvert/" + name];
        const QString ourFile =
            workFolder().filePath(QString::fromStdString(name) + QStringLiteral("-ours.png"));
        const double ourPeak = peakMemoryMiB({QCoreApplication::applicationFilePath().toStdString(),
                                              "--png-once", name, ourFile.toStdString()});
        const double rsvgPeak = peakMemoryMiB(rsvgCommand(QString::fromStdString(name)));
        const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
        std::printf("%-9s %9.0f %9.0f %7.2f %11.0f %11.0f %7.2f %10.0f %10.0f\n", view, ours.realMs,
                    rsvg.realMs, ratio(ours.realMs, rsvg.realMs), ours.cpuMs, rsvg.cpuMs,
                    ratio(ours.cpuMs, rsvg.cpuMs), ourPeak, rsvgPeak);
    }
    return 0;
}
