#pragma once

#include <QDateTime>
#include <QLockFile>
#include <QString>

#include <memory>

namespace pavexa {

// Prefix of the temporary folder in which older versions kept a prepared video's frame files;
// those left behind are still swept.
inline constexpr char kVideoFolderPrefix[] = "led_video_";
// Prefix of the temporary folder a video export's encoder writes its file into.
inline constexpr char kExportFolderPrefix[] = "led_export_";

// A temporary folder owned by this run: every holder that shares it keeps it, and the last one to
// go removes it with its files. A lock inside names the
// owning process, so a later start can tell the folders of runs that ended abnormally from those
// of programs still running.
class FrameFolder {
  public:
    // Makes a new folder named `prefix` and six random characters in `tempRoot`. Throws Failure.
    static std::shared_ptr<FrameFolder> create(const QString& tempRoot, const char* prefix);
    ~FrameFolder();
    FrameFolder(const FrameFolder&) = delete;
    FrameFolder& operator=(const FrameFolder&) = delete;

    const QString& path() const { return path_; }

  private:
    explicit FrameFolder(QString path);

    QString path_;
    QLockFile owner_;
};

// The lock file inside a frame folder that names its owner.
inline constexpr char kFrameFolderOwnerFile[] = "owner.lock";

// Removes the video and export folders in `tempRoot` whose owner has ended, and those without
// an owner (made by older versions) once they are older than `unownedAge`; never a folder of a
// program still running. Only real folders of this user on the temporary folder's own
// filesystem are touched: a link, a link to a link, another user's folder or a file of that
// name stays, and nothing is followed out of the folder. Answers how many were removed.
int sweepLeftFrameFolders(const QString& tempRoot, qint64 unownedAgeSeconds = 24 * 3600);

}  // namespace pavexa
