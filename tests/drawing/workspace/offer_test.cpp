// The price list dialog and "导出报价单" through the drawing workspace's widgets; the files are
// read back with openpyxl, Python's csv module and pdftotext.
#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include "app/core/failure.h"
#include "app/drawing/workspace/offer_card.h"
#include "app/drawing/workspace/price_list_dialog.h"
#include "app/pricing/price_list_file.h"
#include "app/pricing/price_sheet.h"
#include "app/pricing/quotation.h"
#include "testing/case_names.h"
#include "testing/pdf_readers.h"
#include "testing/price_lists.h"
#include "testing/printers.h"
#include "testing/scripted_file_dialogs.h"
#include "testing/table_readers.h"
#include "testing/test_support.h"
#include "tests/drawing/workspace/workspace_driver.h"

namespace pavexa {
namespace {

// A file that cannot be opened reads as empty bytes, the same as an empty file, so tests of a
// refused export check QFile::exists instead of this result.
QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function returning void, and when it fails it leaves only this helper, not
// the test that called it.
void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Holds one workspace together with file dialogs that answer from a script and a temporary folder
// for the files. The helpers drive the widgets with clicks and keys, so a case goes through the
// same handlers as a user.
class WorkspaceOffer : public testing::Test {
  protected:
    // Each case starts as a first run: no price list kept yet.
    struct FirstRun {
        // Members are built in the order they are declared, so the kept list is deleted before
        // `ui` builds its workspace. Declared after `ui`, it would let a list saved by an earlier
        // case be loaded.
        FirstRun() { QFile::remove(userPriceListPath()); }
    } firstRun;
    test::WorkspaceDriver ui;
    test::ScriptedFileDialogs dialogs;
    QTemporaryDir folder;

    OfferCard* card() { return ui.workspace().offerCard(); }

    // Returns a value, so it can only EXPECT; the pointer goes back to the caller even when the
    // expectation failed.
    PriceListDialog* openPrices() {
        ui.click(card()->pricesButton());
        PriceListDialog* dialog = ui.workspace().priceDialog();
        EXPECT_TRUE(dialog && dialog->isVisible());
        return dialog;
    }

