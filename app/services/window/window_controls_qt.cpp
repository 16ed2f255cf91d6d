// Window controls through Qt, for systems without user32: the "foreground window" is the
// application's active top-level window, which is the only one the title bar can be part of.
#include <QGuiApplication>
#include <QMetaObject>
#include <QWindow>

#include <stdexcept>

#include "app/services/window/window_controls.h"

namespace pavexa {

namespace {

class QtWindowApi final : public NativeWindowApi {
  public:
    void bind() override {
        if (!qGuiApp) throw std::runtime_error("no GUI application");
    }

    std::uintptr_t foregroundRoot() override {
        QWindow* window = QGuiApplication::focusWindow();
        if (!window) {
            // Without focus (a click that did not activate the window), the visible main window;
            // a tool tip or popup shown at the moment is a top-level window too, and not it.
            for (QWindow* candidate : QGuiApplication::topLevelWindows()) {
                const Qt::WindowType type = candidate->type();
                if (candidate->isVisible() && (type == Qt::Window || type == Qt::Dialog)) {
                    window = candidate;
                    break;
                }
            }
        }
        while (window && window->parent())
            window = window->parent();
        return reinterpret_cast<std::uintptr_t>(window);
    }

    bool isZoomed(std::uintptr_t handle) override {
        QWindow* window = toWindow(handle);
        return window && (window->windowStates() & Qt::WindowMaximized);
    }

    void show(std::uintptr_t handle, int command) override {
        QWindow* window = toWindow(handle);
        if (!window) return;
        switch (command) {
            case kShowMinimize:
                window->showMinimized();
                break;
            case kShowMaximize:
                window->showMaximized();
                break;
            case kShowRestore:
                window->showNormal();
                break;
            default:
                break;
        }
    }

    void postClose(std::uintptr_t handle) override {
        // Posted like WM_CLOSE, so the caller's handler returns before the window goes. Through a
        // lambda: a queued call cannot return QWindow::close's bool, and Qt then drops the call.
        if (QWindow* window = toWindow(handle))
            QMetaObject::invokeMethod(
                window, [window] { window->close(); }, Qt::QueuedConnection);
    }

    void startSystemMove(std::uintptr_t handle) override {
        if (QWindow* window = toWindow(handle)) window->startSystemMove();
    }

  private:
    // Handles come from foregroundRoot; a window may have gone since, so check it is still one of ours.
    static QWindow* toWindow(std::uintptr_t handle) {
        if (handle == 0) return nullptr;
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (reinterpret_cast<std::uintptr_t>(window) == handle) return window;
        return nullptr;
    }
};

}  // namespace

std::unique_ptr<NativeWindowApi> makePlatformWindowApi() {
    return std::make_unique<QtWindowApi>();
}

}  // namespace pavexa
