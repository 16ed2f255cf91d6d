#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <functional>

#include "app/drawing/export/cover_page.h"
#include "app/drawing/export/drawing_set.h"
#include "app/drawing/export/pdf_doc_painter.h"
#include "app/drawing/export/table_pages.h"
#include "app/drawing/export/title_block.h"
#include "app/drawing/model/form.h"
#include "testing/case_names.h"
#include "testing/drawing_documents.h"
#include "testing/pdf_readers.h"
#include "testing/printers.h"

namespace pavexa {
namespace {

constexpr double kA3WidthPt = 420 * 72 / 25.4;
constexpr double kA3HeightPt = 297 * 72 / 25.4;
constexpr int kPartsRows = 200;

const QStringList kViewTitles = {"完整图", "模组排列图", "钢结构图", "LED电源连接图", "LED数据连接图"};

ProjectInfo sampleProject() {
    // The customer is too long for its cell at the normal size.
    return {"城市广场LED显示屏", "滨海市文化旅游投资发展集团有限公司城市广场项目部", "张工", "B"};
}

// A long table with Chinese text, numbers and a key per row that appears nowhere else.
DocTable partsTable(int rows) {
    DocTable table{"物料清单",
                   {{"序号", 4, true},
                    {"名称", 16, false},
                    {"规格", 24, false},
                    {"数量", 8, true},
                    {"单位", 6, false},
                    {"备注", 20, false}},
                   {}};
    for (int i = 1; i <= rows; ++i)
        table.rows.append({DocCell::of(i), DocCell::of(QString("方管件%1").arg(i, 3, 10, QChar('0'))),
                           DocCell::of("40×20×1.0 mm"), DocCell::of(i * 2.5, 1), DocCell::of("根"),
                           DocCell::of(i % 2 ? "含锯口" : "")});
    return table;
}

DocTable cutTable() {
    return {"钢管下料单",
            {{"截面", 12, false}, {"下料方案", 30, false}, {"余料", 8, true}},
            {{DocCell::of("40×20"), DocCell::of("5980 = 2 × 2990"), DocCell::of(20)},
             {DocCell::of("50×100"), DocCell::of("5997 = 3 × 1999"), DocCell::of(3)}}};
}

// Each page's words, line by line.
QStringList pageLines(const QList<QList<test::WordBox>>& pages) {
    QStringList texts;
    for (const QList<test::WordBox>& words : pages)
        texts << test::textByLines(words);
    return texts;
}
QStringList pageLines(const QByteArray& pdf) {
    return pageLines(test::wordBoxesByPage(pdf));
}

// Ink on a page rendered at `dpi`: pixels clearly darker than the paper.
bool inked(const QImage& page, int x, int y) {
    return qGray(page.pixel(x, y)) < 230;
}

// A rectangle in points as pixels of a page rendered at `dpi`.
QRectF inPixels(const QRectF& points, int dpi) {
    const double k = dpi / 72.0;
    return {points.x() * k, points.y() * k, points.width() * k, points.height() * k};
}

// The set of a 200 × 200 screen with two tables, written once and read back by poppler.
class DrawingSet : public testing::Test {
  protected:
    static inline QByteArray pdf;
    static inline QStringList texts;
    static inline QList<QList<test::WordBox>> words;
    static inline int tablePages = 0;

    static void SetUpTestSuite() {
        const DrawModel model = test::modelWith([](DrawParams& p) { p.cols = p.rows = 200; });
        pdf =
            renderDrawingSet(sampleProject(), model, QDate(2025, 3, 14), {partsTable(kPartsRows), cutTable()})
                .result();
        words = test::wordBoxesByPage(pdf);
        texts = pageLines(words);
        tablePages = int(std::ceil(double(kPartsRows) / tableRowsPerPage(sheet::content())));
    }

