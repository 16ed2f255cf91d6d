#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QThread>
#include <QXmlStreamReader>

#include <atomic>

#include "app/drawing/model/drawing_doc.h"
#include "testing/case_names.h"
#include "testing/printers.h"
#include "testing/test_support.h"

namespace pavexa {
namespace {

template <typename... Op>
DrawDoc makeDoc(double width, double height, Op... ops) {
    DrawDoc::Ops list;
    (list.push_back(std::make_unique<Op>(std::move(ops))), ...);
    return DrawDoc(width, height, std::move(list));
}

QString svgOf(const DrawOp& op) {
    QString buffer;
    op.toSvg(buffer);
    return buffer;
}

bool isWhite(QRgb pixel) {
    return qRed(pixel) > 245 && qGreen(pixel) > 245 && qBlue(pixel) > 245;
}

bool isGreen(QRgb pixel) {
    return qGreen(pixel) > 100 && qRed(pixel) < 90 && qBlue(pixel) < 90;
}

bool isDark(QRgb pixel) {
    return qGray(pixel) < 80;
}

TEST(HexColor, ReadsColourTexts) {
    EXPECT_EQ(hexColor("#228822").rgba(), 0xFF228822u);
    EXPECT_EQ(hexColor("#FfA0b1").rgba(), 0xFFFFA0B1u);
    EXPECT_EQ(hexColor("white").rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(hexColor("black").rgba(), 0xFF000000u);
    EXPECT_EQ(hexColor("#80ff0000").rgba(), 0x80FF0000u);  // eight digits keep their alpha
    EXPECT_THROW(hexColor("red"), std::invalid_argument);
    EXPECT_THROW(hexColor("#12345g"), std::invalid_argument);
}

// Writes the attributes in order, with plain numbers.
TEST(OperationSvg, Attributes) {
    EXPECT_EQ(
        svgOf(LineOp(1, 2.5, 40, 0.9, 0.9, "#aa7711", true)),
        R"s(<line x1="1.0" y1="2.5" x2="40.0" y2="0.9" stroke="#aa7711" stroke-width="0.9" stroke-dasharray="5 4"/>)s");
    EXPECT_EQ(svgOf(LineOp(0, 0, 1, 1, 1, "#cccccc", false)),
              R"s(<line x1="0.0" y1="0.0" x2="1.0" y2="1.0" stroke="#cccccc" stroke-width="1.0"/>)s");
    EXPECT_EQ(
        svgOf(RectOp(10, 20, 30.25, 40, 1.1, "#cc2222")),
        R"s(<rect x="10.0" y="20.0" width="30.25" height="40.0" fill="none" stroke="#cc2222" stroke-width="1.1"/>)s");
    EXPECT_EQ(
        svgOf(RectOp(0, 0, 12, 28, 1.8, "#228822", QStringLiteral("white"))),
        R"s(<rect x="0.0" y="0.0" width="12.0" height="28.0" fill="white" stroke="#228822" stroke-width="1.8"/>)s");
    EXPECT_EQ(
        svgOf(ArrowOp(10, 20, 10, 80, 0.9, "#228822", true)),
        R"s(<path d="M 10.0,20.0 V 80.0" fill="none" stroke="#228822" stroke-width="0.9" marker-start="url(#arrow)" marker-end="url(#arrow)"/>)s");
    EXPECT_EQ(
        svgOf(ArrowOp(1, 2, 3.5, 9, 0.9, "#228822", false)),
        R"s(<path d="M 1.0,2.0 H 3.5" fill="none" stroke="#228822" stroke-width="0.9" marker-start="url(#arrow)" marker-end="url(#arrow)"/>)s");
}

// Escapes only the text content.
TEST(OperationSvg, Escaping) {
    EXPECT_EQ(
        svgOf(TextOp(5, 6, 12, "A<B&C \"q\" >", "#555555", "end")),
        R"s(<text x="5.0" y="6.0" font-size="12.0" fill="#555555" text-anchor="end">A&lt;B&amp;C "q" &gt;</text>)s");
}

// The whole document in one line.
TEST(DocumentSvg, OneLine) {
    const DrawDoc doc = makeDoc(820.4, 605.5, LineOp(0, 0, 1, 1, 0.9, "#228822", false));
    EXPECT_EQ(
        doc.toSvg(),
        QStringLiteral(
            R"s(<svg xmlns="http://www.w3.org/2000/svg" width="820" height="606" viewBox="0 0 820 606" role="img" aria-label="LED 屏结构工程示意图">)s"
            R"s(<title>LED 屏结构工程示意图</title>)s"
            R"s(<defs><marker id="arrow" viewBox="0 0 8 8" refX="1" refY="4" markerWidth="7" markerHeight="7" orient="auto-start-reverse"><path d="M 8 0 L 0 4 L 8 8 Z" fill="#228822"/></marker></defs>)s"
            R"s(<rect width="100%" height="100%" fill="white"/>)s"
            R"s(<g font-family="Microsoft YaHei, SimSun, sans-serif">)s"
            R"s(<line x1="0.0" y1="0.0" x2="1.0" y2="1.0" stroke="#228822" stroke-width="0.9"/>)s"
            R"s(</g></svg>)s"));
}

// Is well-formed XML that gives the text back.
TEST(DocumentSvg, WellFormedXml) {
    const DrawDoc doc = makeDoc(100, 50, TextOp(50, 25, 12, "A<B&C", "#228822", "middle"),
                                RectOp(1, 1, 10, 10, 1, "#cc2222"));
    QXmlStreamReader xml(doc.toSvg());
    QStringList texts;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"text")
            texts << xml.readElementText();
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(texts, QStringList({"A<B&C"}));
}

struct RasterSizeCase {
    double width, height;
    int size;
    QSize pixels;
};

class RasterSize : public testing::TestWithParam<RasterSizeCase> {};

// The longer side gets the size.
TEST_P(RasterSize, Pixels) {
    const RasterSizeCase& c = GetParam();
    EXPECT_EQ(makeDoc(c.width, c.height).rasterSize(c.size), c.pixels);
}

INSTANTIATE_TEST_SUITE_P(Cases, RasterSize,
                         testing::Values(RasterSizeCase{1600, 700, 2400, {2400, 1050}},
                                         RasterSizeCase{820, 545, 2400, {2400, 1595}},  // 1595.12
                                         RasterSizeCase{545, 820, 4800, {3190, 4800}},
                                         RasterSizeCase{1600, 605.9, 8000, {8000, 3030}},  // 3029.5
                                         RasterSizeCase{100, 100, 2400, {2400, 2400}}),
                         [](const testing::TestParamInfo<RasterSizeCase>& info) {
                             const RasterSizeCase& c = info.param;
                             return test::identifier(c.width) + "x" + test::identifier(c.height) + "To" +
                                    std::to_string(c.size);
                         });

QImage decodePng(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "png");
    return reader.read();
}

// A white page of the rounded size, with alpha.
TEST(DocumentPng, WhitePage) {
    const DrawDoc doc = makeDoc(820, 545, RectOp(10, 10, 100, 100, 2, "#cc2222", QStringLiteral("#123456")));
    QFuture<QByteArray> png = doc.toPng(2400);
    const QImage image = decodePng(png.result());
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(2400, 1595));
    EXPECT_TRUE(image.hasAlphaChannel());
    EXPECT_EQ(image.pixel(2399, 1594), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(1000, 800), 0xFFFFFFFFu);
    const double scale = 2400.0 / 820;
    EXPECT_EQ(image.pixel(60 * scale, 60 * scale), 0xFF123456u);  // the fill
    EXPECT_EQ(qRed(image.pixel(10 * scale, 60 * scale)), 0xcc);   // the outline on top of it
}

// Paints on a worker thread.
TEST(DocumentPng, WorkerThread) {
    // An operation that notes the thread it is painted on.
    class ThreadProbe final : public DrawOp {
      public:
        explicit ThreadProbe(std::atomic<QThread*>* seen) : seen_(seen) {}
        void paint(QPainter&, double) const override { seen_->store(QThread::currentThread()); }
        void toSvg(QString&) const override {}
        void accept(DrawOpVisitor&) const override {}

      private:
        std::atomic<QThread*>* seen_;
    };
    std::atomic<QThread*> seen{nullptr};
    DrawDoc::Ops ops;
    ops.push_back(std::make_unique<ThreadProbe>(&seen));
    QFuture<QByteArray> png = DrawDoc(10, 10, std::move(ops)).toPng(100);  // the document itself is gone
    // Waiting on result() could let this thread run a task that has not started yet.
    ASSERT_TRUE(test::waitUntil([&] { return png.isFinished(); }));
    EXPECT_FALSE(png.result().isEmpty());
    EXPECT_NE(seen.load(), nullptr);
    EXPECT_NE(seen.load(), QThread::currentThread());
}

// Eight thousand pixels in one picture.
TEST(DocumentPng, Size8000) {
    const DrawDoc doc =
        makeDoc(1600, 605.9, RectOp(0, 0, 1600, 605.9, 4, "#cc2222"),
                TextOp(800, 300, 40, QStringLiteral("整屏尺寸 7040×3840mm"), "#228822", "middle"));
    QFuture<QByteArray> png = doc.toPng(8000);
    ASSERT_TRUE(test::waitUntil([&] { return png.isFinished(); }, std::chrono::seconds(60)));
    QBuffer buffer;
    buffer.setData(png.result());
    QImageReader reader(&buffer, "png");
    reader.setAllocationLimit(256);  // MiB; the picture is about 93
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(image.size(), QSize(8000, 3030));
    EXPECT_EQ(qRed(image.pixel(3, 1500)), 0xcc);  // the frame, unbroken at the far edges
    EXPECT_EQ(qRed(image.pixel(7996, 1500)), 0xcc);
    EXPECT_EQ(qRed(image.pixel(3990, 3026)), 0xcc);
    EXPECT_EQ(image.pixel(4000, 2000), 0xFFFFFFFFu);
    int textPixels = 0;
    for (int x = 2500; x < 5500; ++x)
        for (int y = 1300; y < 1500; ++y)
            textPixels += isGreen(image.pixel(x, y)) ? 1 : 0;
    EXPECT_GT(textPixels, 5000);
}

// A bad colour fails the future.
TEST(DocumentPng, BadColour) {
    QFuture<QByteArray> png = makeDoc(10, 10, LineOp(0, 0, 5, 5, 1, "teal", false)).toPng(100);
    try {
        png.waitForFinished();
        ADD_FAILURE() << "no failure";
    } catch (const Failure& error) {
        EXPECT_TRUE(error.message().contains("teal"));
    }
}

// Column ranges, in document units, of dark pixels along the row through y.
QList<std::pair<double, double>> darkRuns(const QImage& image, double y, double scale) {
    QList<std::pair<double, double>> runs;
    const int row = static_cast<int>(y * scale);
    int start = -1;
    for (int x = 0; x <= image.width(); ++x) {
        const bool dark = x < image.width() && isDark(image.pixel(x, row));
        if (dark && start < 0) start = x;
        if (!dark && start >= 0) {
            runs.append({start / scale, x / scale});
            start = -1;
        }
    }
    return runs;
}

// A dashed line is cut into pieces of five with gaps of four.
TEST(DocumentRaster, Dashes) {
    const DrawDoc doc = makeDoc(40, 10, LineOp(10, 5, 30, 5, 1, "#000000", true));
    const QImage image = doc.rasterize(400);  // 10 pixels per unit
    const auto runs = darkRuns(image, 5, 10);
    ASSERT_EQ(runs.size(), 3);
    const double expected[3][2] = {{10, 15}, {19, 24}, {28, 30}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(runs[i].first, expected[i][0], 0.15) << i;
        EXPECT_NEAR(runs[i].second, expected[i][1], 0.15) << i;
    }
}

// A zero-length dashed line draws nothing.
TEST(DocumentRaster, ZeroLengthDash) {
    const QImage image = makeDoc(20, 20, LineOp(10, 10, 10, 10, 4, "#000000", true)).rasterize(200);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, y), 0xFFFFFFFFu) << x << "," << y;
}

// Arrow heads point inwards from both ends.
TEST(DocumentRaster, ArrowHeads) {
    // Drawn green whatever the operation's own colour and width say.
    const DrawDoc doc = makeDoc(20, 100, ArrowOp(10, 20, 10, 80, 5, "#000000", true));
    const double scale = 10;
    const QImage image = doc.rasterize(1000);
    const auto at = [&](double x, double y) { return image.pixel(x * scale, y * scale); };
    EXPECT_TRUE(isGreen(at(10, 50)));      // the line
    EXPECT_TRUE(isWhite(at(10.8, 50)));    // 0.9 wide, not 5
    EXPECT_TRUE(isGreen(at(12.5, 21.5)));  // near the base of the top head (y 21, 7 wide)
    EXPECT_TRUE(isGreen(at(10.2, 27.5)));  // near its tip at y 28
    EXPECT_TRUE(isWhite(at(10.5, 28.6)));
    EXPECT_TRUE(isWhite(at(13, 26)));
    EXPECT_TRUE(isWhite(at(12.5, 19.5)));  // nothing beyond the end point
    EXPECT_TRUE(isGreen(at(7.5, 78.5)));   // the bottom head: base at y 79, tip at y 72
    EXPECT_TRUE(isGreen(at(9.8, 72.5)));
    EXPECT_TRUE(isWhite(at(10.5, 71.4)));
    EXPECT_TRUE(isWhite(at(12.5, 80.5)));
}

// A horizontal arrow from right to left.
TEST(DocumentRaster, ArrowRightToLeft) {
    const DrawDoc doc = makeDoc(100, 20, ArrowOp(80, 10, 20, 10, 0.9, "#228822", false));
    const QImage image = doc.rasterize(1000);
    const auto at = [&](double x, double y) { return image.pixel(x * 10, y * 10); };
    EXPECT_TRUE(isGreen(at(78.5, 12.5)));  // head at x 80 points left, tip at 72
    EXPECT_TRUE(isGreen(at(72.5, 10.2)));
    EXPECT_TRUE(isGreen(at(21.5, 7.5)));  // head at x 20 points right, tip at 28
    EXPECT_TRUE(isWhite(at(28.6, 10.5)));
}

// A filled rectangle hides what lies under it.
TEST(DocumentRaster, FilledRect) {
    const DrawDoc doc = makeDoc(100, 100, LineOp(0, 50, 100, 50, 4, "#000000", false),
                                RectOp(20, 20, 60, 60, 2, "#228822", QStringLiteral("white")));
    const QImage image = doc.rasterize(100);
    EXPECT_TRUE(isDark(image.pixel(10, 50)));
    EXPECT_TRUE(isWhite(image.pixel(50, 50)));
    EXPECT_TRUE(isGreen(image.pixel(20, 50)));  // the outline over the line
}

// Ink extent in x (document units) of everything that is not white.
std::pair<double, double> inkColumns(const QImage& image, double scale) {
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!isWhite(image.pixel(x, y))) left = std::min(left, x), right = std::max(right, x);
    return {left / scale, (right + 1) / scale};
}

// Text anchors place the text at x.
TEST(DocumentRaster, TextAnchors) {
    const QString text = QStringLiteral("HIH 钢结构");
    const auto ink = [&](const char* anchor) {
        return inkColumns(makeDoc(300, 60, TextOp(150, 40, 20, text, "#000000", anchor)).rasterize(600), 2);
    };
    const auto [startLeft, startRight] = ink("start");
    const auto [middleLeft, middleRight] = ink("middle");
    const auto [endLeft, endRight] = ink("end");
    const double width = startRight - startLeft;
    EXPECT_GT(width, 60);
    EXPECT_NEAR(startLeft, 150, 2.5);  // side bearing of "H"
    EXPECT_NEAR((middleLeft + middleRight) / 2, 150, 2.5);
    EXPECT_NEAR(endRight, 150, 2.5);
    EXPECT_NEAR(middleRight - middleLeft, width, 1);
    EXPECT_EQ(inkColumns(makeDoc(300, 60, TextOp(150, 40, 20, text, "#000000", "centre")).rasterize(600), 2),
              ink("middle"));
}

// The text baseline sits near y.
TEST(DocumentRaster, TextBaseline) {
    const QImage image = makeDoc(200, 100, TextOp(20, 60, 40, "HHH", "#000000", "start")).rasterize(200);
    int bottom = -1, top = image.height();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isDark(image.pixel(x, y))) top = std::min(top, y), bottom = std::max(bottom, y);
    // Capital letters stand on the baseline, about 0.7 of the size tall.
    EXPECT_NEAR(bottom, 60, 12);
    EXPECT_NEAR(bottom - top, 0.7 * 40, 5);
}

// Scales the document into the box and restores the canvas.
TEST(DocPainter, ScalesIntoBox) {
    const DrawDoc doc = makeDoc(200, 100, RectOp(50, 25, 100, 50, 1, "#000000", QStringLiteral("#0000ff")));
    QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter canvas(&image);
    canvas.setPen(QPen(Qt::red, 3));
    DocPainter(doc).paint(canvas, QSizeF(400, 200));
    EXPECT_TRUE(canvas.transform().isIdentity());
    EXPECT_EQ(canvas.pen().color(), QColor(Qt::red));
    canvas.end();
    EXPECT_EQ(image.pixel(20, 20), 0xFFFFFFFFu);    // white page
    EXPECT_EQ(image.pixel(200, 100), 0xFF0000FFu);  // the fill, at twice the size
    EXPECT_EQ(image.pixel(95, 100), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(105, 100), 0xFF0000FFu);
}

// Repaints only for another document.
TEST(DocPainter, Repaints) {
    const DrawDoc doc = makeDoc(10, 10, LineOp(0, 0, 1, 1, 1, "#000000", false));
    const DrawDoc sameContent = makeDoc(10, 10, LineOp(0, 0, 1, 1, 1, "#000000", false));
    const DrawDoc copy = doc;
    EXPECT_FALSE(DocPainter(doc).shouldRepaint(DocPainter(copy)));
    EXPECT_TRUE(DocPainter(doc).shouldRepaint(DocPainter(sameContent)));
}

}  // namespace
}  // namespace pavexa
