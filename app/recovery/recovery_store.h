#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QString>

#include <memory>
#include <optional>

namespace pavexa {

// The per-user folder where running programs keep their unsaved work.
QString defaultRecoveryFolder();

// Work a run left behind when it ended abnormally, held by this run (no other start offers it)
// until dropped. Dropping it without remove() leaves the file for the next start.
class LeftWork {
  public:
    LeftWork(QString path, QByteArray json, std::unique_ptr<QLockFile> lock);
    const QString& path() const { return path_; }
    const QByteArray& json() const { return json_; }
    // Deletes the file: the user restored or discarded it.
    void remove();

  private:
    QString path_;
    QByteArray json_;
    std::unique_ptr<QLockFile> lock_;
};

// One file per running program, beside a lock the program holds for as long as it runs; a file
// whose lock nobody holds was left by a run that crashed, was killed or lost its power. The
// names carry the process id and the start time, so a later run that happens to get the same
// process id never takes an old file for its own.
class RecoveryStore {
  public:
    explicit RecoveryStore(QString folder = defaultRecoveryFolder());
    RecoveryStore(const RecoveryStore&) = delete;
    RecoveryStore& operator=(const RecoveryStore&) = delete;
    // Leaves the file in place: only clear() marks a normal end.
    ~RecoveryStore();

    const QString& folder() const { return folder_; }
    const QString& path() const { return path_; }

    // Replaces this run's file atomically. Throws Failure.
    void write(const QByteArray& json);
    // Removes this run's file: nothing unsaved, or a normal exit.
    void clear();
    // The newest file a run that has ended left behind, if any.
    std::optional<LeftWork> takeLeftWork() const;

  private:
    QString folder_;
    QString path_;
    QLockFile lock_;
};

}  // namespace pavexa