    // The title every sheet should carry, in order.
    static QStringList sheetTitles() {
        QStringList titles = QStringList{"封面"} + kViewTitles;
        for (int p = 0; p < tablePages; ++p)
            titles << QString("物料清单（%1/%2）").arg(p + 1).arg(tablePages);
        titles << "钢管下料单";
        return titles;
    }
};

// Every page is A3 landscape, 420 × 297 mm: a cover, five views, the long table over several
// sheets and the short one on one.
TEST_F(DrawingSet, PagesAndSize) {
    EXPECT_GT(tablePages, 5);
    const int pages = 1 + 5 + tablePages + 1;
    EXPECT_EQ(test::pdfPageCount(pdf), pages);
    const QList<QSizeF> sizes = test::pdfPageSizes(pdf);
    ASSERT_EQ(sizes.size(), pages);
    for (const QSizeF& size : sizes) {
        EXPECT_NEAR(size.width(), kA3WidthPt, 0.01);
        EXPECT_NEAR(size.height(), kA3HeightPt, 0.01);
    }
    EXPECT_TRUE(test::crossReferencesHold(pdf));
}

// The bundled font is embedded, and it is the only font.
TEST_F(DrawingSet, FontEmbedded) {
    const test::ToolRun run = test::runOnPdf(pdf, "pdffonts", {"{}"});
    const QStringList listed = QString::fromUtf8(run.out).split('\n', Qt::SkipEmptyParts).mid(2);
    const QStringList embedded = test::embeddedFonts(pdf);
    ASSERT_FALSE(embedded.isEmpty());
    EXPECT_EQ(embedded.size(), listed.size()) << run.out.constData();
    for (const QString& font : embedded)
        EXPECT_TRUE(font.contains("NotoSansSC")) << font.toStdString();
}

// Every page's title block names the project, customer, designer, revision, date, the sheet and
// "第 n 页 / 共 N 页", as searchable text; the long customer is set smaller, never cut.
TEST_F(DrawingSet, TitleBlockOnEveryPage) {
    const QStringList titles = sheetTitles();
    ASSERT_EQ(texts.size(), titles.size());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const QStringList lines = texts[i].split('\n');
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[lines.size() - 2], "项目名称 客户 设计 版本 日期 图名 页码");
        EXPECT_EQ(lines.last(),
                  QStringList({"城市广场LED显示屏", "滨海市文化旅游投资发展集团有限公司城市广场项目部",
                               "张工", "B", "2025-03-14", titles[i],
                               QString("第 %1 页 / 共 %2 页").arg(i + 1).arg(texts.size())})
                      .join(' '));
    }
}

// The cover's index lists every later sheet with its page number.
TEST_F(DrawingSet, SheetIndex) {
    const QStringList titles = sheetTitles();
    ASSERT_FALSE(texts.isEmpty());
    const QString cover = texts.first();
    EXPECT_TRUE(cover.contains("图纸目录"));
    for (qsizetype i = 1; i < titles.size(); ++i) {
        const QRegularExpression line(
            QString("(^|\\s)%1\\s+%2(\\s|$)").arg(i + 1).arg(QRegularExpression::escape(titles[i])),
            QRegularExpression::MultilineOption);
        EXPECT_TRUE(line.match(cover).hasMatch()) << titles[i].toStdString();
    }
}

// The cover carries the project fields and the key figures of the statistics card.
TEST_F(DrawingSet, CoverFigures) {
    ASSERT_FALSE(texts.isEmpty());
    const QString cover = texts.first();
    const DrawModel model = test::modelWith([](DrawParams& p) { p.cols = p.rows = 200; });
    const QStringList figures = {"200 列 × 200 行",         "64000×32000 mm", "34400×17200 px",
                                 steelTotals(model).weight, "接收卡数量",     "市电回路"};
    for (const QString& figure : figures)
        EXPECT_TRUE(cover.contains(figure)) << figure.toStdString();
}

// Each table sheet repeats the header row; every row appears exactly once, in order, across
// the continued sheets, with its range named in the heading.
TEST_F(DrawingSet, TableContinues) {
    ASSERT_EQ(texts.size(), 1 + 5 + tablePages + 1);
    int next = 1;
    for (int p = 0; p < tablePages; ++p) {
        SCOPED_TRACE(p);
        const QString page = texts[6 + p];
        EXPECT_TRUE(
            QRegularExpression("序号\\s+名称\\s+规格\\s+数量\\s+单位\\s+备注").match(page).hasMatch());
        static const QRegularExpression key("方管件(\\d{3})");
        const int first = next;
        for (const auto& match : key.globalMatch(page)) {
            EXPECT_EQ(match.captured(1).toInt(), next);
            ++next;
        }
        EXPECT_TRUE(
            page.contains(QString("第 %1–%2 行 / 共 %3 行").arg(first).arg(next - 1).arg(kPartsRows)));
    }
    EXPECT_EQ(next, kPartsRows + 1);
    const QString last = texts.last();
    EXPECT_TRUE(last.contains("截面 下料方案 余料"));
    EXPECT_TRUE(last.contains("5980 = 2 × 2990"));
}

