/*
 * Draws annotations and labels into transparent images and judges them by the pixels that come
 * out. The head tests count inked pixels on short lines laid across the annotation at chosen
 * distances from each end. The label tests take the bounding box of pixels near the drawing colour
 * and compare its position and width with figures worked out from the text size. Each painter is
 * ended before its image is read.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "app/effect/render/render.h"
#include "testing/case_names.h"
#include "tests/effect/render/render_helpers.h"

namespace pavexa {
namespace {

const QColor kColour(0xff, 0x5f, 0x5f);

QImage blank(int width = 420, int height = 420) {
    // A new QImage holds uninitialised memory, so without the fill stray alpha values could count
    // as ink.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Ink pixels across the line at distance `along` from `from` towards `to`, within 9 px either side.
int inkAcross(const QImage& image, QPointF from, QPointF to, double along) {
    // Unit vector along the line; the two points must differ, or this divides by zero. A negative
    // `along` samples outside the line, before `from`.
    const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF n(-d.y(), d.x());
    int count = 0;
    // Nineteen samples one pixel apart. From (100, 100) towards (300, 100) with `along` 10, they
    // read column 110, rows 91 to 109.
    for (int k = -9; k <= 9; ++k) {
        const QPointF p = from + d * along + n * k;
        if (qAlpha(image.pixel(int(std::floor(p.x())), int(std::floor(p.y())))) > 128) ++count;
    }
    return count;
}

struct LineCase {
    const char* name;
    QPointF start, end;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LineCase.
void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.name;
}

class AnnotationHeads : public testing::TestWithParam<LineCase> {};

// Each head has its tip on its end point and widens towards the middle: both point outwards.
TEST_P(AnnotationHeads, Outwards) {
    const LineCase c = GetParam();
    QImage image = blank();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawAnnotation(painter, c.start, c.end, QString(), kColour, 24);
    painter.end();
    // Runs the same checks from both ends, so a head pointing inwards at either one fails.
    for (const auto& [tip, other] : {std::pair(c.start, c.end), std::pair(c.end, c.start)}) {
        EXPECT_EQ(inkAcross(image, tip, other, -3), 0) << "nothing beyond the tip";
        EXPECT_LE(inkAcross(image, tip, other, 1.5), 3);
        EXPECT_GE(inkAcross(image, tip, other, 10), 7);
        EXPECT_LE(inkAcross(image, tip, other, 30), 3) << "only the 2-px line past the head";
    }
    const QPointF middle = (c.start + c.end) / 2;
    EXPECT_GE(qAlpha(image.pixel(int(middle.x()), int(middle.y()))), 200) << "the line";
}

INSTANTIATE_TEST_SUITE_P(Lines, AnnotationHeads,
                         testing::Values(LineCase{"horizontal", QPointF(100, 100), QPointF(300, 100)},
                                         LineCase{"reversed", QPointF(300, 150), QPointF(100, 150)},
                                         LineCase{"vertical", QPointF(200, 100), QPointF(200, 380)},
                                         LineCase{"slanted", QPointF(50, 380), QPointF(380, 120)}),
                         test::ByName());

// The label sits centred on the midpoint, the top of its line box 12 + size above the line.
TEST(AnnotationLabel, Centred) {
    for (const double size : {24.0, 40.0}) {
        QFont font(QStringLiteral("Microsoft YaHei"));
        font.setPixelSize(int(size));
        const QFontMetricsF metrics(font);
        // The line is at y = 100, so the top is 100 - (12 + size): 64 for size 24 and 48 for size
        // 40.
        const double boxTop = 88 - size, boxBottom = boxTop + metrics.ascent() + metrics.descent();
        QImage image = blank();
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        drawAnnotation(painter, QPointF(100, 100), QPointF(300, 100), QStringLiteral("尺寸标注"), kColour,
                       size);
        painter.end();
        // The line shares the label's colour, so the search stops at row 95 to keep it out of the
        // bounds.
        const QRect ink = test::colourBounds(image, kColour.rgb(), 40, QRect(0, 0, 420, 96));
        ASSERT_FALSE(ink.isEmpty()) << size;
        EXPECT_NEAR(ink.left() + ink.width() / 2.0, 200, 1.5) << size;
        EXPECT_GE(ink.top(), boxTop) << size;
        EXPECT_LE(ink.bottom(), boxBottom) << size;
        EXPECT_LT(ink.bottom(), 99) << "clear of the line";
        EXPECT_GT(ink.width(), 3 * size) << "four characters";
    }
}

// Fractional sizes scale the text.
TEST(AnnotationLabel, FractionalSizes) {
    auto inkOf = [](double size) {
        QImage image = blank(600, 200);
        QPainter painter(&image);
        label(painter, QStringLiteral("3000 mm"), kColour, 300, 150, size);
        painter.end();
        return test::colourBounds(image, kColour.rgb(), 60);
    };
    // 30.5 is halfway between 20 and 41, so a width proportional to size must be the mean of the
    // other two.
    const QRect small = inkOf(20), fractional = inkOf(30.5), large = inkOf(41);
    EXPECT_NEAR(fractional.width(), (small.width() + large.width()) / 2.0, 3);
    EXPECT_NEAR(fractional.center().x(), 300, 1.5);
}

}  // namespace
}  // namespace pavexa
