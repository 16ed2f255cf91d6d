#include <gtest/gtest.h>

#include "app/offer/quotation_pdf.h"
#include "app/pricing/capital_numerals.h"
#include "testing/drawing_documents.h"
#include "testing/pdf_readers.h"
#include "testing/printers.h"

namespace pavexa {
namespace {

const ProjectInfo kProject{QStringLiteral("东门广场"), QStringLiteral("星河传媒"), QStringLiteral("李工"),
                           QStringLiteral("B")};

struct PdfCase {
    const char* name;
    qint32 cols;
    bool example;
};

class QuotationPdf : public testing::TestWithParam<PdfCase> {};

// A4 portrait pages numbered "第 n 页 / 共 N 页", the font embedded, every line's name and amount as
// text, the totals and capitals on the last page, the costing nowhere.
TEST_P(QuotationPdf, ReadBack) {
    PriceList prices = examplePrices();
    prices.example = GetParam().example;
    const Quotation q = makeQuotation(test::modelWith([&](DrawParams& p) {
                                          p.cols = GetParam().cols;
                                          p.rows = 10;
                                      }),
                                      prices, kProject, QDate(2026, 12, 17));
    const QByteArray pdf = quotationPdf(q);
    const QList<QSizeF> sizes = test::pdfPageSizes(pdf);
    ASSERT_FALSE(sizes.isEmpty());
    for (const QSizeF& size : sizes) {
        EXPECT_NEAR(size.width(), 595.28, 0.5);
        EXPECT_NEAR(size.height(), 841.89, 0.5);
    }
    EXPECT_FALSE(test::embeddedFonts(pdf).isEmpty());
    const QList<QList<test::WordBox>> words = test::wordBoxesByPage(pdf);
    ASSERT_EQ(words.size(), sizes.size());
    QString all;
    for (qsizetype p = 0; p < words.size(); ++p) {
        const QString page = test::textByLines(words[p]);
        EXPECT_TRUE(page.contains(QStringLiteral("第 %1 页 / 共 %2 页").arg(p + 1).arg(words.size())))
            << page.toStdString();
        all += page;
    }
    for (const QuoteLine& line : q.lines) {
        EXPECT_TRUE(all.contains(line.name)) << line.name.toStdString();
        EXPECT_TRUE(all.contains(line.amount.text())) << line.amount.text().toStdString();
    }
    const QString last = test::textByLines(words.last());
    EXPECT_TRUE(last.contains(q.total.text() + " 元")) << last.toStdString();
    EXPECT_TRUE(last.contains(capitalNumerals(q.total)));
    EXPECT_TRUE(last.contains(q.terms.warranty));
    EXPECT_FALSE(all.contains("成本")) << "the costing stays in the workbook";
    EXPECT_EQ(all.contains("示例价格"), GetParam().example);
    EXPECT_TRUE(all.contains("客户：星河传媒"));
}

// One page for a small screen; a long table runs over pages with its header repeated.
INSTANTIATE_TEST_SUITE_P(Cases, QuotationPdf,
                         testing::Values(PdfCase{"small", 4, false}, PdfCase{"example prices", 22, true}));

// Enough lines to spill onto further pages repeat the column headers on each.
TEST(QuotationPdfPages, HeaderRepeated) {
    Quotation q = makeQuotation(test::modelWith(), examplePrices(), kProject, QDate(2026, 12, 17));
    while (q.lines.size() < 70)
        q.lines += q.lines;
    const QStringList pages = test::pageTexts(quotationPdf(q));
    ASSERT_GE(pages.size(), 2);
    for (const QString& page : pages.mid(0, pages.size() - 1))
        EXPECT_TRUE(page.contains("序号") && page.contains("金额")) << page.toStdString();
}

// However many lines there are, the totals never stand alone on a page: the last page carries
// table rows under the repeated header, then the totals.
TEST(QuotationPdfPages, TotalsKeepRowsCompany) {
    const Quotation base = makeQuotation(test::modelWith(), examplePrices(), kProject, QDate(2026, 12, 17));
    for (qsizetype count = 20; count <= 70; count += 2) {
        Quotation q = base;
        while (q.lines.size() < count)
            q.lines += base.lines;
        q.lines.resize(count);
        const QStringList pages = test::pageTexts(quotationPdf(q));
        ASSERT_FALSE(pages.isEmpty());
        EXPECT_TRUE(pages.last().contains("合计")) << count;
        EXPECT_TRUE(pages.last().contains("序号")) << count << ": " << pages.last().toStdString();
    }
}

}  // namespace
}  // namespace pavexa