// Numbers stand right-aligned in their column, texts left-aligned.
TEST_F(DrawingSet, TableAlignment) {
    ASSERT_GT(words.size(), 6);
    QList<double> quantityRights, nameLefts;
    for (const test::WordBox& word : words[6]) {
        if (word.text.startsWith("方管件")) nameLefts << word.xMin;
        static const QRegularExpression quantity("^\\d+\\.5$|^\\d+\\.0$");
        if (quantity.match(word.text).hasMatch()) quantityRights << word.xMax;
    }
    ASSERT_GT(nameLefts.size(), 20);
    ASSERT_GT(quantityRights.size(), 20);
    const auto [minLeft, maxLeft] = std::minmax_element(nameLefts.cbegin(), nameLefts.cend());
    EXPECT_LT(*maxLeft - *minLeft, 0.5);
    const auto [minRight, maxRight] = std::minmax_element(quantityRights.cbegin(), quantityRights.cend());
    EXPECT_LT(*maxRight - *minRight, 0.5);
}

// The words of a page's title block that leave their cell or the block.
QStringList wordsOutsideCells(const QList<test::WordBox>& words) {
    const QRectF block = sheet::titleBlock();
    QList<double> edges{block.left()};
    for (const TitleBlockCell& cell : titleBlockCells())
        edges << edges.last() + sheet::mm(cell.widthMm);
    QStringList outside;
    for (const test::WordBox& word : words) {
        const QRectF box(QPointF(word.xMin, word.yMin), QPointF(word.xMax, word.yMax));
        if (box.center().y() < block.top()) continue;
        const auto right = std::upper_bound(edges.cbegin(), edges.cend(), box.center().x());
        if (right == edges.cbegin() || right == edges.cend() || box.left() <= *(right - 1) ||
            box.right() >= *right || box.top() <= block.top() || box.bottom() >= block.bottom())
            outside << word.text;
    }
    return outside;
}

// The title block's cells span the frame's width.
TEST(TitleBlock, Cells) {
    double width = 0;
    for (const TitleBlockCell& cell : titleBlockCells())
        width += sheet::mm(cell.widthMm);
    EXPECT_NEAR(width, sheet::frame().width(), 0.01);
    EXPECT_EQ(pageNumberText(3, 12), "第 3 页 / 共 12 页");
}

// On the sheets we lay out ourselves (cover, tables, every title block) no two words overlap,
// and each title block text stays inside its cell.
TEST_F(DrawingSet, WordsApart) {
    for (qsizetype p = 0; p < words.size(); ++p) {
        SCOPED_TRACE(p + 1);
        EXPECT_EQ(wordsOutsideCells(words[p]), QStringList());
        const bool ownLayout = p == 0 || p > 5;
        QList<QRectF> checked;
        for (const test::WordBox& word : words[p]) {
            const QRectF box(QPointF(word.xMin, word.yMin), QPointF(word.xMax, word.yMax));
            if (!ownLayout && box.center().y() < sheet::titleBlock().top()) continue;
            for (const QRectF& other : checked)
                EXPECT_FALSE(box.adjusted(0.2, 0.2, -0.2, -0.2).intersects(other)) << word.text.toStdString();
            checked << box;
        }
    }
}

// Every text of the view sheets prints at least 1.8 mm high, even the port labels of a 200 × 200
// screen's data plan, which the view's own scale would make a few tenths of a millimetre.
TEST_F(DrawingSet, LegibleViewText) {
    const double minPt = 1.8 / 25.4 * 72;
    for (int page = 1; page <= kViewTitles.size(); ++page) {
        SCOPED_TRACE(kViewTitles[page - 1].toStdString());
        ASSERT_FALSE(words[page].isEmpty());
        double smallest = 1e9;
        QString smallestWord;
        for (const test::WordBox& word : words[page])
            if (word.yMax - word.yMin < smallest) {
                smallest = word.yMax - word.yMin;
                smallestWord = word.text;
            }
        EXPECT_GE(smallest, minPt) << smallestWord.toStdString();
    }
}

