#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include "app/cli/draw_command.h"
#include "app/pricing/price_list_file.h"
#include "testing/pdf_readers.h"
#include "testing/printers.h"
#include "testing/table_readers.h"

namespace pavexa {
namespace {

// `pavexa draw --quote` in this process, inside a fresh current folder, with the user's data
// folder (the test main's own) holding no price list unless a case writes one.
class QuoteCommand : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
        QFile::remove(userPriceListPath());
    }
    void TearDown() override {
        QDir::setCurrent(previous);
        QFile::remove(userPriceListPath());
    }

    int draw(const QStringList& args) {
        QBuffer out, err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        const int code = runDrawCommand(args, out, err);
        error = QString::fromUtf8(err.data());
        return code;
    }

    QByteArray read(const QString& name) const {
        QFile file(folder.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString write(const QString& name, const QByteArray& bytes) const {
        QFile file(folder.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }

    QTemporaryDir folder;
    QString previous;
    QString error;
};

// The amount of the "合计" row of the quotation sheet.
double totalOf(const QJsonArray& sheets) {
    for (const QJsonValue& row : sheets[0]["rows"].toArray())
        if (row[0]["value"].toString() == "合计") return row[6]["value"].toDouble();
    return -1;
}

// A workbook at the prices of --prices, with both sheets; example prices without it, marked.
TEST_F(QuoteCommand, Workbook) {
    PriceList prices;
    prices.costs[PriceKind::designLump] = Money::fromCents(100000);
    const QString pricesPath = write("prices.json", priceListJson(prices));
    ASSERT_EQ(draw({"--prices", pricesPath, "--quote", "-o", "q.xlsx"}), 0) << error.toStdString();
    QString complaint;
    const QJsonArray sheets = test::readXlsx(read("q.xlsx"), &complaint);
    ASSERT_EQ(sheets.size(), 2) << complaint.toStdString();
    EXPECT_EQ(sheets[0]["rows"][0][0]["value"].toString(), "报价单");
    EXPECT_EQ(totalOf(sheets), 1469.0);  // 1 300.00 and 13 % tax

    ASSERT_EQ(draw({"--quote", "-o", "example.xlsx"}), 0) << error.toStdString();
    const QJsonArray example = test::readXlsx(read("example.xlsx"));
    ASSERT_EQ(example.size(), 2);
    EXPECT_EQ(example[0]["rows"][1][0]["value"].toString(), "示例价格");
}

// The PDF, with the user's own list in use when no --prices is given.
TEST_F(QuoteCommand, PdfWithTheUsersList) {
    PriceList mine;
    mine.costs[PriceKind::designLump] = Money::fromCents(200000);
    saveUserPriceList(mine);
    ASSERT_EQ(draw({"--quote", "-o", "q.pdf"}), 0) << error.toStdString();
    const QByteArray pdf = read("q.pdf");
    ASSERT_EQ(test::pdfPageCount(pdf), 1);
    const QString text = test::textByLines(test::wordBoxes(pdf));
    EXPECT_TRUE(text.contains("2,938.00 元")) << text.toStdString();  // 2 600.00 + 13 %
    EXPECT_FALSE(text.contains("示例价格"));
}

// Refusals write nothing and exit 2: a bad price list, a wrong extension, standard output.
TEST_F(QuoteCommand, Refused) {
    const QString bad = write("bad.json", R"({"format": "pavexa-prices", "version": 1, "taxPercent": 300})");
    EXPECT_EQ(draw({"--prices", bad, "--quote", "-o", "q.xlsx"}), 2);
    EXPECT_TRUE(error.contains("税率")) << error.toStdString();
    EXPECT_EQ(draw({"--quote", "-o", "q.csv"}), 2);
    EXPECT_TRUE(error.contains(".xlsx 或 .pdf")) << error.toStdString();
    EXPECT_EQ(draw({"--quote", "-o", "-"}), 2);
    EXPECT_EQ(draw({"--quote", "--bom"}), 2);
    EXPECT_EQ(QDir(folder.path()).entryList({"q.*"}, QDir::Files), QStringList());
}

// The help describes the new options.
TEST_F(QuoteCommand, Help) {
    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    ASSERT_EQ(runDrawCommand({"--help"}, out, err), 0);
    const QString help = QString::fromUtf8(out.data());
    EXPECT_TRUE(help.contains("--quote"));
    EXPECT_TRUE(help.contains("--prices <file>"));
    EXPECT_TRUE(help.contains("示例价格"));
}

}  // namespace
}  // namespace pavexa
