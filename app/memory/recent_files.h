#pragma once

#include <QList>
#include <QString>

namespace pavexa {

// Which flow a remembered file opens through.
enum class RecentKind { Project, Scene };

struct RecentFile {
    QString path;  // absolute and clean
    RecentKind kind = RecentKind::Project;

    bool operator==(const RecentFile&) const = default;
};

// The file of the recently opened list in the per-user data folder.
QString defaultRecentFilesPath();

// "最近打开": the project and scene files last opened or saved, newest first, each path once, at
// most kMaxEntries, kept in a small JSON file per user. Every change reads the file again first,
// so two windows open at once add to one list instead of overwriting each other's. A file that
// cannot be read (broken, of another format, not a regular file) counts as an empty list and is
// replaced by the next change; a list that cannot be written stays as it is for this run, since it
// is a convenience and never work to lose.
class RecentFiles {
  public:
    static constexpr int kMaxEntries = 10;

    explicit RecentFiles(QString filePath = defaultRecentFilesPath());

    const QString& filePath() const { return filePath_; }
    // The list as last read or changed.
    const QList<RecentFile>& entries() const { return entries_; }

    // Reads the file again.
    void reload();
    // Puts `path` first, as `kind`; a path already listed moves up, and the oldest beyond
    // kMaxEntries go. Paths are compared once made absolute and clean.
    void add(const QString& path, RecentKind kind);
    // Takes `path` off the list.
    void remove(const QString& path);
    // Takes every file that is gone (or is no longer a regular file) off the list.
    void removeMissing();

    // Whether the entry's file is gone: the list shows it greyed.
    static bool missing(const RecentFile& file);

  private:
    template <class Change>
    void change(Change change);

    QString filePath_;
    QList<RecentFile> entries_;
};

}  // namespace pavexa