// Nothing is drawn outside the frame, and each view fills its fitted place inside the frame
// above the title block.
TEST_F(DrawingSet, InkInsideFrame) {
    constexpr int kDpi = 50;
    const QRectF frame = inPixels(sheet::frame(), kDpi).adjusted(-2, -2, 2, 2);
    const QRectF content = inPixels(sheet::content(), kDpi);
    const DrawModel model = test::modelWith([](DrawParams& p) { p.cols = p.rows = 200; });
    for (int p = 1; p <= 1 + 5 + tablePages + 1; ++p) {
        SCOPED_TRACE(p);
        const QImage page = test::renderedPage(pdf, kDpi, p);
        ASSERT_EQ(page.size(), QSize(827, 585));
        QRect viewInk;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                if (!inked(page, x, y)) continue;
                ASSERT_TRUE(frame.contains(x + 0.5, y + 0.5)) << x << ", " << y;
                if (content.adjusted(3, 3, -3, -3).contains(x + 0.5, y + 0.5)) viewInk |= QRect(x, y, 1, 1);
            }
        if (p < 2 || p > 6) continue;
        const DrawDoc doc = renderView(model, drawViews()[p - 2].id);
        const QRectF box =
            sheet::content().adjusted(sheet::mm(8), sheet::mm(8), -sheet::mm(8), -sheet::mm(8));
        const QRectF fitted = inPixels(fittedRect(QSizeF(doc.width(), doc.height()), box), kDpi);
        // Labels set at the smallest legible size may stand out of the fitted place, never out
        // of the view's box.
        EXPECT_TRUE(inPixels(box, kDpi).adjusted(-2, -2, 2, 2).contains(QRectF(viewInk)))
            << viewInk.x() << " " << viewInk.y();
        EXPECT_GT(viewInk.width(), fitted.width() * 0.8);
    }
}

QByteArray setOf(const DrawModel& model, const QList<DocTable>& tables = {},
                 const ProjectInfo& project = sampleProject()) {
    return writeDrawingSet(project, model, QDate(2025, 3, 14), tables);
}

struct FailingViewCase {
    const char* name;
    std::function<void(DrawParams&)> change;
    int page;
    QString reason;
};

class DrawingSetViews : public testing::TestWithParam<FailingViewCase> {};

