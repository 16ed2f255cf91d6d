#include <gtest/gtest.h>

#include <QDate>

#include "app/drawing/documents/bom_tables.h"
#include "app/drawing/documents/table_csv.h"
#include "testing/drawing_documents.h"
#include "testing/printers.h"
#include "testing/table_readers.h"

namespace pavexa {
namespace {

// A table whose texts need every kind of quoting.
DocTable awkwardTable() {
    return {QStringLiteral("表,一"),
            {{QStringLiteral("名称"), 10, false}, {QStringLiteral("备注"), 10, false}},
            {{DocCell::of(QStringLiteral("a,b")), DocCell::of(QStringLiteral("say \"hi\""))},
             {DocCell::of(QStringLiteral("two\nlines")), DocCell::of(QStringLiteral("cr\rhere"))},
             {DocCell::of(12.5, 1), DocCell::of(QString())}}};
}

// Fields with a comma, a quote, CR or LF are quoted with their quotes doubled; the rest stay as
// they are; every record ends in CRLF after a byte-order mark.
TEST(Csv, Quoting) {
    const QByteArray expected =
        "\xEF\xBB\xBF"
        "\"\xE8\xA1\xA8,\xE4\xB8\x80\"\r\n"
        "\xE5\x90\x8D\xE7\xA7\xB0,\xE5\xA4\x87\xE6\xB3\xA8\r\n"
        "\"a,b\",\"say \"\"hi\"\"\"\r\n"
        "\"two\nlines\",\"cr\rhere\"\r\n"
        "12.5,\r\n";
    EXPECT_EQ(csvBytes({awkwardTable()}), expected);
}

// A strict CSV reader gets every text back exactly.
TEST(Csv, ReadBack) {
    QString error;
    const QList<QStringList> records = test::readCsv(csvBytes({awkwardTable()}), &error);
    EXPECT_EQ(
        records,
        QList<QStringList>(
            {{"表,一"}, {"名称", "备注"}, {"a,b", "say \"hi\""}, {"two\nlines", "cr\rhere"}, {"12.5", ""}}))
        << error.toStdString();
}

// The bill of materials file: the materials, an empty line, the cut list, each under its title
// and the project's header block, the totals under the materials, in UTF-8 with the mark
// spreadsheet programs look for.
TEST(Csv, BillOfMaterials) {
    const ProjectInfo project{QStringLiteral("东门广场"), QStringLiteral("星河传媒"), QStringLiteral("李工"),
                              QStringLiteral("B")};
    const QList<DocTable> tables = bomTables(test::modelWith(), project, QDate(2026, 3, 9));
    const QByteArray bytes = csvBytes(tables);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));  // no text of ours holds a line break

    QString error;
    const QList<QStringList> records = test::readCsv(bytes, &error);
    QList<QStringList> expected;
    for (const DocTable& table : tables) {
        if (!expected.isEmpty()) expected << QStringList{};
        expected << QStringList{table.title};
        for (const QList<DocCell>& row : table.header)
            expected << QStringList{row[0].text, row[1].text};
        QStringList headers;
        for (const DocColumn& column : table.columns)
            headers << column.header;
        expected << headers;
        for (const auto& rows : {table.rows, table.footer}) {
            for (const QList<DocCell>& row : rows) {
                QStringList texts;
                for (const DocCell& cell : row)
                    texts << cell.text;
                expected << texts;
            }
        }
    }
    EXPECT_EQ(records, expected) << error.toStdString();
    EXPECT_EQ(records[0], QStringList({"物料清单"}));
    EXPECT_EQ(records[1], QStringList({"项目名称", "东门广场"}));
    EXPECT_EQ(records[2], QStringList({"客户", "星河传媒"}));
    EXPECT_EQ(records[3], QStringList({"设计", "李工"}));
    EXPECT_EQ(records[4], QStringList({"版本", "B"}));
    EXPECT_EQ(records[5], QStringList({"日期", "2026-03-09"}));
    EXPECT_EQ(records[7][0], "LED模组");
    const qsizetype totals = 7 + tables[0].rows.size();
    EXPECT_EQ(records[totals][0], "钢材理论重量");
    EXPECT_EQ(records[totals + 1][0], "原料管重量");
    EXPECT_EQ(records[totals + 2][0], "整屏重量");
    EXPECT_EQ(records[totals + 4], QStringList({"钢管下料单"}));
}

}  // namespace
}  // namespace pavexa
