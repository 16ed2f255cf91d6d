#pragma once

#include <QObject>
#include <QTimer>

#include "app/recovery/recovery_store.h"

namespace pavexa {

class LedApp;
struct UnsavedWork;

// Keeps the work of both workspaces safe from a crash or a power cut: while anything is unsaved it
// is written aside every 30 s and whenever the workspace is switched, and a start that finds work
// a lost run left behind offers it back. A normal end removes this run's file.
class RecoveryFlow : public QObject {
    Q_OBJECT
  public:
    explicit RecoveryFlow(LedApp& app, const QString& folder = defaultRecoveryFolder());
    // A normal end: nothing is left to recover.
    ~RecoveryFlow() override;

    static constexpr int kIntervalMs = 30'000;

    // Writes the unsaved work now, or removes the file when nothing is unsaved.
    void keepNow();
    // At start: asks "恢复上次未保存的工作" / "放弃" for the newest work a lost run left behind.
    void offerLeftWork();

    const RecoveryStore& store() const { return store_; }

  private:
    UnsavedWork currentWork() const;
    void restore(const UnsavedWork& work);
    void tell(const QString& message, bool error);

    LedApp& app_;
    RecoveryStore store_;
    QTimer timer_;
    bool warned_ = false;
};

}  // namespace pavexa
