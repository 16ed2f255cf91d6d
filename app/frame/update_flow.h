#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

#include "app/services/update/updater.h"

class QDialog;
class QWidget;

namespace pavexa {

// The frame's side of updating: the silent check after start, the title bar's check, and the
// dialogs that offer the download and the installation. It owns the frame's `updateBusy` and
// `updateProgress` and reports every change of them through `StateChanged`, so the frame can
// redraw its update button. Dialogs open over `dialogParent`.
class UpdateFlow : public QObject {
    Q_OBJECT
  public:
    using StateChanged = std::function<void(bool busy, double progress)>;

    static constexpr int kStartupCheckDelayMs = 2000;

    UpdateFlow(Updater& updater, QWidget* dialogParent, StateChanged onStateChanged,
               QObject* parent = nullptr);
    // Cancels the start-up check and the results subscription and closes the updater's stream.
    ~UpdateFlow() override;

    // Subscribes to the updater's results and schedules the silent check; call once, when the
    // frame is first shown.
    void start();

    bool busy() const { return busy_; }
    double progress() const { return progress_; }

    // Checks for a new version unless a check or download of this flow is already running.
    // A silent check says nothing when the running version is the latest.
    void checkUpdate(bool silent = false);
    void onUpdateResult(const UpdateResult& result);
    QDialog* showUpdateDialog(const UpdateInfo& info);
    void startDownload();
    QDialog* confirmInstall(const QString& path);
    QDialog* showMessage(const QString& title, const QString& body);

  private:
    void setState(bool busy, double progress);

    Updater& updater_;
    QPointer<QWidget> dialogParent_;
    StateChanged onStateChanged_;
    QTimer startupCheck_;
    QMetaObject::Connection subscription_;
    bool busy_ = false;
    double progress_ = 0;
};

}  // namespace pavexa
