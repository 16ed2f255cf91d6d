#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "app/core/failure.h"
#include "app/pricing/price_sheet.h"
#include "testing/case_names.h"
#include "testing/price_lists.h"
#include "testing/printers.h"
#include "testing/table_readers.h"

namespace pavexa {
namespace {

QString written(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes) {
    const QString path = folder.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

class PriceSheet : public testing::TestWithParam<const char*> {};

// Exported as JSON, XLSX or CSV and imported again, the list is the same.
TEST_P(PriceSheet, RoundTrip) {
    QTemporaryDir folder;
    const QString name = QStringLiteral("价格.") + GetParam();
    const PriceList list = test::ownPrices();
    const QString path = written(folder, name, exportPriceListBytes(list, name));
    EXPECT_EQ(importPriceList(path), list);
}

INSTANTIATE_TEST_SUITE_P(Formats, PriceSheet, testing::Values("json", "xlsx", "csv"));

// openpyxl reads the exported workbook as a spreadsheet user sees it: kinds with their costs as
// numbers, then the terms.
TEST(PriceSheetXlsx, ReadByOpenpyxl) {
    QString error;
    const QJsonArray sheets = test::readXlsx(exportPriceListBytes(test::ownPrices(), "p.xlsx"), &error);
    ASSERT_EQ(sheets.size(), 1) << error.toStdString();
    EXPECT_EQ(sheets[0]["name"].toString(), "价格表");
    const QJsonArray rows = sheets[0]["rows"].toArray();
    EXPECT_EQ(rows[0][0]["value"].toString(), "种类");
    EXPECT_EQ(rows[1][0]["value"].toString(), "module");
    EXPECT_EQ(rows[1][1]["value"].toString(), "LED模组");
    EXPECT_TRUE(rows[1][3]["number"].toBool());
    EXPECT_EQ(rows[1][3]["value"].toDouble(), 118.5);
    bool markup = false;
    for (const QJsonValue& row : rows)
        if (row[0]["value"].toString() == "加价率（%）") markup = row[1]["value"].toDouble() == 25;
    EXPECT_TRUE(markup);
}

// A workbook a user typed in another program (inline strings, numbers as typed, rows out of
// order of our own) is read by its cells.
TEST(PriceSheetXlsx, ForeignWorkbook) {
    QTemporaryDir folder;
    const QString path = folder.filePath("foreign.xlsx");
    QProcess python;
    python.start(
        "/usr/bin/python3",
        {"-c",
         "import openpyxl,sys\nb=openpyxl.Workbook()\ns=b.active\ns.title='报价用'\n"
         "s.append(['种类','名称','单位','成本单价'])\ns.append(['sendingCard','发送卡','台',1999.9])\n"
         "s.append([])\ns.append(['税率（%）',6])\ns.append(['module',None,None,'88'])\nb.save(sys.argv[1])",
         path});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const PriceList list = importPriceList(path);
    EXPECT_EQ(list.cost(PriceKind::sendingCard).cents(), 199990);
    EXPECT_EQ(list.cost(PriceKind::module).cents(), 8800);
    EXPECT_EQ(list.terms.taxPercent, 6);
    EXPECT_EQ(list.terms.markupPercent, PriceTerms().markupPercent);
}

struct SheetRefusal {
    const char* name;
    QList<QStringList> rows;
    const char* says;
};

class PriceSheetRefused : public testing::TestWithParam<SheetRefusal> {};

// A row it does not know, a cost that is no number and the file's own limits are refused.
TEST_P(PriceSheetRefused, Says) {
    try {
        priceListFromRows(GetParam().rows);
        ADD_FAILURE() << "read";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), FailureKind::BadInput);
        EXPECT_TRUE(failure.message().contains(QString::fromUtf8(GetParam().says)))
            << failure.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PriceSheetRefused,
    testing::Values(SheetRefusal{"unknown row", {{"种类"}, {"灯泡", "", "", "3"}}, "第 2 行无法识别"},
                    SheetRefusal{"cost no number", {{"module", "LED模组", "块", "三"}}, "第 1 行应为数字"},
                    SheetRefusal{"negative cost", {{"module", "LED模组", "块", "-3"}}, "成本单价"},
                    SheetRefusal{"tax over 100", {{"税率（%）", "130"}}, "税率"}),
    test::ByName());

// Other extensions are refused for import and export alike.
TEST(PriceSheetFiles, Extensions) {
    QTemporaryDir folder;
    EXPECT_THROW(exportPriceListBytes(test::ownPrices(), "p.xls"), Failure);
    EXPECT_THROW(importPriceList(written(folder, "p.txt", "x")), Failure);
    EXPECT_THROW(importPriceList(written(folder, "p.xlsx", "not a zip")), Failure);
}

struct DamagedWorkbook {
    const char* name;
    QByteArray (*damage)(QByteArray xlsx);
    const char* says;  // empty: any refusal of the workbook will do
};

class PriceSheetDamaged : public testing::TestWithParam<DamagedWorkbook> {};

// A workbook cut short, without its sheet or with its sheet's packed bytes overwritten is refused
// as no workbook, never read as an empty list.
TEST_P(PriceSheetDamaged, Refused) {
    QTemporaryDir folder;
    const QByteArray xlsx = exportPriceListBytes(test::ownPrices(), "p.xlsx");
    const QString path = written(folder, "p.xlsx", GetParam().damage(xlsx));
    try {
        importPriceList(path);
        ADD_FAILURE() << "read";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), FailureKind::BadInput);
        EXPECT_TRUE(failure.message().startsWith(QStringLiteral("无法读取表格“p.xlsx”（")));
        EXPECT_TRUE(failure.message().contains(QString::fromUtf8(GetParam().says)))
            << failure.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PriceSheetDamaged,
    testing::Values(
        DamagedWorkbook{"cut short", [](QByteArray x) { return x.left(x.size() / 2); }, "不是 XLSX 工作簿"},
        // The member's name is in its local header and in the directory; neither is in its checksum.
        DamagedWorkbook{
            "no sheet",
            [](QByteArray x) { return x.replace("worksheets/sheet1.xml", "worksheets/sheetX.xml"); },
            "没有工作表"},
        DamagedWorkbook{"sheet overwritten",
                        [](QByteArray x) {
                            const qsizetype at = x.indexOf("xl/worksheets/sheet1.xml") + 40;
                            for (qsizetype i = at; i < at + 64; ++i)
                                x[i] = char(0xA5);
                            return x;
                        },
                        ""}),
    test::ByName());

}  // namespace
}  // namespace pavexa
