#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QFuture>
#include <QTemporaryDir>

#include <cmath>

#include "app/drawing/export/pdf_doc_painter.h"
#include "app/drawing/export/pdf_export.h"
#include "app/drawing/model/data_diagram.h"
#include "app/drawing/model/diagrams.h"
#include "testing/case_names.h"
#include "testing/pdf_readers.h"
#include "testing/printers.h"

namespace pavexa {
namespace {

// Builds a document from operations, in painting order.
class DocBuilder {
  public:
    DocBuilder(double width, double height) : width_(width), height_(height) {}
    template <typename Op, typename... Args>
    DocBuilder& add(Args&&... args) {
        ops_.push_back(std::make_unique<const Op>(std::forward<Args>(args)...));
        return *this;
    }
    DrawDoc build() { return DrawDoc(width_, height_, std::move(ops_)); }

  private:
    double width_, height_;
    DrawDoc::Ops ops_;
};

struct PageCase {
    const char* name;
    double docWidth, docHeight;
    double widthMm, heightMm;
};

class PdfPageSize : public testing::TestWithParam<PageCase> {};

// The long side is A3's, and no side is below sixty millimetres.
TEST_P(PdfPageSize, Millimetres) {
    const PageCase& c = GetParam();
    const PdfPage page = pdfPageFor(c.docWidth, c.docHeight);
    EXPECT_NEAR(page.widthMm, c.widthMm, 0.005);
    EXPECT_NEAR(page.heightMm, c.heightMm, 0.005);
    EXPECT_NEAR(page.widthPt, c.widthMm * 72 / 25.4, 0.02);
    EXPECT_DOUBLE_EQ(page.scale, page.widthPt / c.docWidth);
}

INSTANTIATE_TEST_SUITE_P(Pdf, PdfPageSize,
                         testing::Values(PageCase{"Combined", 1600, 605.9, 420, 159.05},
                                         PageCase{"Power", 820, 540, 420, 276.59},
                                         PageCase{"VeryWide", 2000, 200, 420, 60},
                                         PageCase{"VeryTall", 100, 1500, 60, 420}),
                         test::ByName());

// Counts code points, and anchors texts by the estimate.
TEST(PdfTextEstimate, CodePointsAndAnchors) {
    EXPECT_EQ(estimatedCharacterCount("AB"), 2);
    EXPECT_EQ(estimatedCharacterCount("模组"), 2);
    EXPECT_EQ(estimatedCharacterCount(QString::fromUtf8("\xF0\x9D\x9F\x98x")), 2);  // a surrogate pair and x
    EXPECT_EQ(estimatedCharacterCount(QString(QChar(0xD835))), 1);  // a lone half still counts
    // Two characters of size 12: 13.2 wide.
    EXPECT_DOUBLE_EQ(estimatedTextStart(100, 12, "AB", "start"), 100);
    EXPECT_DOUBLE_EQ(estimatedTextStart(100, 12, "AB", "middle"), 100 - 6.6);
    EXPECT_DOUBLE_EQ(estimatedTextStart(100, 12, "AB", "end"), 100 - 13.2);
    EXPECT_DOUBLE_EQ(estimatedTextStart(100, 12, "AB", "centre"), 100 - 6.6);
}

// The default combined view's page, with one of each operation, read back by poppler.
class PdfFile : public testing::Test {
  protected:
    static constexpr double kWidth = 1600, kHeight = 605.9;
    static inline QByteArray pdf;
    static inline double k = 0;

    static void SetUpTestSuite() {
        k = pdfPageFor(kWidth, kHeight).scale;
        DocBuilder doc(kWidth, kHeight);
        doc.add<RectOp>(40, 40, 200, 100, 2, "#FF0000", QString("#0000ff"))
            .add<LineOp>(300, 90, 700, 90, 2, "black", false)
            .add<RectOp>(400, 60, 100, 60, 1, "black", QString("white"))  // hides the line under it
            .add<LineOp>(100, 300, 1500, 300, 1, "#000000", true)
            .add<ArrowOp>(100, 450, 400, 450, 3, "#ff00ff", false)
            .add<TextOp>(100, 200, 12, "AB", "#333333", "middle")
            .add<TextOp>(800, 540, 30, "模组排列 22×24", "#123456", "start");
        pdf = renderPdf(doc.build()).result();
    }

