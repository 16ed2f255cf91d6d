/*
 * Covers the way from a save or open request to the file on disk. With HomeVariables setting the
 * environment and ScriptedFileDialogs answering in place of a dialog, the first tests read back
 * the requests that saveFileDialog and openMediaDialog build. The NativeDialogs tests instead find
 * the real QFileDialog among the top-level widgets, operate it and wait for the future. The
 * SavingFiles fixture scripts the chosen path inside a temporary folder, saves, and checks both
 * the outcome and what the folder then holds.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include "app/core/file_writing.h"
#include "app/services/dialogs/desktop.h"
#include "app/services/dialogs/native_file_dialogs.h"
#include "testing/case_names.h"
#include "testing/file_limits.h"
#include "testing/scripted_file_dialogs.h"
#include "testing/test_support.h"

namespace pavexa {
namespace {

// Sets or unsets the two home variables for one test and puts them back afterwards.
class HomeVariables {
  public:
    HomeVariables(const std::optional<QByteArray>& homeValue, const std::optional<QByteArray>& profileValue) {
        // Both old values are read before either variable is changed. An unset variable is kept as
        // nullopt and not as empty bytes, so that the destructor can unset it again instead of
        // leaving it set to nothing.
        for (auto& [name, saved] : saved_)
            saved = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
        apply("HOME", homeValue);
        apply("USERPROFILE", profileValue);
    }
    ~HomeVariables() {
        for (const auto& [name, saved] : saved_)
            apply(name, saved);
    }

  private:
    static void apply(const char* name, const std::optional<QByteArray>& value) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    std::pair<const char*, std::optional<QByteArray>> saved_[2] = {{"HOME", {}}, {"USERPROFILE", {}}};
};

struct FolderCase {
    const char* name;
    std::optional<QByteArray> homeValue;
    std::optional<QByteArray> profileValue;
    QString expectedHome;
};

class DefaultFolders : public testing::TestWithParam<FolderCase> {};

// The default folders follow HOME, then USERPROFILE, then the current folder.
TEST_P(DefaultFolders, Order) {
    const FolderCase& c = GetParam();
    HomeVariables variables(c.homeValue, c.profileValue);
    EXPECT_EQ(home(), c.expectedHome);
    EXPECT_EQ(defaultDirectory(true), c.expectedHome + QDir::separator() + "Videos");
    EXPECT_EQ(defaultDirectory(false), c.expectedHome + QDir::separator() + "Pictures");
    EXPECT_EQ(documentsDirectory(), c.expectedHome + QDir::separator() + "Documents");
}

// With both set, HOME wins: /home/a gives /home/a/Videos where the separator is a slash. With
// neither, the folders hang off a dot, as in ./Videos.
INSTANTIATE_TEST_SUITE_P(
    Env, DefaultFolders,
    testing::Values(FolderCase{"ProfileOnly", std::nullopt, QByteArray("C:\\Users\\a"), "C:\\Users\\a"},
                    FolderCase{"HomeFirst", QByteArray("/home/a"), QByteArray("C:\\Users\\a"), "/home/a"},
                    FolderCase{"Neither", std::nullopt, std::nullopt, "."}),
    test::ByName());

// The save dialog offers one file type, named after the content.
TEST(DesktopDialogs, SaveOneType) {
    HomeVariables variables(QByteArray("/home/a"), std::nullopt);
    // The scripted dialogs are not passed to saveFileDialog; while this object lives, requests
    // reach it and are recorded in lastSave.
    test::ScriptedFileDialogs dialogs;
    saveFileDialog("x", "png", "LED-完整图", false).waitForFinished();
    ASSERT_TRUE(dialogs.lastSave);
    EXPECT_EQ(dialogs.lastSave->directory, "/home/a/Pictures");
    EXPECT_EQ(dialogs.lastSave->suggestedName, "LED-完整图.png");
    EXPECT_EQ(dialogs.lastSave->typeLabel, "PNG 图纸");
    EXPECT_EQ(dialogs.lastSave->pattern, "png");

    // The last argument picks video: it moves the folder to Videos and changes the label's noun,
    // while the extension in capitals leads the label, png giving PNG and webm WEBM.
    saveFileDialog("x", "webm", "clip", true).waitForFinished();
    EXPECT_EQ(dialogs.lastSave->directory, "/home/a/Videos");
    EXPECT_EQ(dialogs.lastSave->typeLabel, "WEBM 视频");
}

// The open dialog offers pictures or videos, in order.
TEST(DesktopDialogs, OpenMediaTypes) {
    test::ScriptedFileDialogs dialogs;
    dialogs.answer = "/media/site.jpg";
    EXPECT_EQ(openMediaDialog(false).result(), std::optional<QString>("/media/site.jpg"));
    EXPECT_EQ(dialogs.lastOpen->groupLabel, "图片");
    EXPECT_EQ(dialogs.lastOpen->extensions, QStringList({"png", "jpg", "jpeg", "gif", "bmp", "webp"}));

    dialogs.answer.reset();
    EXPECT_EQ(openMediaDialog(true).result(), std::nullopt);
    EXPECT_EQ(dialogs.lastOpen->groupLabel, "视频");
    EXPECT_EQ(dialogs.lastOpen->extensions, QStringList({"mp4", "webm", "mov", "m4v", "avi", "mkv"}));
}

// The Qt dialog behind the native seam: shown without blocking, answering on close.
QFileDialog* shownFileDialog() {
    // Stays null if no dialog becomes visible before waitUntil gives up, so callers must assert on
    // the result before using it.
    QFileDialog* found = nullptr;
    test::waitUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
                found = dialog;
        return found != nullptr;
    });
    return found;
}

// The save dialog shows the request and answers the chosen path.
TEST(NativeDialogs, SaveAnswersPath) {
    QTemporaryDir folder;
    auto answer = nativeFileDialogs().askSavePath({folder.path(), "plan.png", "PNG 图纸", "png"});
    QFileDialog* dialog = shownFileDialog();
    ASSERT_NE(dialog, nullptr);
    // The dialog is on screen but unanswered, so the future must still be open; a blocking dialog
    // would not have let the test get here.
    EXPECT_FALSE(answer.isFinished());
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->nameFilters(), QStringList{"PNG 图纸 (*.png)"});
    // Compared in canonical form because the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
    dialog->selectFile(folder.filePath("chosen"));
    // accept is a protected slot in QFileDialog, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(dialog, "accept");
    ASSERT_TRUE(test::waitUntil([&] { return answer.isFinished(); }));
    ASSERT_TRUE(answer.result());
    EXPECT_EQ(QFileInfo(*answer.result()).fileName(), "chosen");
}

// A request of several types offers each, and choosing another type renames the typed file.
TEST(NativeDialogs, SaveOtherTypes) {
    QTemporaryDir folder;
    SaveDialogRequest request{folder.path(), "清单.xlsx", "XLSX 表格", "xlsx"};
    request.otherTypes = {{"CSV 表格", "csv"}};
    auto answer = nativeFileDialogs().askSavePath(request);
    QFileDialog* dialog = shownFileDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->nameFilters(), QStringList({"XLSX 表格 (*.xlsx)", "CSV 表格 (*.csv)"}));
    // Emitted by hand to act as the user's choice of type. The suggested 清单.xlsx must become
    // 清单.csv by the time accept takes the name.
    emit dialog->filterSelected("CSV 表格 (*.csv)");
    QMetaObject::invokeMethod(dialog, "accept");
    ASSERT_TRUE(test::waitUntil([&] { return answer.isFinished(); }));
    ASSERT_TRUE(answer.result());
    EXPECT_EQ(QFileInfo(*answer.result()).fileName(), "清单.csv");
}

// Closing the open dialog answers nothing.
TEST(NativeDialogs, OpenClosed) {
    auto answer = nativeFileDialogs().askOpenPath(openDialogRequest(true));
    QFileDialog* dialog = shownFileDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->nameFilters(), QStringList{"视频 (*.mp4 *.webm *.mov *.m4v *.avi *.mkv)"});
    dialog->reject();
    ASSERT_TRUE(test::waitUntil([&] { return answer.isFinished(); }));
    EXPECT_EQ(answer.result(), std::nullopt);
}

// A file that cannot be opened reads as empty, so a match with non-empty content also proves that
// the file is there.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is flushed and closed when the QFile goes out of scope, so its bytes are in place for
// the save that follows.
void putFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Runs each save against a fresh temporary folder. A test sets dialogs.answer to the path to be
// chosen, calls save, which waits for the end, then compares contents and entries.
class SavingFiles : public testing::Test {
  protected:
    QTemporaryDir folder;
    test::ScriptedFileDialogs dialogs;

    SaveOutcome save(const QByteArray& bytes, const QString& extension = "png") {
        return saveFileDialog(bytes, extension, "drawing", false).result();
    }
    // Nothing but the chosen file may be left in the folder: no temporary files.
    QStringList entries() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }
};

// Writes the bytes where the user chose.
TEST_F(SavingFiles, WritesBytes) {
    dialogs.answer = folder.filePath("plan.png");
    const QByteArray bytes(300000, 'p');
    const SaveOutcome outcome = save(bytes);
    EXPECT_FALSE(outcome.failed());
    EXPECT_EQ(outcome.path, folder.filePath("plan.png"));
    EXPECT_EQ(contentOf(folder.filePath("plan.png")), bytes);
    EXPECT_EQ(entries(), QStringList{"plan.png"});
}

// Takes a name without an extension as given.
TEST_F(SavingFiles, NoExtension) {
    dialogs.answer = folder.filePath("plan");
    EXPECT_EQ(save("<svg/>", "svg").path, folder.filePath("plan"));
    EXPECT_EQ(contentOf(folder.filePath("plan")), "<svg/>");
}

// Replaces an old file whole.
TEST_F(SavingFiles, ReplacesOldFile) {
    // 5000 old bytes against 8 new ones: writing over the start without cutting the file would
    // leave an old tail behind.
    putFile(folder.filePath("plan.pdf"), QByteArray(5000, 'o'));
    dialogs.answer = folder.filePath("plan.pdf");
    EXPECT_FALSE(save("%PDF-new", "pdf").failed());
    EXPECT_EQ(contentOf(folder.filePath("plan.pdf")), "%PDF-new");
    EXPECT_EQ(entries(), QStringList{"plan.pdf"});
}

// Cancel writes nothing.
TEST_F(SavingFiles, Cancel) {
    dialogs.answer.reset();
    const SaveOutcome outcome = save("bytes");
    EXPECT_TRUE(outcome.cancelled());
    EXPECT_TRUE(entries().isEmpty());
}

// A folder that cannot exist fails with a description.
TEST_F(SavingFiles, ImpossibleFolder) {
    // notes.txt is an ordinary file, so no folder of that name can be made and nothing can be
    // created below it.
    putFile(folder.filePath("notes.txt"), "not a folder");
    dialogs.answer = folder.filePath("notes.txt/plan.png");
    const SaveOutcome outcome = save("bytes");
    EXPECT_TRUE(outcome.failed());
    EXPECT_FALSE(outcome.cancelled());
    EXPECT_FALSE(outcome.path);
    EXPECT_TRUE(outcome.error.contains("plan.png")) << outcome.error.toStdString();
}

// A write that runs out of room half-way (the file size limit stands in for a full disk) fails
// and leaves the old file as it was.
TEST_F(SavingFiles, FullDisk) {
    PAVEXA_SKIP_WITHOUT_FILE_LIMITS();
    putFile(folder.filePath("plan.png"), "old drawing");
    dialogs.answer = folder.filePath("plan.png");

    // Declared outside the block so that it outlives the size limit, which is lifted before the
    // files are checked.
    SaveOutcome outcome;
    {
        // 64 KiB against a save of 1 MiB, sixteen times as much. The old drawing was put down
        // before the limit applied.
        const test::FileSizeLimit small(64 * 1024);
        ASSERT_TRUE(small.holds());
        outcome = save(QByteArray(1024 * 1024, 'n'));
    }

    EXPECT_TRUE(outcome.failed());
    EXPECT_EQ(contentOf(folder.filePath("plan.png")), "old drawing");
    EXPECT_EQ(entries(), QStringList{"plan.png"});
}

// A read-only folder fails, and keeps the old file.
TEST_F(SavingFiles, ReadOnlyFolder) {
    PAVEXA_SKIP_WITHOUT_FILE_LIMITS();
    const QString locked = folder.filePath("locked");
    ASSERT_TRUE(QDir().mkdir(locked));
    putFile(locked + "/plan.png", "old drawing");
    // A temporary folder is open to its owner alone by default. Others are let through here, or
    // the write could fail at the outer folder and prove nothing about the locked one.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                             QFile::ReadOther | QFile::ExeOther);
    // Without write permission no file can be created or renamed in the folder, while reading and
    // entering still work. This has to come after plan.png was put there.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(locked + "/plan.png", QFile::ReadOwner | QFile::ReadOther);

    QString error;
    {
        // Root is not held back by permission bits, so the write has to run without that
        // privilege. The block ends this before the permissions are changed back.
        const test::UnprivilegedFileAccess unprivileged;
        error = writeFileAtomically(locked + "/plan.png", "new drawing");
    }
    // Owner write access is restored so that the temporary folder can be emptied when it is
    // destroyed.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contentOf(locked + "/plan.png"), "old drawing");
    // The fixture's entries function lists only the outer folder, so the inner one is listed
    // directly to show that no temporary file was left.
    EXPECT_EQ(QDir(locked).entryList(QDir::Files | QDir::Hidden), QStringList{"plan.png"});
}

}  // namespace
}  // namespace pavexa