// A view the inputs do not allow keeps its sheet, which says why; the numbering and the index
// stay as they are.
TEST_P(DrawingSetViews, CannotBeDrawn) {
    const FailingViewCase& c = GetParam();
    const QByteArray pdf = setOf(test::modelWith(c.change));
    const QStringList texts = pageLines(pdf);
    ASSERT_EQ(texts.size(), 6);
    const QString page = texts[c.page - 1];
    EXPECT_TRUE(page.contains("此图无法生成"));
    EXPECT_TRUE(page.contains(c.reason)) << texts[c.page - 1].toStdString();
    EXPECT_TRUE(page.contains(QString("%1 第 %2 页 / 共 6 页").arg(kViewTitles[c.page - 2]).arg(c.page)));
    EXPECT_TRUE(texts[0].contains(QString("%1 %2").arg(c.page).arg(kViewTitles[c.page - 2])));
    for (int other = 2; other <= 6; ++other) {
        if (other == c.page) continue;
        EXPECT_FALSE(texts[other - 1].contains("此图无法生成")) << other;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawingSetViews,
    testing::Values(FailingViewCase{"PowerInputs", [](DrawParams& p) { p.loadPercent = 120; }, 5,
                                    "负载比例不超过 100%，每台电源最多带载数为 1–32 的整数。"},
                    FailingViewCase{"DataPlan", [](DrawParams& p) { p.portMbps = 100; }, 6,
                                    "单张接收卡带载 221880 px，超过单网口容量 69444 px。"}),
    test::ByName());

// Without tables the set ends after the views; a table without rows still gets its sheet with
// the header row.
TEST(DrawingSetTables, NoneAndEmpty) {
    const DrawModel model = test::modelWith();
    EXPECT_EQ(test::pdfPageCount(setOf(model)), 6);
    DocTable empty = partsTable(0);
    const QStringList texts = pageLines(setOf(model, {empty}));
    ASSERT_EQ(texts.size(), 7);
    EXPECT_TRUE(texts[6].contains("序号 名称 规格 数量 单位 备注"));
    EXPECT_TRUE(texts[6].contains("无内容"));
    EXPECT_TRUE(texts[0].contains("7 物料清单"));
}

// When there are more sheets than the index has lines, each table's sheets share one line
// that names their pages.
TEST(DrawingSetTables, LongIndex) {
    DocTable first = partsTable(900), second = partsTable(900);
    second.title = "钢管下料单";
    const QByteArray pdf = setOf(test::modelWith(), {first, second});
    const int perTable = tablePages(900, tableRowsPerPage(sheet::content())).size();
    ASSERT_GT(6 + 2 * perTable, sheetIndexCapacity());
    EXPECT_EQ(test::pdfPageCount(pdf), 6 + 2 * perTable);
    const QString cover = pageLines(pdf).value(0);
    EXPECT_TRUE(cover.contains(QString("7–%1 物料清单").arg(6 + perTable))) << cover.toStdString();
    EXPECT_TRUE(cover.contains(QString("%1–%2 钢管下料单").arg(7 + perTable).arg(6 + 2 * perTable)));
    EXPECT_FALSE(cover.contains("物料清单（1/"));
}

// Fields far too long for their cells are cut short with "…" and stay inside them; blank ones
// leave their cells empty.
TEST(DrawingSetFields, TooLongAndBlank) {
    ProjectInfo project{QString("城市广场LED显示屏").repeated(30), {}, {}, "A"};
    DocTable table = partsTable(3);
    table.rows[1][2] = DocCell::of(QString("40×20×1.0 mm 镀锌").repeated(12));
    const QByteArray pdf = setOf(test::modelWith(), {table}, project);
    const QList<QList<test::WordBox>> words = test::wordBoxesByPage(pdf);
    ASSERT_EQ(words.size(), 7);
    for (const QList<test::WordBox>& page : words)
        EXPECT_EQ(wordsOutsideCells(page), QStringList());
    const QStringList texts = pageLines(pdf);
    EXPECT_TRUE(texts[3].split('\n').last().startsWith(QString("城市广场LED显示屏").repeated(4)));
    EXPECT_TRUE(QRegularExpression("^城市广场LED\\S*… A 2025-03-14 钢结构图 第 4 页",
                                   QRegularExpression::MultilineOption)
                    .match(texts[3])
                    .hasMatch())
        << texts[3].toStdString();
    EXPECT_TRUE(QRegularExpression("40×20×1.0 mm 镀锌\\S*… 5.0 根").match(texts[6]).hasMatch())
        << texts[6].toStdString();
    EXPECT_TRUE(texts[6].contains("方管件003"));
}

// The cover's title falls back to the set's name when the project has none.
TEST(DrawingSetFields, Untitled) {
    const QString cover = pageLines(setOf(test::modelWith(), {}, ProjectInfo{})).value(0);
    EXPECT_TRUE(cover.startsWith("LED显示屏结构图纸集")) << cover.toStdString();
}

// An unreadable font fails the set, also through the worker's future.
TEST(DrawingSetFailures, UnreadableFont) {
    EXPECT_THROW(writeDrawingSet({}, test::modelWith(), QDate(2025, 3, 14), {}, ":/no/such/font.ttf"),
                 Failure);
}

TEST(DrawingSetName, WithoutView) {
    EXPECT_EQ(drawingSetBaseName(test::modelWith()), "LED-横装-22x24-7040x3840mm-图纸集");
}

// A curved screen's set gains the plan view's sheet after the other views; its cover carries
// the weights.
TEST(DrawingSetCurved, PlanSheet) {
    const DrawModel model = test::modelWith([](DrawParams& p) {
        p.cols = 12;
        p.arcAngle = 5;
    });
    const QStringList pages =
        pageLines(renderDrawingSet(sampleProject(), model, QDate(2025, 3, 14), {}).result());
    ASSERT_EQ(pages.size(), 1 + 6);
    EXPECT_TRUE(pages[6].split('\n').last().endsWith("俯视图 第 7 页 / 共 7 页")) << pages[6].toStdString();
    EXPECT_TRUE(pages[6].contains("观众侧"));
    for (const char* figure : {"屏体重量", "总重量", "单位面积重量"})
        EXPECT_TRUE(pages[0].contains(QString::fromUtf8(figure))) << figure;
}

}  // namespace
}  // namespace pavexa
