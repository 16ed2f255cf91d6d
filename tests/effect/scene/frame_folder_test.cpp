#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>

#include "app/effect/scene/frame_folder.h"
#include "app/effect/scene/resources.h"

namespace pavexa {
namespace {

class FrameFolders : public testing::Test {
  protected:
    // A frame folder as a run that has ended left it: its owner lock names a process that is gone.
    QString leftByEndedRun(const QString& name) {
        const QString path = root.filePath(QLatin1String(kVideoFolderPrefix) + name);
        EXPECT_TRUE(QDir().mkpath(path));
        QFile lock(QDir(path).filePath(QLatin1String(kFrameFolderOwnerFile)));
        EXPECT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write("2147483000\npavexa\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        QFile frame(QDir(path).filePath(QStringLiteral("frame_00001.png")));
        EXPECT_TRUE(frame.open(QIODevice::WriteOnly));
        return path;
    }

    QTemporaryDir root;
};

// The last copy of a resource to go removes its folder; earlier copies keep it.
TEST_F(FrameFolders, LastCopyRemoves) {
    MediaResource video;
    video.frameFolder = FrameFolder::create(root.path());
    const QString path = video.frameFolder->path();
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QLatin1String(kVideoFolderPrefix)));
    MediaResource copy = video;
    video = MediaResource();
    EXPECT_TRUE(QFileInfo(path).isDir());
    copy = MediaResource();
    EXPECT_FALSE(QFileInfo::exists(path));
}

// A start removes what ended runs left, keeps what running programs own, and leaves a folder
// without an owner alone until it is old.
TEST_F(FrameFolders, Sweep) {
    const QString left = leftByEndedRun(QStringLiteral("dead"));
    const std::shared_ptr<FrameFolder> live = FrameFolder::create(root.path());
    const QString unowned = root.filePath(QLatin1String(kVideoFolderPrefix) + QStringLiteral("old"));
    ASSERT_TRUE(QDir().mkpath(unowned));
    const QString unrelated = root.filePath(QStringLiteral("other_folder"));
    ASSERT_TRUE(QDir().mkpath(unrelated));

    EXPECT_EQ(sweepLeftFrameFolders(root.path()), 1);
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_TRUE(QFileInfo(live->path()).isDir());
    EXPECT_TRUE(QFileInfo(unowned).isDir());
    EXPECT_TRUE(QFileInfo(unrelated).isDir());

    EXPECT_EQ(sweepLeftFrameFolders(root.path(), -1), 1);
    EXPECT_FALSE(QFileInfo::exists(unowned));
    EXPECT_TRUE(QFileInfo(live->path()).isDir());
}

}  // namespace
}  // namespace pavexa
