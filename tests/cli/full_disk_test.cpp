#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "testing/full_disk.h"

namespace pavexa {
namespace {

struct FullDiskCase {
    const char* name;
    QStringList args;  // "%out" is the old file's path, "%scene" a small scene
    const char* oldFile;
    qsizetype oldBytes;
    // The temporary folder is on the full disk and the old file beside the scene instead.
    bool fullTemporaryFolder = false;
};

void PrintTo(const FullDiskCase& c, std::ostream* os) {
    *os << c.name;
}

// Every output of the command line onto a full disk: the command fails with exit 1 and says the
// disk is full, the old file keeps every byte and no partial or temporary file is left.
class FullDiskOutput : public testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDiskOutput, KeepsOldFile) {
    const FullDiskCase& c = GetParam();
    const test::FullDisk disk;
    if (!disk.isMounted()) GTEST_SKIP() << disk.skipReason().toStdString();
    QTemporaryDir work;
    const QString scenePath = work.filePath(QStringLiteral("scene.json"));
    QFile scene(scenePath);
    ASSERT_TRUE(scene.open(QIODevice::WriteOnly));
    scene.write(
        QJsonDocument(
            QJsonObject{{"format", "pavexa-scene"}, {"version", 1}, {"canvasW", 320}, {"canvasH", 240}})
            .toJson());
    scene.close();

    QByteArray old(c.oldBytes, '\0');
    for (qsizetype i = 0; i < old.size(); ++i)
        old[i] = char('a' + i % 26);
    const QString oldPath = c.fullTemporaryFolder ? work.filePath(QString::fromLatin1(c.oldFile))
                                                  : disk.path(QString::fromLatin1(c.oldFile));
    QFile oldFile(oldPath);
    ASSERT_TRUE(oldFile.open(QIODevice::WriteOnly) && oldFile.write(old) == old.size());
    oldFile.close();
    disk.fill();
    const auto before = disk.contents();

    QStringList args;
    for (const QString& arg : c.args)
        args << QString(arg)
                    .replace(QStringLiteral("%out"), oldPath)
                    .replace(QStringLiteral("%scene"), scenePath);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), c.fullTemporaryFolder ? disk.root() : work.path());
    // Qt would make its runtime folder in the temporary folder otherwise.
    QTemporaryDir runtime;
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    program.setProcessEnvironment(environment);
    const bool toStandardOutput = args.contains(QStringLiteral("-"));
    if (toStandardOutput)
        program.setStandardOutputFile(disk.path(QString::fromLatin1(c.oldFile)), QIODevice::Append);
    program.start(QStringLiteral(PAVEXA_BINARY_DIR "/host/pavexa"), args);
    ASSERT_TRUE(program.waitForFinished(120000));
    const QString messages = QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1) << messages.toStdString();
    EXPECT_TRUE(messages.contains(QStringLiteral("磁盘空间不足"))) << messages.toStdString();
    if (toStandardOutput) return;
    EXPECT_EQ(disk.contents(), before);
    QFile after(oldPath);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), old);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, FullDiskOutput,
    testing::Values(
        FullDiskCase{"BomCsv", {"draw", "--bom", "--rows", "20", "-o", "%out"}, "old.csv", 1836},
        FullDiskCase{"BomXlsx", {"draw", "--bom", "--rows", "20", "-o", "%out"}, "old.xlsx", 7797},
        // libxlsxwriter writes the workbook into the temporary folder first.
        FullDiskCase{"BomXlsxTemporaryFolder",
                     {"draw", "--bom", "--rows", "20", "-o", "%out"},
                     "old.xlsx",
                     7797,
                     true},
        FullDiskCase{"Svg", {"draw", "-o", "%out"}, "old.svg", 3000},
        FullDiskCase{"Png", {"draw", "-o", "%out"}, "old.png", 3000},
        FullDiskCase{"Pdf", {"draw", "-o", "%out"}, "old.pdf", 3000},
        FullDiskCase{"Set", {"draw", "--set", "-o", "%out"}, "set.pdf", 3000},
        FullDiskCase{
            "RenderPng", {"render", "%scene", "-o", "%out", "--resolution", "scene"}, "old.png", 3000},
        FullDiskCase{"RenderMp4",
                     {"render", "%scene", "-o", "%out", "--resolution", "scene", "--duration", "5"},
                     "old.mp4",
                     3000},
        // Standard output onto a file of the full disk: only the failure is checked,
        // as appending to the file is the caller's doing.
        FullDiskCase{"StandardOutput", {"draw", "-o", "-"}, "out.svg", 10}),
    [](const testing::TestParamInfo<FullDiskCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pavexa
