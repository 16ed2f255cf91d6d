/*
 * Round-trip tests: tables built from a drawing model are written to XLSX bytes in memory, read
 * back as JSON by a test reader, and compared with the tables and the model they came from. The
 * fixture's constructor does the building, writing and reading anew for each test and document
 * model, so the parameterised tests only compare. The stand-alone tests need no fixture: they
 * cover the failure on a bad sheet name and the choice of writer by file extension.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

#include "app/core/failure.h"
#include "app/drawing/documents/bom.h"
#include "app/drawing/documents/bom_tables.h"
#include "app/drawing/documents/table_file.h"
#include "app/drawing/documents/table_xlsx.h"
#include "app/drawing/model/form.h"
#include "testing/case_names.h"
#include "testing/drawing_documents.h"
#include "testing/printers.h"
#include "testing/table_readers.h"
#include "tests/drawing/documents/document_models.h"

namespace pavexa {
namespace {

// libxlsxwriter writes numbers with 16 significant digits, as many as a spreadsheet keeps.
void expectSameNumber(double read, double written, const std::string& where) {
    // The tolerance is relative above 1 and absolute below it: 12345.678 may differ by about
    // 1.2e-11, 0.5 by 1e-15.
    EXPECT_NEAR(read, written, 1e-15 * std::max(1.0, std::abs(written))) << where;
}

// The cell in the row whose first cell reads `first`, or null.
QJsonObject cellOf(const QJsonArray& rows, const QString& first, int column) {
    for (const QJsonValue& row : rows)
        if (row[0]["value"].toString() == first) return row[column].toObject();
    return {};
}

class XlsxOf : public testing::TestWithParam<test::DocumentModel> {
  protected:
    XlsxOf()
        : model(test::modelWith(GetParam().change)),
          tables(bomTables(model,
                           {QStringLiteral("东门广场"), QStringLiteral("星河传媒"), QStringLiteral("李工")},
                           QDate(2026, 3, 9))) {
        // A reading error is only stored here, because gtest's fatal assertions cannot be used in
        // a constructor; each test starts by checking the sheet count and prints it.
        sheets = test::readXlsx(xlsxBytes(tables), &error);
    }

    // Members are initialised in this order, so the model must stay above the tables computed from
    // it.
    DrawModel model;
    QList<DocTable> tables;
    QJsonArray sheets;
    QString error;
};

// openpyxl finds both sheets by name, the header block above the column headers, those bold and
// frozen, the widths of the hints, every cell (numbers as numbers, shown with the decimals of
// their text, the rest as text) and the totals after a blank row.
TEST_P(XlsxOf, EveryCell) {
    // Fatal, because the loop indexes the sheets by table number.
    ASSERT_EQ(sheets.size(), 2) << error.toStdString();
    for (qsizetype t = 0; t < tables.size(); ++t) {
        const DocTable& table = tables[t];
        const QJsonObject sheet = sheets[t].toObject();
        EXPECT_EQ(sheet["name"].toString(), table.title);
        EXPECT_EQ(sheet["paper"].toInt(), 9);  // A4
        EXPECT_EQ(sheet["fitWidth"].toInt(), 1);
        // 0 leaves the height open: one page wide, as many pages long as the rows need.
        EXPECT_EQ(sheet["fitHeight"].toInt(), 0);
        // Zero-based, while the sheet's own references count from 1. With three header lines this
        // is 4, so the print title is $5:$5 and the frozen pane starts at A6.
        const auto headerRow = table.header.size() + 1;  // after the block and a blank row
        EXPECT_EQ(sheet["printTitles"].toString(), QStringLiteral("$%1:$%1").arg(headerRow + 1));
        EXPECT_EQ(sheet["freeze"].toString(), "A" + QString::number(headerRow + 2));
        const QJsonArray rows = sheet["rows"].toArray();
        // Fatal, since the rows are indexed below. Three header lines, ten rows and two footer
        // lines make 4 + 1 + 10 + 1 + 2 = 18.
        ASSERT_EQ(rows.size(),
                  headerRow + 1 + table.rows.size() + (table.footer.isEmpty() ? 0 : 1 + table.footer.size()));
        for (qsizetype r = 0; r < table.header.size(); ++r) {
            EXPECT_EQ(rows[r][0]["value"].toString(), table.header[r][0].text);
            EXPECT_TRUE(rows[r][0]["bold"].toBool());
            EXPECT_EQ(rows[r][1]["value"].toString(), table.header[r][1].text);
        }
        for (qsizetype c = 0; c < table.columns.size(); ++c) {
            const QJsonObject header = rows[headerRow][c].toObject();
            EXPECT_EQ(header["value"].toString(), table.columns[c].header);
            EXPECT_TRUE(header["bold"].toBool()) << c;
            // The widths are keyed by column letter, so column 2 is "C"; this holds for up to 26
            // columns.
            const double width = sheet["widths"][QString(QChar(char16_t(u'A' + c)))].toDouble();
            // The written width may exceed the hint, but by less than one character.
            EXPECT_GE(width, table.columns[c].widthChars);
            EXPECT_LT(width, table.columns[c].widthChars + 1);
        }
        QList<QList<DocCell>> body = table.rows;
        // The default cells stand for the blank row, so an index into the body maps straight onto
        // the sheet's rows.
        if (!table.footer.isEmpty()) body << QList<DocCell>(table.columns.size()) << table.footer;
        for (qsizetype r = 0; r < body.size(); ++r) {
            const QJsonArray row = rows[headerRow + 1 + r].toArray();
            for (qsizetype c = 0; c < body[r].size(); ++c) {
                const DocCell& cell = body[r][c];
                const QJsonObject read = row[c].toObject();
                const std::string where = table.title.toStdString() + " " + std::to_string(r) + "," +
                                          std::to_string(c) + " " + cell.text.toStdString();
                const bool footer = r >= table.rows.size();
                // The blank row counts as footer here too; the check for empty text keeps it from
                // being expected bold.
                EXPECT_EQ(read["bold"].toBool(), footer && c == 0 && !cell.text.isEmpty()) << where;
                if (cell.number) {
                    ASSERT_TRUE(read["number"].toBool()) << where;
                    expectSameNumber(read["value"].toDouble(), *cell.number, where);
                    // "12.50" has its point at 2 and a size of 5, so two decimals and the format
                    // "0.00"; "7" has no point and gives "0".
                    const qsizetype point = cell.text.indexOf(u'.');
                    EXPECT_EQ(
                        read["format"].toString(),
                        point < 0 ? QStringLiteral("0") : "0." + QString(cell.text.size() - point - 1, u'0'))
                        << where;
                } else if (cell.text.isEmpty()) {
                    // An empty text must read back as no value, not as an empty string.
                    EXPECT_TRUE(read["value"].isNull()) << where;
                } else {
                    EXPECT_EQ(read["value"].toString(), cell.text) << where;
                }
            }
        }
    }
}

// The workbook's totals are the statistics' figures.
TEST_P(XlsxOf, TotalsAreTheModels) {
    ASSERT_EQ(sheets.size(), 2) << error.toStdString();
    const QJsonArray rows = sheets[0].toObject()["rows"].toArray();
    const auto statistic = [&](ViewId view, const QString& label) {
        for (const StatRow& row : stats(model, view))
            if (row.label == label) return row.value.toDouble();
        // Differs from the 0 of a missing row, so a label absent on both sides still fails.
        return -1.0;
    };
    expectSameNumber(cellOf(rows, "钢材理论重量", 2)["value"].toDouble(), model.totalWeight, "weight");
    // Picks the total by position, so a change in the order of bomTotals must be followed here.
    expectSameNumber(cellOf(rows, "原料管重量", 2)["value"].toDouble(), bomTotals(model)[1].quantity,
                     "ordered");
    // Counts are whole numbers, which a double holds exactly, so these are compared without a
    // tolerance.
    EXPECT_EQ(cellOf(rows, "LED电源", 2)["value"].toDouble(), statistic(ViewId::power, "电源数量"));
    EXPECT_EQ(cellOf(rows, "接收卡", 2)["value"].toDouble(), statistic(ViewId::data, "接收卡数量"));
    EXPECT_EQ(cellOf(rows, "发送卡", 2)["value"].toDouble(), statistic(ViewId::data, "发送卡数量"));
    EXPECT_EQ(cellOf(rows, "市电回路", 2)["value"].toDouble(), statistic(ViewId::data, "市电回路"));
    // This quantity includes the spares: 22 × 24 modules give 528 plus their spare count.
    EXPECT_EQ(cellOf(rows, "LED模组", 5)["value"].toDouble(),
              double(model.params.cols * model.params.rows) +
                  spareCount(model.params.cols * model.params.rows, model.params.spareRate));
}

INSTANTIATE_TEST_SUITE_P(Models, XlsxOf, testing::ValuesIn(test::kDocumentModels), test::ByName());

// A sheet name no spreadsheet accepts fails with our message, not a broken file.
TEST(Xlsx, BadSheetName) {
    // Square brackets are not allowed in sheet names.
    const DocTable bad{QStringLiteral("钢管[下料]"), {{QStringLiteral("名称"), 10, false}}, {}};
    try {
        xlsxBytes({bad});
        ADD_FAILURE() << "written";
    } catch (const Failure& failure) {
        EXPECT_TRUE(failure.message().startsWith("无法生成 XLSX 表格（钢管[下料]："))
            << failure.message().toStdString();
    }
}

// The file's extension chooses the writer, in any case; any other is refused.
TEST(TableFile, ByExtension) {
    const QList<DocTable> tables = bomTables(test::modelWith());
    // An XLSX file is a ZIP archive, hence the "PK" signature; the CSV is recognised by its UTF-8
    // byte order mark.
    EXPECT_TRUE(tableFileBytes(tables, "a/清单.XLSX").startsWith("PK\x03\x04"));
    EXPECT_TRUE(tableFileBytes(tables, "清单.csv").startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(isTableFile("x.Csv"));
    EXPECT_FALSE(isTableFile("x.xls"));
    // A name without an extension is refused with the same message as a wrong one.
    for (const char* path : {"清单.xls", "清单", "清单.pdf"}) {
        try {
            tableFileBytes(tables, path);
            ADD_FAILURE() << path;
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.message(), "文件名应以 .xlsx 或 .csv 结尾");
        }
    }
}

}  // namespace
}  // namespace pavexa
