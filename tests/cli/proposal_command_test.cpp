#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/cli/proposal_command.h"
#include "testing/pdf_readers.h"
#include "testing/printers.h"

namespace pavexa {
namespace {

struct CommandRun {
    int code;
    QString out;
    QString err;
};

CommandRun proposal(const QStringList& args) {
    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const int code = runProposalCommand(args, out, err);
    return {code, QString::fromUtf8(out.data()), QString::fromUtf8(err.data())};
}

// The help names every option.
TEST(ProposalCommand, Help) {
    const CommandRun run = proposal({"--help"});
    ASSERT_EQ(run.code, 0);
    for (const char* option : {"--project", "--scene", "--prices", "--no-price", "-o"})
        EXPECT_TRUE(run.out.contains(option)) << option;
}

// Without a scene the proposal is written where -o says, and its path printed.
TEST(ProposalCommand, Writes) {
    QTemporaryDir folder;
    const QString path = folder.filePath("方案.pdf");
    const CommandRun run = proposal({"--no-price", "-o", path});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.trimmed(), QDir::toNativeSeparators(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_GE(test::pdfPageCount(pdf), 8);
    EXPECT_FALSE(test::pageTexts(pdf).join('\n').contains("报价"));
}

// Refused inputs exit 2 and write nothing: a scene whose media are missing (named), a bad
// option, a file name that is not a PDF.
TEST(ProposalCommand, Refused) {
    QTemporaryDir folder;
    QFile scene(folder.filePath("scene.json"));
    ASSERT_TRUE(scene.open(QIODevice::WriteOnly));
    scene.write(R"({"format": "pavexa-scene", "version": 2, "background": "gone.jpg"})");
    scene.close();
    const QString path = folder.filePath("p.pdf");
    CommandRun run = proposal({"--scene", scene.fileName(), "-o", path});
    EXPECT_EQ(run.code, 2);
    EXPECT_TRUE(run.err.contains("gone.jpg")) << run.err.toStdString();
    EXPECT_EQ(proposal({"--colour", "-o", path}).code, 2);
    EXPECT_EQ(proposal({"-o", folder.filePath("p.docx")}).code, 2);
    EXPECT_EQ(QDir(folder.path()).entryList({"p.*"}, QDir::Files), QStringList());
}

}  // namespace
}  // namespace pavexa
