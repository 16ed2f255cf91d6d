#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QString>
#include <QStringList>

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

// What a start finds in the recovery folder besides the files of running programs.
struct LeftWorkSearch {
    // The newest file of an ended run that this version reads, held until dropped.
    std::optional<LeftWork> work;
    // Files of ended runs written by a newer version: left where they are for that version.
    int newerVersion = 0;
    // Entries of ended runs that are not read and are left alone, each as "name（why）": not a
    // regular file (a link, a pipe, a folder), larger than the cap, or not a recovery file we
    // can read. The name is shown escaped.
    QStringList unreadable;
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
    // Looks at what runs that have ended left behind; never blocks and never follows a link:
    // only regular files of at most kMaxUnsavedWorkBytes are opened.
    LeftWorkSearch findLeftWork() const;

  private:
    QString folder_;
    QString path_;
    QLockFile lock_;
};

}  // namespace pavexa
