#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

#include "app/drawing/documents/bom_tables.h"
#include "app/drawing/documents/table_csv.h"
#include "app/drawing/workspace/export_job.h"
#include "app/drawing/workspace/preview_card.h"
#include "testing/pdf_readers.h"
#include "testing/scripted_file_dialogs.h"
#include "testing/table_readers.h"
#include "tests/drawing/workspace/workspace_driver.h"

namespace pavexa {
namespace {

const QString kDefaultName = QStringLiteral("LED-完整图-横装-22x24-7040x3840mm");

// Exports through the real flow; the save dialog is answered with a file in a temporary folder.
class WorkspaceExport : public testing::Test {
  protected:
    test::WorkspaceDriver ui;
    test::ScriptedFileDialogs dialogs;
    QTemporaryDir folder;

    // The user accepts the proposed name in `folder`.
    void acceptProposedNames() {
        dialogs.onSave = [this](const SaveDialogRequest& request) {
            return folder.filePath(request.suggestedName);
        };
    }

    // Presses the export button, accepts the proposed name and waits for the file.
    QString exportAndSave(const QString& format) {
        acceptProposedNames();
        ui.pressExport(format);
        EXPECT_TRUE(ui.waitForExport());
        return dialogs.lastSave ? folder.filePath(dialogs.lastSave->suggestedName) : QString();
    }

    QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// The pixel map is made off the UI thread and saved as a PNG of the screen's resolution.
TEST_F(WorkspaceExport, PixelMap) {
    const QString path = exportAndSave("pixelmap");
    EXPECT_EQ(dialogs.lastSave->suggestedName, QStringLiteral("LED-像素图-横装-22x24-7040x3840mm.png"));
    EXPECT_EQ(ui.messageShown(), QStringLiteral("图片已保存：") + path);
    const QImage image(path);
    EXPECT_EQ(image.size(), QSize(3784, 2064));
    EXPECT_EQ(image.pixel(2 * 172 - 3, 2) & 0xffffff, 0x2e3d52u);
}

// The bill of materials is offered as XLSX and CSV under its proposed name and written as the
// workbook of the shown form's model.
TEST_F(WorkspaceExport, BomWorkbook) {
    ui.type("spareRate", "10");
    const QString path = exportAndSave("bom");
    ASSERT_TRUE(dialogs.lastSave);
    EXPECT_EQ(dialogs.lastSave->suggestedName, QStringLiteral("LED-物料清单-横装-22x24-7040x3840mm.xlsx"));
    EXPECT_EQ(dialogs.lastSave->typeLabel, "XLSX 表格");
    EXPECT_EQ(dialogs.lastSave->otherTypes, QList<FileType>({{"CSV 表格", "csv"}}));
    EXPECT_EQ(ui.messageShown(), "物料清单已保存：" + path);
    EXPECT_FALSE(ui.messageIsError());
    QString error;
    const QJsonArray sheets = test::readXlsx(read(path), &error);
    ASSERT_EQ(sheets.size(), 2) << error.toStdString();
    EXPECT_EQ(sheets[0].toObject()["name"].toString(), "物料清单");
    EXPECT_EQ(sheets[1].toObject()["name"].toString(), "钢管下料单");
    // 528 modules and 10 % of them as spares: the form was generated before the export. The
    // lines start under the project's header block.
    QJsonArray modules;
    for (const QJsonValue& row : sheets[0].toObject()["rows"].toArray())
        if (row[0]["value"].toString() == "LED模组") modules = row.toArray();
    EXPECT_EQ(modules[4].toObject()["value"].toDouble(), 53);
    EXPECT_EQ(modules[5].toObject()["value"].toDouble(), 581);
}

// A name ending in .csv gets the CSV file; any other ending is refused with the reason.
TEST_F(WorkspaceExport, BomByExtension) {
    dialogs.answer = folder.filePath("清单.csv");
    ui.pressExport("bom");
    ASSERT_TRUE(ui.waitForExport());
    EXPECT_EQ(read(folder.filePath("清单.csv")), csvBytes(bomTables(*ui.state().model)));

    dialogs.answer = folder.filePath("清单.txt");
    ui.pressExport("bom");
    ASSERT_TRUE(ui.waitForExport());
    EXPECT_EQ(ui.messageShown(), "导出失败：文件名应以 .xlsx 或 .csv 结尾");
    EXPECT_TRUE(ui.messageIsError());
    EXPECT_FALSE(QFile::exists(folder.filePath("清单.txt")));
}

// A bad materials field fails the export with its message before any file is asked for; the
// drawing stands.
TEST_F(WorkspaceExport, BomBadField) {
    ui.type("stockLength", "6 m");
    ui.pressExport("bom");
    ASSERT_TRUE(ui.waitForExport());
    EXPECT_EQ(ui.messageShown(), "导出失败：原料管长应为 500–20000mm。");
    EXPECT_TRUE(ui.messageIsError());
    EXPECT_EQ(dialogs.saveQuestions, 0);
    EXPECT_TRUE(ui.state().model);
    EXPECT_EQ(ui.formError(), "");
    EXPECT_TRUE(ui.workspace().previewCard()->exportButton("bom")->isEnabled());
}

// The drawing set is made off the UI thread and saved as one A3 PDF under the screen's name.
TEST_F(WorkspaceExport, DrawingSet) {
    acceptProposedNames();
    ui.pressExport("set");
    EXPECT_TRUE(ui.state().exporting);
    for (const char* format : {"svg", "png", "pdf", "pixelmap", "set", "bom"})
        EXPECT_FALSE(ui.workspace().previewCard()->exportButton(format)->isEnabled()) << format;
    ASSERT_TRUE(ui.waitForExport());
    ASSERT_TRUE(dialogs.lastSave);
    EXPECT_EQ(dialogs.lastSave->suggestedName, QStringLiteral("LED-横装-22x24-7040x3840mm-图纸集.pdf"));
    EXPECT_EQ(dialogs.lastSave->pattern, "pdf");
    const QString path = folder.filePath(dialogs.lastSave->suggestedName);
    EXPECT_EQ(ui.messageShown(), QStringLiteral("图纸集已保存：") + path);
    EXPECT_FALSE(ui.messageIsError());
    const QByteArray pdf = read(path);
    // The cover, five views, the bill of materials and the cut list, one sheet each.
    EXPECT_EQ(test::pdfPageCount(pdf), 8);
    const QSizeF page = test::pdfPageSize(pdf);
    EXPECT_NEAR(page.width(), 420 * 72 / 25.4, 0.01);
    EXPECT_NEAR(page.height(), 297 * 72 / 25.4, 0.01);
    const QString cover = test::textByLines(test::wordBoxesByPage(pdf).value(0));
    EXPECT_TRUE(cover.contains(QStringLiteral("22 列 × 24 行"))) << cover.toStdString();
    const QString cutList = test::textByLines(test::wordBoxesByPage(pdf).value(7));
    EXPECT_TRUE(cutList.contains(QStringLiteral("钢管下料单"))) << cutList.toStdString();
    EXPECT_TRUE(ui.workspace().previewCard()->exportButton("set")->isEnabled());
}

// The set is made from the form as it stands: edits not yet generated are generated first.
TEST_F(WorkspaceExport, DrawingSetAfterEdit) {
    ui.type("cols", "10");
    acceptProposedNames();
    ui.pressExport("set");
    ASSERT_TRUE(ui.waitForExport());
    ASSERT_TRUE(dialogs.lastSave);
    EXPECT_EQ(dialogs.lastSave->suggestedName, QStringLiteral("LED-横装-10x24-3200x3840mm-图纸集.pdf"));
}

// A PNG of eight thousand pixels is saved under the proposed name.
TEST_F(WorkspaceExport, Png8000) {
    ui.choosePngSize("8000 px");
    EXPECT_EQ(ui.state().pngSize, "8000");
    const QString path = exportAndSave("png");
    EXPECT_EQ(dialogs.lastSave->suggestedName, kDefaultName + ".png");
    EXPECT_EQ(dialogs.lastSave->typeLabel, "PNG 图纸");
    const QImage image(path);
    EXPECT_EQ(image.width(), 8000);
    EXPECT_EQ(image.height(), 3030);  // 605.9 / 1600 of the width
    EXPECT_EQ(ui.messageShown(), "图片已保存：" + path);
    EXPECT_FALSE(ui.messageIsError());
}

// The SVG and the PDF open in their readers.
TEST_F(WorkspaceExport, SvgAndPdf) {
    const QString svg = exportAndSave("svg");
    EXPECT_TRUE(svg.endsWith(".svg"));
    QProcess rsvg;
    rsvg.start("rsvg-convert", {"-w", "800", "-o", folder.filePath("svg.png"), svg});
    ASSERT_TRUE(rsvg.waitForFinished(60000));
    EXPECT_EQ(rsvg.exitCode(), 0) << rsvg.readAllStandardError().constData();
    EXPECT_EQ(QImage(folder.filePath("svg.png")).width(), 800);

    ui.pressView("power");
    const QString pdf = exportAndSave("pdf");
    EXPECT_TRUE(QFileInfo(pdf).fileName().startsWith("LED-LED电源连接图-横装-")) << pdf.toStdString();
    const QSizeF page = test::pdfPageSize(read(pdf));
    EXPECT_NEAR(std::max(page.width(), page.height()), 1190.55, 0.01);
    EXPECT_FALSE(test::embeddedFonts(read(pdf)).isEmpty());
}

// A cancelled save writes nothing, and says so.
TEST_F(WorkspaceExport, Cancelled) {
    ui.pressExport("svg");
    ASSERT_TRUE(ui.waitForExport());
    EXPECT_EQ(ui.messageShown(), "已取消保存");
    EXPECT_FALSE(ui.messageIsError());
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

// A failed write is reported as an error.
TEST_F(WorkspaceExport, FailedWrite) {
    QFile blocker(folder.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    dialogs.answer = folder.filePath("not-a-folder/plan.svg");
    ui.pressExport("svg");
    ASSERT_TRUE(ui.waitForExport());
    EXPECT_TRUE(ui.messageShown().startsWith("导出失败：")) << ui.messageShown().toStdString();
    EXPECT_GT(ui.messageShown().size(), QStringLiteral("导出失败：").size());
    EXPECT_TRUE(ui.messageIsError());
}

// An export that cannot generate stops without a message.
TEST_F(WorkspaceExport, CannotGenerate) {
    ui.type("rows", "0");
    ui.pressExport("png");
    EXPECT_FALSE(ui.state().exporting);
    EXPECT_EQ(dialogs.saveQuestions, 0);
    EXPECT_EQ(ui.messageShown(), "");
    EXPECT_FALSE(ui.formError().isEmpty());
}

// While the export runs the buttons are off, a second press does nothing, the form can be
// edited, and the file is the drawing the export started with.
TEST_F(WorkspaceExport, WhileRunning) {
    ui.choosePngSize("8000 px");
    acceptProposedNames();
    ui.pressExport("png");
    ASSERT_TRUE(ui.state().exporting);
    for (const char* format : {"svg", "png", "pdf"})
        EXPECT_FALSE(ui.workspace().previewCard()->exportButton(format)->isEnabled()) << format;
    ui.workspace().exportAs("svg");  // a press that gets through all the same
    ui.type("cols", "10");
    ui.pressGenerate();
    ASSERT_TRUE(ui.waitForExport());
    EXPECT_EQ(dialogs.saveQuestions, 1);
    EXPECT_EQ(dialogs.lastSave->suggestedName, kDefaultName + ".png");
    EXPECT_EQ(QImage(folder.filePath(kDefaultName + ".png")).width(), 8000);
    for (const char* format : {"svg", "png", "pdf"})
        EXPECT_TRUE(ui.workspace().previewCard()->exportButton(format)->isEnabled()) << format;
}

// "发送到效果图" generates a changed form first and hands over its design with the workspace's
// link, the same at every send and another in another workspace; a form that cannot generate
// sends nothing.
TEST_F(WorkspaceExport, Send) {
    QSignalSpy sent(&ui.workspace(), &DrawingWorkspace::screenSent);
    ui.type("cols", "10");
    ui.click(ui.workspace().previewCard()->sendButton());
    ASSERT_EQ(sent.size(), 1);
    EXPECT_FALSE(ui.state().dirty);
    const auto screen = sent.at(0).at(0).value<SentScreen>();
    EXPECT_EQ(screen.name, QStringLiteral("3200×3840mm P1.86"));
    EXPECT_EQ(screen.ledW, 1720);
    EXPECT_EQ(screen.linkId, ui.workspace().linkId());
    EXPECT_FALSE(screen.linkId.isEmpty());

    ui.click(ui.workspace().previewCard()->sendButton());
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.at(1).at(0).value<SentScreen>(), screen);
    EXPECT_NE(DrawingWorkspace().linkId(), screen.linkId);

    ui.type("rows", "0");
    ui.click(ui.workspace().previewCard()->sendButton());
    EXPECT_EQ(sent.size(), 2);
    EXPECT_FALSE(ui.formError().isEmpty());
}

// Sending writes no file, so a running export does not hold it up.
TEST_F(WorkspaceExport, SendWhileExporting) {
    QSignalSpy sent(&ui.workspace(), &DrawingWorkspace::screenSent);
    ui.choosePngSize("8000 px");
    acceptProposedNames();
    ui.pressExport("png");
    ASSERT_TRUE(ui.state().exporting);
    EXPECT_TRUE(ui.workspace().previewCard()->sendButton()->isEnabled());
    ui.click(ui.workspace().previewCard()->sendButton());
    EXPECT_EQ(sent.size(), 1);
    ASSERT_TRUE(ui.waitForExport());
}

// Whatever a worker throws reaches the message bar with its own words.
TEST(ExportFailures, OwnWords) {
    EXPECT_EQ(failureText(QtConcurrent::run([] { return QByteArray("ok"); })), "");
    EXPECT_EQ(failureText(QtConcurrent::run([]() -> QByteArray { throw Failure("图纸尺寸无效"); })),
              "图纸尺寸无效");
    EXPECT_EQ(failureText(QtConcurrent::run([]() -> QByteArray { throw std::runtime_error("disk gone"); })),
              "disk gone");
    EXPECT_EQ(failureText(QtConcurrent::run([]() -> QByteArray { throw 42; })), "未知错误");
}

}  // namespace
}  // namespace pavexa