    // The page rendered at 144 dpi: two pixels per point.
    static const QImage& page() {
        static const QImage image = test::renderedPage(pdf, 144);
        return image;
    }
    static QColor pixelAt(double docX, double docY) {
        return page().pixelColor(int(docX * k * 2), int(docY * k * 2));
    }
};

// The page is the exact A3 fraction, and the file is well formed.
TEST_F(PdfFile, A3Fraction) {
    QByteArray complaints;
    const QSizeF size = test::pdfPageSize(pdf, &complaints);
    // 420 × 159.05 mm; pdfinfo writes up to six digits (1190.55 × 450.847).
    EXPECT_NEAR(size.width(), 1190.55, 0.005);
    EXPECT_NEAR(size.height(), 450.85, 0.005);
    EXPECT_TRUE(complaints.isEmpty()) << complaints.constData();
    EXPECT_TRUE(test::crossReferencesHold(pdf));
}

// Embeds the bundled font.
TEST_F(PdfFile, EmbedsFont) {
    const QStringList fonts = test::embeddedFonts(pdf);
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& font : fonts)
        EXPECT_TRUE(font.contains("NotoSansSC")) << font.toStdString();
}

// Texts start where the estimate puts them, with the baseline at y.
TEST_F(PdfFile, TextPlacement) {
    const QList<test::WordBox> words = test::wordBoxes(pdf);
    const auto find = [&](const QString& text) {
        for (const test::WordBox& word : words)
            if (word.text == text) return word;
        ADD_FAILURE() << "no word " << text.toStdString();
        return test::WordBox{};
    };
    const test::WordBox ab = find("AB");
    EXPECT_NEAR(ab.xMin, (100 - 6.6) * k, 0.02);
    // pdftotext spans a word from the font's ascent above its baseline to its descent below.
    QFont font(kUiFontFamily);
    font.setPixelSize(1000);
    const QFontMetricsF metrics(font);
    const double ascentShare = metrics.ascent() / (metrics.ascent() + metrics.descent());
    EXPECT_NEAR(ab.yMin + (ab.yMax - ab.yMin) * ascentShare, 200 * k, 0.02);
    EXPECT_NEAR(find("模组排列").xMin, 800 * k, 0.02);
}

// Fills before stroking, and draws filled arrow heads.
TEST_F(PdfFile, FillsAndArrowHeads) {
    ASSERT_FALSE(page().isNull());
    EXPECT_EQ(pixelAt(140, 90), QColor("#0000ff"));   // the filled rectangle
    EXPECT_EQ(pixelAt(40, 90), QColor("#ff0000"));    // its outline, over the fill
    EXPECT_EQ(pixelAt(350, 90), QColor("#000000"));   // the line beside the white box
    EXPECT_EQ(pixelAt(450, 90), QColor("#ffffff"));   // and hidden under it
    EXPECT_EQ(pixelAt(400, 90), QColor("#000000"));   // the box's outline
    EXPECT_EQ(pixelAt(105, 450), QColor("#228822"));  // the head at the start: green whatever the op says
    EXPECT_EQ(pixelAt(395, 450), QColor("#228822"));
    EXPECT_EQ(pixelAt(103, 448.5), QColor("#228822"));  // filled across, not just the line
    EXPECT_EQ(pixelAt(250, 452), QColor("#ffffff"));    // the line itself is 0.9 wide, not 3
}

// What a user gets for the default combined view: an A3-wide page that readers open and show.
// It opens in poppler at the A3 fraction, with the font embedded.
TEST(PdfDefaultView, OpensInPoppler) {
    const DrawDoc doc = renderDrawing(computeModel(DrawParams{}), ViewId::combined);
    const QByteArray pdf = renderPdf(doc).result();
    const QSizeF size = test::pdfPageSize(pdf);
    EXPECT_NEAR(size.width(), 1190.55, 0.005);
    EXPECT_NEAR(size.height(), 450.85, 0.005);
    EXPECT_FALSE(test::embeddedFonts(pdf).filter("NotoSansSC").isEmpty());
    const QImage page = test::renderedPage(pdf, 72);
    ASSERT_EQ(page.size(), QSize(1191, 451));
    qsizetype inked = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            inked += qGray(page.pixel(x, y)) < 200;
    EXPECT_GT(inked, page.width() * page.height() / 100);  // the diagram is there, not a blank page
}

// The data view on paper: poppler opens it, and the port labels are text a reader can find.
TEST(PdfDataView, OpensInPoppler) {
    const QByteArray pdf = renderPdf(renderDataPlan(computeModel(DrawParams{}))).result();
    EXPECT_FALSE(test::pdfPageSize(pdf).isEmpty());
    EXPECT_FALSE(test::embeddedFonts(pdf).filter("NotoSansSC").isEmpty());
    QStringList words;
    for (const test::WordBox& word : test::wordBoxes(pdf))
        words << word.text;
    EXPECT_TRUE(words.contains(QStringLiteral("网口"))) << words.join(u' ').left(400).toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("443")));
    EXPECT_FALSE(test::renderedPage(pdf, 36).isNull());
}

