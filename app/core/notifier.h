#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

namespace pavexa {

// What a workspace tells its user in its message box: one message at a time, in the normal or the
// error style, hidden again after a while. Both workspaces tell through one of these, so their
// messages look and last the same; the message box widget only follows `changed`.
struct Notice {
    QString text;  // empty: nothing shown
    bool error = false;
};

class Notifier : public QObject {
    Q_OBJECT
  public:
    static constexpr std::chrono::milliseconds kShowFor{4000};

    explicit Notifier(QObject* parent = nullptr);

    // Shows `text` for kShowFor; a new message replaces the shown one.
    void notify(const QString& text, bool error = false);
    void dismiss();
    const Notice& notice() const { return notice_; }

  signals:
    void changed();

  private:
    Notice notice_;
    QTimer timer_;
};

// How a save's notice words its outcome (see saveNotice beside the save dialogs).
struct SaveWords {
    QString savedPrefix = QStringLiteral("已保存：");
    QString failurePrefix;
};

}  // namespace pavexa