    // Buttons are found by their Qt object name, so renaming one in the dialog fails here with the
    // name in the message.
    void press(PriceListDialog* dialog, const QString& name) {
        auto* button = dialog->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Presses 导入 or 导出 and waits for the dialog to tell how it went.
    void pressFileButton(PriceListDialog* dialog, const QString& name) {
        bool done = false;
        QObject::connect(dialog, &PriceListDialog::fileDone, dialog, [&] { done = true; });
        // Pressed only once the signal is connected, so an import or export that finishes within
        // the click is still noticed.
        press(dialog, name);
        ASSERT_TRUE(test::waitUntil([&] { return done; }));
    }

    void typeCost(PriceListDialog* dialog, PriceKind kind, const QString& text) {
        QDoubleSpinBox* field = dialog->costField(kind);
        field->setFocus();
        // Selects the old figure so the typed text replaces it; otherwise the digits would be
        // added to what the field already shows.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
        // Leaving the field ends the edit in the spin box before the test goes on.
        QTest::keyClick(field, Qt::Key_Tab);
    }
};

// The examples until the user saves a list of their own, which is kept in the per-user data
// folder and is the list in use at the next start.
TEST_F(WorkspaceOffer, PricesKeptForNextRun) {
    EXPECT_TRUE(ui.workspace().prices().example);
    EXPECT_EQ(card()->pricesLabel()->text(), kExamplePricesMark);
    PriceListDialog* dialog = openPrices();
    EXPECT_TRUE(dialog->message()->text().contains(kExamplePricesMark));
    typeCost(dialog, PriceKind::module, "150.5");
    typeCost(dialog, PriceKind::designLump, "0");
    press(dialog, "savePrices");
    // The list in use and the file are looked at only after the dialog is gone.
    ASSERT_TRUE(test::waitUntil([&] { return ui.workspace().priceDialog() == nullptr; }));

    const PriceList& used = ui.workspace().prices();
    EXPECT_FALSE(used.example);
    // The typed 150.5 is held as whole cents: 150.5 × 100 = 15050.
    EXPECT_EQ(used.cost(PriceKind::module), Money::fromCents(15050));
    EXPECT_TRUE(used.cost(PriceKind::designLump).isZero()) << "a cost of 0 leaves the kind off";
    EXPECT_EQ(card()->pricesLabel()->text(), QStringLiteral("我的价格表"));
    EXPECT_EQ(readPriceListFile(userPriceListPath()), used);
    // A second workspace in the same process plays the next start. `used` still refers to the
    // first workspace's list, so the two are compared directly.
    test::WorkspaceDriver nextRun;
    EXPECT_EQ(nextRun.workspace().prices(), used);
}

// "取消" keeps the list in use and writes nothing.
TEST_F(WorkspaceOffer, CancelKeepsList) {
    PriceListDialog* dialog = openPrices();
    typeCost(dialog, PriceKind::module, "999");
    press(dialog, "cancelPrices");
    ASSERT_TRUE(test::waitUntil([&] { return ui.workspace().priceDialog() == nullptr; }));
    EXPECT_EQ(ui.workspace().prices(), examplePrices());
    // FirstRun removed the file before the workspace was built, so finding one here would mean
    // that cancelling wrote it.
    EXPECT_FALSE(QFile::exists(userPriceListPath()));
}

// A list written as XLSX, CSV or JSON comes into the dialog's fields as it was.
TEST_F(WorkspaceOffer, ImportEachKind) {
    for (const QString extension : {"xlsx", "csv", "json"}) {
        SCOPED_TRACE(extension.toStdString());
        const QString path = folder.filePath("prices." + extension);
        // The list is the same in each round and only the path changes, so its extension decides
        // which kind of bytes is made.
        write(path, exportPriceListBytes(test::ownPrices(), path));
        PriceListDialog* dialog = openPrices();
        dialogs.answer = path;
        pressFileButton(dialog, "importPrices");
        EXPECT_EQ(dialogs.lastOpen->extensions, QStringList({"xlsx", "csv", "json"}));
        EXPECT_EQ(dialog->priceList(), test::ownPrices());
        EXPECT_FALSE(dialog->message()->text().contains(kExamplePricesMark));
        // Cancelling drops the imported fields, so the next kind opens on the list in use and not
        // on figures left by this round.
        press(dialog, "cancelPrices");
        ASSERT_TRUE(test::waitUntil([&] { return ui.workspace().priceDialog() == nullptr; }));
    }
}

// The extension in `file` matters as much as the bytes: the same reader entry point takes JSON,
// CSV and XLSX cases.
struct RefusedFile {
    const char* name;
    const char* file;
    QByteArray bytes;
};

// Takes WithParamInterface rather than TestWithParam, which would bring in a second testing::Test
// base beside the one from WorkspaceOffer.
class RefusedImport : public WorkspaceOffer, public testing::WithParamInterface<RefusedFile> {};

// A file the reader refuses shows the reader's own words and leaves the fields as they were.
TEST_P(RefusedImport, ShowsRefusal) {
    const QString path = folder.filePath(GetParam().file);
    write(path, GetParam().bytes);
    // The expected words come from calling the reader directly on the same file. The test thus
    // pins that the dialog passes them on, not how they are worded.
    QString expected;
    try {
        importPriceList(path);
    } catch (...) {
        expected = failureText(std::current_exception());
    }
    // Stays empty when importPriceList accepts the file, which would make the case pointless, so
    // the test stops here.
    ASSERT_FALSE(expected.isEmpty());
    PriceListDialog* dialog = openPrices();
    // An unsaved 77 makes the fields differ from the list in use, so a refusal that reloaded that
    // list would show as well as one that imported half a file.
    typeCost(dialog, PriceKind::module, "77");
    const PriceList before = dialog->priceList();
    dialogs.answer = path;
    pressFileButton(dialog, "importPrices");
    EXPECT_EQ(dialog->message()->text(), QStringLiteral("导入失败：") + expected);
    EXPECT_EQ(dialog->priceList(), before);
}

// UnknownRow puts a good module row at 100 before the bad one: a reader filling fields row by row
// would turn the typed 77 into 100 before refusing.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedImport,
    testing::Values(
        RefusedFile{
            "NegativeCost", "p.json",
            R"({"format": "pavexa-prices", "version": 1, "items": [{"kind": "module", "unitCost": -1}]})"},
        RefusedFile{"NewerVersion", "p.json", R"({"format": "pavexa-prices", "version": 9})"},
        RefusedFile{"UnknownRow", "p.csv", "种类,名称,单位,成本单价\nmodule,LED模组,块,100\n灯杆,,,5\n"},
        RefusedFile{"NotAWorkbook", "p.xlsx", "plain text"}),
    test::ByName());

// "导出" writes the fields in the kind the name says, read back by the real readers; another
// extension is refused and nothing is written.
TEST_F(WorkspaceOffer, ExportEachKind) {
    PriceListDialog* dialog = openPrices();
    // Fills the fields without saving, so the exported figures must come from the dialog and not
    // from the list in use.
    dialog->showList(test::ownPrices());
    const auto exportTo = [&](const QString& name) {
        dialogs.answer = folder.filePath(name);
        pressFileButton(dialog, "exportPrices");
        return read(folder.filePath(name));
    };

    QString error;
    const QJsonArray sheets = test::readXlsx(exportTo("价格表.xlsx"), &error);
    ASSERT_EQ(sheets.size(), 1) << error.toStdString();
    EXPECT_EQ(dialogs.lastSave->suggestedName, QStringLiteral("价格表.xlsx"));
    // Stays empty when no row has the kind "module", so a missing row is told apart from a cost of
    // 0. Column 0 holds the kind and column 3 the unit cost.
    std::optional<double> moduleCost;
    for (const QJsonValue row : sheets[0].toObject()["rows"].toArray())
        if (row.toArray()[0].toObject()["value"] == "module")
            moduleCost = row.toArray()[3].toObject()["value"].toDouble();
    EXPECT_EQ(moduleCost, 118.5);

    const QList<QStringList> records = test::readCsv(exportTo("价格表.csv"), &error);
    ASSERT_FALSE(records.isEmpty()) << error.toStdString();
    // value(0) gives an empty string for a record without fields, where indexing would be out of
    // range.
    const auto module = std::find_if(records.begin(), records.end(),
                                     [](const QStringList& r) { return r.value(0) == "module"; });
    ASSERT_NE(module, records.end());
    EXPECT_EQ(readReal(module->value(3)), 118.5);

    exportTo("价格表.json");
    EXPECT_EQ(readPriceListFile(folder.filePath("价格表.json")), test::ownPrices());

    // The refusal must raise fileDone too, since pressFileButton waits for it.
    exportTo("价格表.txt");
    EXPECT_TRUE(dialog->message()->text().contains(".xlsx、.csv 或 .json"))
        << dialog->message()->text().toStdString();
    EXPECT_FALSE(QFile::exists(folder.filePath("价格表.txt")));
}

// "导出报价单" prices the design with the list in use, as XLSX (报价单 and 成本核算) or PDF by the
// chosen name; another name is refused and writes nothing.
TEST_F(WorkspaceOffer, QuotationFiles) {
    ASSERT_TRUE(ui.workspace().setPrices(test::ownPrices()));
    // Built from the same model, prices and project as the export, so the files are checked
    // against the calculation and not against fixed figures.
    const Quotation expected =
        makeQuotation(*ui.state().model, test::ownPrices(), ui.state().project, QDate::currentDate());
    const auto exportTo = [&](const QString& extension) {
        dialogs.onSave = [&](const SaveDialogRequest& request) {
            // Keeps the suggested name and swaps only its extension. completeBaseName cuts at the
            // last dot, so "a 1.86.xlsx" gives "a 1.86" and a decimal in the name survives.
            return folder.filePath(QFileInfo(request.suggestedName).completeBaseName() + u'.' + extension);
        };
        ui.click(card()->quotationButton());
        EXPECT_TRUE(ui.waitForExport());
        return read(folder.filePath(quotationBaseName(*ui.state().model) + u'.' + extension));
    };

    QString error;
    const QJsonArray sheets = test::readXlsx(exportTo("xlsx"), &error);
    ASSERT_EQ(sheets.size(), 2) << error.toStdString();
    EXPECT_EQ(dialogs.lastSave->suggestedName, quotationBaseName(*ui.state().model) + ".xlsx");
    EXPECT_EQ(dialogs.lastSave->otherTypes.value(0).pattern, "pdf");
    EXPECT_EQ(sheets[0].toObject()["name"], "报价单");
    EXPECT_EQ(sheets[1].toObject()["name"], "成本核算");
    std::optional<double> total;
    for (const QJsonValue row : sheets[0].toObject()["rows"].toArray()) {
        const QJsonArray cells = row.toArray();
        // The total row is known by its first cell; if several of its cells are numbers, the last
        // one counts.
        if (cells[0].toObject()["value"].toString().startsWith("合计"))
            for (const QJsonValue cell : cells)
                if (cell.toObject()["number"].toBool()) total = cell.toObject()["value"].toDouble();
    }
    EXPECT_EQ(total, expected.total.toReal());
    EXPECT_TRUE(ui.messageShown().startsWith("报价单已保存：")) << ui.messageShown().toStdString();

    const QString pdf = test::pageTexts(exportTo("pdf")).join('\n');
    EXPECT_TRUE(pdf.contains(expected.total.text())) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains("款到发货")) << pdf.toStdString();
    // The cost breakdown is a sheet of the workbook only; the PDF must not mention costs.
    EXPECT_FALSE(pdf.contains("成本"));

    // A refused name still has to end the export, because exportTo expects waitForExport to
    // succeed.
    exportTo("doc");
    EXPECT_TRUE(ui.messageIsError());
    EXPECT_TRUE(ui.messageShown().contains("报价单文件名应以 .xlsx 或 .pdf 结尾"))
        << ui.messageShown().toStdString();
    EXPECT_FALSE(QFile::exists(folder.filePath(quotationBaseName(*ui.state().model) + ".doc")));
}

}  // namespace
}  // namespace pavexa
