#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <pwd.h>
#include <unistd.h>

#include "app/effect/scene/frame_folder.h"
#include "app/effect/scene/resources.h"

namespace pavexa {
namespace {

class FrameFolders : public testing::Test {
  protected:
    // A frame folder as a run that has ended left it: its owner lock names a process that is gone.
    QString leftByEndedRun(const QString& name, const char* prefix = kVideoFolderPrefix) {
        const QString path = root.filePath(QLatin1String(prefix) + name);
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

// The last holder of a folder to go removes it; earlier ones keep it.
TEST_F(FrameFolders, LastHolderRemoves) {
    std::shared_ptr<FrameFolder> folder = FrameFolder::create(root.path(), kExportFolderPrefix);
    const QString path = folder->path();
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QLatin1String(kExportFolderPrefix)));
    std::shared_ptr<FrameFolder> copy = folder;
    folder.reset();
    EXPECT_TRUE(QFileInfo(path).isDir());
    copy.reset();
    EXPECT_FALSE(QFileInfo::exists(path));
}

// A start removes what ended runs left, keeps what running programs own, and leaves a folder
// without an owner alone until it is old.
TEST_F(FrameFolders, Sweep) {
    const QString left = leftByEndedRun(QStringLiteral("dead"));
    const std::shared_ptr<FrameFolder> live = FrameFolder::create(root.path(), kVideoFolderPrefix);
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

// What a crashed export left is swept like a video's frames.
TEST_F(FrameFolders, SweepExportFolders) {
    const QString left = leftByEndedRun(QStringLiteral("dead"), kExportFolderPrefix);
    const std::shared_ptr<FrameFolder> live = FrameFolder::create(root.path(), kExportFolderPrefix);
    EXPECT_EQ(sweepLeftFrameFolders(root.path()), 1);
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_TRUE(QFileInfo(live->path()).isDir());
}

// The sweep removes only real folders of this user: a link of our name (to an old folder, or to
// a link to one), a folder of another user and a file of our name stay, and so does everything
// they point at, even when every age counts as old.
TEST_F(FrameFolders, SweepFollowsNothing) {
    QTemporaryDir outside;
    const QString precious = QDir(outside.path()).filePath(QStringLiteral("precious.txt"));
    QFile file(precious);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString video = QLatin1String(kVideoFolderPrefix);
    ASSERT_TRUE(QFile::link(outside.path(), root.filePath(video + QStringLiteral("evil"))));
    ASSERT_TRUE(QFile::link(root.filePath(video + QStringLiteral("evil")),
                            root.filePath(video + QStringLiteral("evil2"))));
    QFile plain(root.filePath(video + QStringLiteral("file")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // A frame folder of ours that holds a link out: the link goes, not what it points at.
    const QString ours = leftByEndedRun(QStringLiteral("ours"));
    ASSERT_TRUE(QFile::link(outside.path(), QDir(ours).filePath(QStringLiteral("link"))));

    QString foreign;
    if (::geteuid() == 0) {
        if (const passwd* nobody = ::getpwnam("nobody")) {
            foreign = leftByEndedRun(QStringLiteral("nobody"));
            ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), nobody->pw_uid, nobody->pw_gid), 0);
        }
    }

    EXPECT_EQ(sweepLeftFrameFolders(root.path(), -1), 1);
    EXPECT_FALSE(QFileInfo::exists(ours));
    EXPECT_TRUE(QFileInfo::exists(precious));
    EXPECT_TRUE(QFileInfo(root.filePath(video + QStringLiteral("evil"))).isSymLink());
    EXPECT_TRUE(QFileInfo(root.filePath(video + QStringLiteral("evil2"))).isSymLink());
    EXPECT_TRUE(QFileInfo(root.filePath(video + QStringLiteral("file"))).isFile());
    if (foreign.isEmpty()) GTEST_SKIP() << "not root: no folder of another user to leave";
    EXPECT_TRUE(QFileInfo::exists(QDir(foreign).filePath(QStringLiteral("frame_00001.png"))));
}

// A filesystem mounted inside a left folder is not entered: what is there stays.
TEST_F(FrameFolders, SweepStaysOnItsFilesystem) {
    const QString left = leftByEndedRun(QStringLiteral("mounted"));
    const QString mountPoint = QDir(left).filePath(QStringLiteral("mnt"));
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    if (::geteuid() != 0 ||
        QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=64k"), QStringLiteral("tmpfs"), mountPoint}) != 0)
        GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    QFile kept(QDir(mountPoint).filePath(QStringLiteral("kept")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    sweepLeftFrameFolders(root.path(), -1);
    EXPECT_TRUE(QFileInfo::exists(kept.fileName()));
    QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), mountPoint});
}

}  // namespace
}  // namespace pavexa