// Every text reads back character for character, digits among Latin letters included (the
// combined view's "93.2 kg" once read back as ". kg").
TEST(PdfText, ReadsBack) {
    const QStringList texts = {"结构管 102.40m / 93.2 kg", "5.5 W", "abc 12.7", "3784×2064 px",
                               "P1.86 — 320×160mm"};
    DocBuilder doc(800, 40.0 * texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i)
        doc.add<TextOp>(20, 30 + 40 * i, 16, texts[i], "black", "start");
    const QStringList lines =
        test::pageTexts(renderPdf(doc.build()).result()).value(0).split('\n', Qt::SkipEmptyParts);
    QStringList read;
    for (const QString& line : lines)
        read << line.simplified();
    EXPECT_EQ(read, texts);
}

// Dashes are 5 points on and 4 off on paper, so the pattern does not follow the page scale.
TEST(PdfDashes, AnyScale) {
    for (const double width : {1600.0, 400.0}) {
        SCOPED_TRACE(width);
        const double k = pdfPageFor(width, width / 4).scale;
        DocBuilder doc(width, width / 4);
        doc.add<LineOp>(0, 10, width, 10, 2, "black", true);
        const QImage page = test::renderedPage(renderPdf(doc.build()).result(), 144);
        ASSERT_FALSE(page.isNull());
        // Runs of ink along the line, two pixels per point.
        QList<int> runs;
        const int y = int(10 * k * 2);
        bool inked = false;
        for (int x = 0; x < page.width(); ++x) {
            const bool dark = qGray(page.pixel(x, y)) < 128;
            if (dark != inked) runs.append(0);
            inked = dark;
            if (!runs.isEmpty()) ++runs.last();
        }
        ASSERT_GT(runs.size(), 10);
        for (int i = 2; i < 10; ++i)
            EXPECT_NEAR(runs[i], i % 2 == 0 ? 10 : 8, 1) << "run " << i;
    }
}

// An unreadable font fails the export.
TEST(PdfFailures, UnreadableFont) {
    DocBuilder doc(100, 50);
    doc.add<TextOp>(10, 10, 12, "AB", "black", "start");
    const DrawDoc drawing = doc.build();
    EXPECT_THROW(writePdf(drawing, ":/no/such/font.ttf"), Failure);
    EXPECT_THROW(writePdf(drawing, QString::fromUtf8(PAVEXA_SOURCE_DIR "/CMakeLists.txt")), Failure);
}

// A bad colour fails through the future.
TEST(PdfFailures, BadColour) {
    DocBuilder doc(100, 50);
    doc.add<LineOp>(0, 0, 10, 10, 1, "#zzzzzz", false);
    QFuture<QByteArray> future = renderPdf(doc.build());
    EXPECT_THROW(future.waitForFinished(), Failure);
}

}  // namespace
}  // namespace pavexa
