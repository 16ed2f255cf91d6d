#include "host/host_window.h"

#include <QApplication>
#include <QEvent>
#include <QThreadPool>
#include <QWidget>

#include <optional>

#include "app/main.h"
#include "host/platform_host.h"

namespace pavexa::host {

namespace {

// Calls back once, after the window has painted its first frame.
class FirstFrameWatcher : public QObject {
  public:
    FirstFrameWatcher(QWidget& window, std::function<void(QWidget&)> onShown)
        : window_(window), onShown_(std::move(onShown)) {
        // The content covers the whole window, so the first paint arrives at a child.
        qApp->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && onShown_ && widget && widget->window() == &window_) {
            auto callback = std::move(onShown_);
            onShown_ = nullptr;
            QMetaObject::invokeMethod(
                this, [this, callback] { callback(window_); }, Qt::QueuedConnection);
        }
        return false;
    }

  private:
    QWidget& window_;
    std::function<void(QWidget&)> onShown_;
};

}  // namespace

int runWindowed(int argc, char** argv, const std::function<void(QWidget&)>& onShown) {
    prepareProcess();
    std::optional<QApplication> ownApp;
    if (!QCoreApplication::instance()) ownApp.emplace(argc, argv);
    QApplication::setQuitOnLastWindowClosed(true);

    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    int exitCode = 1;
    {
        QWidget window;
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.setWindowTitle(QStringLiteral("pavexa"));
        window.setGeometry(kWindowX, kWindowY, kWindowWidth, kWindowHeight);
        if (window.winId() != 0) {
            pavexa::main(window, args);
            attachCaptionTheme(window);
            FirstFrameWatcher watcher(window, onShown);
            window.show();
            exitCode = QApplication::exec();
        }
    }
    // A preview or export still running on a worker must finish before the application goes.
    QThreadPool::globalInstance()->waitForDone();
    finishProcess();
    return exitCode;
}

}  // namespace pavexa::host
