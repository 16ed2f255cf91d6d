/*
 * Walks the memory of dialog folders through a chain of requests, where later steps depend on the
 * answers before them. The scripted dialogs record the directory a request arrived with, and the
 * answer set beforehand decides what is remembered for the next one of its kind.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/services/dialogs/desktop.h"
#include "testing/printers.h"
#include "testing/scripted_file_dialogs.h"

namespace pavexa {
namespace {

// Each kind of file starts in its default folder, then where the user last chose a file of that
// kind during the run; a cancelled dialog changes nothing, and the kinds stay apart.
TEST(DialogFolders, FollowTheLastChoicePerKind) {
    // The memory outlives a single test, so it is cleared here and again at the end.
    forgetDialogFolders();
    test::ScriptedFileDialogs dialogs;
    QTemporaryDir photos, exports;

    dialogs.answer = photos.filePath(QStringLiteral("site.jpg"));
    askOpenPath(openDialogRequest(false)).waitForFinished();
    EXPECT_EQ(dialogs.lastOpen->directory, defaultDirectory(false));

    dialogs.answer = std::nullopt;
    askSavePath(saveDialogRequest(QStringLiteral("png"), QStringLiteral("a"), false)).waitForFinished();
    EXPECT_EQ(dialogs.lastSave->directory, photos.path()) << "pictures share one folder";

    // This save still opens in photos; its own answer moves pictures to exports, which only the
    // next request shows.
    dialogs.answer = exports.filePath(QStringLiteral("b.png"));
    askSavePath(saveDialogRequest(QStringLiteral("png"), QStringLiteral("b"), false)).waitForFinished();
    EXPECT_EQ(dialogs.lastSave->directory, photos.path()) << "the cancelled save changed nothing";
    askOpenPath(openDialogRequest(false)).waitForFinished();
    EXPECT_EQ(dialogs.lastOpen->directory, exports.path());

    askSavePath(saveDialogRequest(QStringLiteral("mp4"), QStringLiteral("c"), true)).waitForFinished();
    EXPECT_EQ(dialogs.lastSave->directory, defaultDirectory(true)) << "videos keep their own folder";
    // The scene request starts from the Pictures default, like a picture, but its kind differs.
    // Getting that default and not exports shows that the kind, not the starting folder, selects
    // the memory.
    SaveDialogRequest scene = saveDialogRequest(QStringLiteral("json"), QStringLiteral("d"), false);
    scene.kind = FileKind::Scene;
    askSavePath(scene).waitForFinished();
    EXPECT_EQ(dialogs.lastSave->directory, defaultDirectory(false)) << "scenes keep theirs";
    askOpenPath({QStringLiteral("项目"), {QStringLiteral("json")}, FileKind::Project, documentsDirectory()})
        .waitForFinished();
    EXPECT_EQ(dialogs.lastOpen->directory, documentsDirectory()) << "projects keep theirs";
    forgetDialogFolders();
}

}  // namespace
}  // namespace pavexa
