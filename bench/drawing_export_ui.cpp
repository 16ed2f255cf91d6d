// Presses "↓ 导出 PNG" at 8000 px in the drawing workspace and measures the time until the file
// is on disk, and the longest stretch in which the UI thread processed no events (a 2 ms
// heartbeat timer notes when the event loop last ran). On a loaded machine such a stretch can
// also be time the thread merely waited for a core, so the CPU time the UI thread itself used
// in its busiest stretch between two heartbeats is given as well (ui_busy_ms). The peer is the
// same PNG made and written while the UI thread waits for it, processing no event at all.
// Five runs of each; the last line reads
//   drawing_export_ui press_to_file_ms=<median> blocking_ms=<median> ratio=<press/blocking>
//       max_ui_gap_ms=<worst of the runs> ui_busy_ms=<worst of the runs>
//       blocking_ui_gap_ms=<worst of the runs>
// The goal is max_ui_gap_ms under 50: the window never freezes while the export runs.

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "app/core/file_writing.h"
#include "app/core/fonts.h"
#include "app/drawing/workspace/drawing_workspace.h"
#include "app/drawing/workspace/preview_card.h"
#include "app/services/dialogs/desktop.h"
#include "testing/scripted_file_dialogs.h"

namespace pavexa {
namespace {

constexpr int kRuns = 5;
constexpr int kPngSize = 8000;

struct Run {
    double totalMs = 0;
    double longestGapMs = 0;
    double longestBusyMs = 0;
};

qint64 threadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Notes the longest time between two turns of the event loop while it lives.
class Heartbeat {
  public:
    Heartbeat() {
        clock_.start();
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { beat(); });
        timer_.start(2);
    }
    void beat() {
        const qint64 now = clock_.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        longestNs_ = std::max(longestNs_, now - lastNs_);
        longestCpuNs_ = std::max(longestCpuNs_, cpu - lastCpuNs_);
        lastNs_ = now;
        lastCpuNs_ = cpu;
    }
    double longestGapMs() const { return longestNs_ / 1e6; }
    double longestBusyMs() const { return longestCpuNs_ / 1e6; }

  private:
    QElapsedTimer clock_;
    QTimer timer_;
    qint64 lastNs_ = 0;
    qint64 longestNs_ = 0;
    qint64 lastCpuNs_ = threadCpuNs();
    qint64 longestCpuNs_ = 0;
};

Run pressExport(DrawingWorkspace& screen, const QString& path) {
    QFile::remove(path);
    QPushButton* button = screen.previewCard()->exportButton("png");
    Heartbeat heartbeat;
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(button, Qt::LeftButton);
    while (screen.state().exporting || !QFileInfo::exists(path))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    heartbeat.beat();
    return {clock.nsecsElapsed() / 1e6, heartbeat.longestGapMs(), heartbeat.longestBusyMs()};
}

Run exportBlocking(const DrawDoc& doc, const QString& path) {
    QFile::remove(path);
    QElapsedTimer clock;
    clock.start();
    // The same rasterising, encoding and writing, waited for on the UI thread.
    writeFileAtomically(path, doc.toPng(kPngSize).result());
    const double ms = clock.nsecsElapsed() / 1e6;
    return {ms, ms, ms};  // no event is processed until it returns
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int run() {
    QTemporaryDir folder;
    test::ScriptedFileDialogs dialogs;
    dialogs.onSave = [&](const SaveDialogRequest& request) { return folder.filePath(request.suggestedName); };
    DrawingWorkspace screen;
    screen.resize(1280, 720);
    screen.show();
    QCoreApplication::processEvents();
    QComboBox* sizes = screen.previewCard()->pngSizeSelect()->combo();
    emit sizes->activated(sizes->findText("8000 px"));
    if (screen.state().pngSize != QLatin1String("8000"))
        return std::fprintf(stderr, "no 8000 px choice\n"), 1;
    const QString path =
        folder.filePath(exportBaseName(*screen.state().model, drawView(screen.state().view).label) + ".png");

    std::vector<double> pressMs, blockingMs;
    double worstGap = 0, worstBusy = 0, worstBlockingGap = 0;
    for (int i = 0; i < kRuns; ++i) {
        const Run pressed = pressExport(screen, path);
        const Run blocking = exportBlocking(*screen.state().doc, path);
        std::printf("run %d: press_to_file_ms=%.1f max_ui_gap_ms=%.1f ui_busy_ms=%.1f blocking_ms=%.1f\n",
                    i + 1, pressed.totalMs, pressed.longestGapMs, pressed.longestBusyMs, blocking.totalMs);
        pressMs.push_back(pressed.totalMs);
        blockingMs.push_back(blocking.totalMs);
        worstGap = std::max(worstGap, pressed.longestGapMs);
        worstBusy = std::max(worstBusy, pressed.longestBusyMs);
        worstBlockingGap = std::max(worstBlockingGap, blocking.longestGapMs);
    }
    if (QImage(path).width() != kPngSize)
        return std::fprintf(stderr, "the file is not %d px wide\n", kPngSize), 1;
    std::printf(
        "drawing_export_ui press_to_file_ms=%.1f blocking_ms=%.1f ratio=%.2f max_ui_gap_ms=%.1f "
        "ui_busy_ms=%.1f "
        "blocking_ui_gap_ms=%.1f\n",
        median(pressMs), median(blockingMs), median(pressMs) / median(blockingMs), worstGap, worstBusy,
        worstBlockingGap);
    return 0;
}

}  // namespace
}  // namespace pavexa

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    pavexa::registerBundledFonts();
    return pavexa::run();
}
