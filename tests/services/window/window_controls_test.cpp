/*
 * Checks which system calls the window controls make, and what they print to stderr, by handing
 * them a fake API that writes each request as text into a log. The fixture owns the log, so it can
 * still be read although the controls own the fake. Each test sets up the fake before or after
 * handing it over, calls initialize, issues requests and compares the log, where order counts as
 * well as content.
 */
#include <gtest/gtest.h>

#include <QString>

#include <stdexcept>
#include <vector>

#include "app/services/window/window_controls.h"

namespace pavexa {
namespace {

// Records what the controls ask of the system.
struct RecordingApi : NativeWindowApi {
    std::vector<QString>* log;
    bool failBind = false;
    // An arbitrary non-zero handle that reappears in the expected log lines; 0 stands for no
    // foreground window.
    std::uintptr_t foreground = 42;
    bool zoomed = false;

    explicit RecordingApi(std::vector<QString>* out) : log(out) {}
    void bind() override {
        // Logged before the throw, so a failed attempt leaves a trace too.
        log->push_back("bind");
        if (failBind) throw std::runtime_error("user32.dll has no IsZoomed");
    }
    // Not logged, so the expected lists say nothing about foreground lookups.
    std::uintptr_t foregroundRoot() override { return foreground; }
    bool isZoomed(std::uintptr_t w) override {
        log->push_back(QString("isZoomed %1").arg(w));
        return zoomed;
    }
    void show(std::uintptr_t w, int command) override {
        log->push_back(QString("show %1 %2").arg(w).arg(command));
    }
    void postClose(std::uintptr_t w) override { log->push_back(QString("close %1").arg(w)); }
    void startSystemMove(std::uintptr_t w) override { log->push_back(QString("move %1").arg(w)); }
};

class WindowControlsTest : public ::testing::Test {
  protected:
    // The marker would make the controls inert, so it is cleared for each test and set again
    // afterwards.
    void SetUp() override { qunsetenv("PAVEXA_UI_TEST"); }
    void TearDown() override { qputenv("PAVEXA_UI_TEST", "true"); }

    std::vector<QString> log;
};

// Inert under the test runner's marker.
TEST_F(WindowControlsTest, InertUnderTests) {
    qputenv("PAVEXA_UI_TEST", "true");
    auto api = std::make_unique<RecordingApi>(&log);
    // With the fake reporting a maximized window, a false isMaximized below cannot have come from
    // it.
    api->zoomed = true;
    WindowControls controls(std::move(api));
    testing::internal::CaptureStderr();
    controls.initialize();
    controls.minimize();
    controls.toggleMaximize();
    controls.close();
    controls.startDrag();
    EXPECT_FALSE(controls.isMaximized());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(controls.failed());
}

// Binds once and sends the caption requests.
TEST_F(WindowControlsTest, CaptionRequests) {
    auto api = std::make_unique<RecordingApi>(&log);
    // Keeps the fake reachable after the move; valid only while `controls` lives.
    RecordingApi* raw = api.get();
    WindowControls controls(std::move(api));
    testing::internal::CaptureStderr();
    controls.initialize();
    controls.initialize();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[titlebar] window controls bound\n");
    controls.minimize();
    controls.toggleMaximize();
    raw->zoomed = true;
    controls.toggleMaximize();
    controls.close();
    controls.startDrag();
    // The second initialize adds no "bind". Each toggle asks isZoomed first: not zoomed sends
    // command 3, zoomed sends 9.
    const std::vector<QString> expected = {"bind",        "show 42 6", "isZoomed 42", "show 42 3",
                                           "isZoomed 42", "show 42 9", "close 42",    "move 42"};
    EXPECT_EQ(log, expected);
}

// Without a foreground window, only the drag is skipped.
TEST_F(WindowControlsTest, NoForeground) {
    auto api = std::make_unique<RecordingApi>(&log);
    api->foreground = 0;
    WindowControls controls(std::move(api));
    testing::internal::CaptureStderr();
    controls.initialize();
    // Ends the capture and drops the binding message, which is not under test here.
    testing::internal::GetCapturedStderr();
    controls.startDrag();
    controls.close();
    const std::vector<QString> expected = {"bind", "close 0"};
    EXPECT_EQ(log, expected);
}

// A failed binding is reported once and leaves everything inert.
TEST_F(WindowControlsTest, FailedBinding) {
    auto api = std::make_unique<RecordingApi>(&log);
    api->failBind = true;
    api->zoomed = true;
    WindowControls controls(std::move(api));
    testing::internal::CaptureStderr();
    controls.initialize();
    controls.initialize();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[titlebar] binding failed: user32.dll has no IsZoomed\n");
    controls.minimize();
    EXPECT_FALSE(controls.isMaximized());
    // A single "bind" shows that the second initialize did not retry, and that neither minimize
    // nor isMaximized reached the API.
    EXPECT_EQ(log, std::vector<QString>{"bind"});
}

}  // namespace
}  // namespace pavexa
