// The Qt side of the Windows host: COM and console around the application, and the caption's
// dark mode applied at start and again on every colourisation change.
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWidget>

#include "host/platform_host.h"
#include "host/windows/host_windows.h"

namespace pavexa::host {

namespace {

bool comReady = false;

class CaptionThemeFilter : public QAbstractNativeEventFilter {
  public:
    explicit CaptionThemeFilter(HWND window) : window_(window) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override {
        if (type != "windows_generic_MSG") return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->hwnd == window_ && msg->message == windows::kColorizationChangedMessage) {
            windows::applyCaptionTheme(window_);
            *result = 0;
            return true;
        }
        return false;
    }

  private:
    HWND window_;
};

}  // namespace

void prepareProcess() {
    windows::prepareConsole();
    comReady = windows::initializeCom();
}

void finishProcess() {
    if (comReady) windows::uninitializeCom();
    comReady = false;
}

void attachCaptionTheme(QWidget& window) {
    const HWND handle = reinterpret_cast<HWND>(window.winId());
    windows::applyCaptionTheme(handle);
    static CaptionThemeFilter* filter = nullptr;
    if (!filter) {
        filter = new CaptionThemeFilter(handle);
        QCoreApplication::instance()->installNativeEventFilter(filter);
    }
}

}  // namespace pavexa::host
