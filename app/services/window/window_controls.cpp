/*
 * Puts the title bar's actions into effect through a `NativeWindowApi`. `initialize` must run
 * first and settles for good on either `bound_` or `failed_`; the operations return early unless
 * `bound_` is set. Each one looks up the foreground window anew instead of keeping a handle, and
 * exceptions from the native calls end here.
 */
#include "app/services/window/window_controls.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <exception>

namespace pavexa {

namespace {

bool underUiTestRunner() {
    // Only the exact lowercase text "true" counts.
    return qgetenv("PAVEXA_UI_TEST") == "true";
}

void writeLine(const QByteArray& line) {
    std::fputs(line.constData(), stderr);
    std::fputc('\n', stderr);
    // Flushed at once so the line is not lost if the process ends abruptly.
    std::fflush(stderr);
}

}  // namespace

WindowControls& WindowControls::instance() {
    // Created on first use and never destroyed: the title bar may poll until the very end.
    static WindowControls* shared = new WindowControls(makePlatformWindowApi());
    return *shared;
}

WindowControls::WindowControls(std::unique_ptr<NativeWindowApi> api) : api_(std::move(api)) {}

void WindowControls::initialize() {
    // A failed binding is not retried; later calls return here.
    if (bound_ || failed_) return;
    if (underUiTestRunner()) {
        // Marked as failed without calling `bind` or writing a line.
        failed_ = true;
        return;
    }
    try {
        api_->bind();
        bound_ = true;
        writeLine("[titlebar] window controls bound");
        // The native caption stays as the host made it; nothing to configure.
    } catch (const std::exception& error) {
        failed_ = true;
        writeLine(QByteArray("[titlebar] binding failed: ") + error.what());
    } catch (...) {
        failed_ = true;
        writeLine("[titlebar] binding failed: unknown error");
    }
}

std::uintptr_t WindowControls::winWindow() {
    if (!bound_) return 0;
    try {
        return api_->foregroundRoot();
    } catch (...) {
        // An exception reads the same as having no foreground window.
        return 0;
    }
}

bool WindowControls::isMaximized() {
    if (!bound_) return false;
    try {
        return api_->isZoomed(winWindow());
    } catch (...) {
        return false;
    }
}

void WindowControls::startDrag() {
    if (!bound_) return;
    const std::uintptr_t window = winWindow();
    // A drag needs a real window, so 0 stops here instead of reaching the native call.
    if (window == 0) return;
    try {
        api_->startSystemMove(window);
    } catch (...) {
    }
}

void WindowControls::minimize() {
    if (!bound_) return;
    try {
        api_->show(winWindow(), kShowMinimize);
    } catch (...) {
    }
}

void WindowControls::toggleMaximize() {
    if (!bound_) return;
    const std::uintptr_t window = winWindow();
    const bool maximized = isMaximized();
    try {
        // A maximized window gets `kShowRestore` (9), any other `kShowMaximize` (3). If the state
        // could not be read, `isMaximized` says false and the window is maximized.
        api_->show(window, maximized ? kShowRestore : kShowMaximize);
    } catch (...) {
    }
}

void WindowControls::close() {
    if (!bound_) return;
    try {
        api_->postClose(winWindow());
    } catch (...) {
    }
}

}  // namespace pavexa
