#include <gtest/gtest.h>

#include <QFontInfo>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <limits>

#include "app/core/fonts.h"
#include "app/effect/scene/text_layout.h"
#include "testing/case_names.h"
#include "tests/effect/scene/ink.h"

namespace pavexa {
namespace {

using test::blankCanvas;
using test::inkBounds;

// The default screen's text drawn into its picture frame: a 1050 × 340 area with the height
// reference 340.
class ScreenText : public testing::Test {
  protected:
    std::optional<ScreenTextLayout> layOut(double t = 0) const {
        return layoutScreenText(screen, area, 340, t);
    }

    QImage draw(double t = 0) const {
        QImage image = blankCanvas(int(area.width()), int(area.height()));
        QPainter painter(&image);
        drawScreenText(painter, screen, area, 340, t);
        painter.end();
        return image;
    }

    double margin() const { return std::min(area.width(), area.height()) * 0.04 + 0.5; }
    double innerWidth() const { return area.width() - 2 * margin(); }
    double innerHeight() const { return area.height() - 2 * margin(); }

    // The rotated block as it lands in the area.
    static QRectF placedBlock(const ScreenTextLayout& layout) {
        return layout.transform().mapRect(layout.block);
    }

    // Where a point of the block at x on the first line's baseline lands horizontally.
    static double placedX(const ScreenTextLayout& layout, double x) {
        return layout.transform().map(QPointF(x, layout.runs[0].baseline)).x();
    }

    ScreenConfig screen = ScreenConfig::create(1);
    QRectF area{0, 0, 1050, 340};
};

// Is bold, and resolves to the bundled face.
TEST(ScreenTextFont, BoldBundled) {
    ASSERT_TRUE(registerBundledFonts());
    const QFontInfo info(screenTextFont(40));
    EXPECT_EQ(info.family(), kUiFontFamily);
    EXPECT_TRUE(info.bold());
}

// The default screen's text is sized from the height and centred.
TEST_F(ScreenText, DefaultSizedAndCentred) {
    const auto layout = layOut();
    ASSERT_TRUE(layout);
    EXPECT_DOUBLE_EQ(layout->fontSize, 95.2);
    EXPECT_DOUBLE_EQ(layout->scale, 1);
    EXPECT_EQ(layout->runs.size(), 1);
    const QPointF centre = layout->transform().map(layout->block.center());
    EXPECT_NEAR(centre.x(), 525, 1e-9);
    EXPECT_NEAR(centre.y(), 170, 1e-9);

    const QImage image = draw();
    const QRect ink = inkBounds(image, 128);
    ASSERT_FALSE(ink.isEmpty());
    // Four square glyphs of about one em each; the ink is centred up to the glyphs' side bearings.
    EXPECT_NEAR(ink.width(), 4 * 95.2, 0.15 * 95.2);
    EXPECT_NEAR(ink.center().x(), 525, 4);
    EXPECT_NEAR(ink.center().y(), 170, 0.15 * 95.2);
    // Fully covered pixels carry the text colour.
    int solid = 0;
    for (int y = ink.top(); y <= ink.bottom(); ++y) {
        for (int x = ink.left(); x <= ink.right(); ++x) {
            if (qAlpha(image.pixel(x, y)) < 255) continue;
            ++solid;
            EXPECT_EQ(image.pixelColor(x, y), screen.textColor);
        }
    }
    EXPECT_GT(solid, 1000);
}

// Blank text or an empty area draws nothing.
TEST_F(ScreenText, BlankDrawsNothing) {
    for (const char* text : {"", "   ", "\n\n", " \n\t \n "}) {
        screen.text = QString::fromLatin1(text);
        EXPECT_FALSE(layOut()) << text;
        EXPECT_TRUE(inkBounds(draw()).isEmpty()) << text;
    }
    screen.text = QStringLiteral("欢迎光临");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const QRectF& empty : {QRectF(0, 0, 0, 340), QRectF(0, 0, 1050, -3), QRectF(0, 0, 1, 340),
                                QRectF(0, 0, nan, 340), QRectF(nan, 0, 1050, 340)}) {
        EXPECT_FALSE(layoutScreenText(screen, empty, 340, 0)) << empty.width() << " " << empty.height();
    }
}

// Values that cannot be laid out draw nothing.
TEST_F(ScreenText, BadValuesDrawNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Change {
        const char* name;
        std::function<void(ScreenConfig&)> apply;
        double heightReference = 340;
        double t = 0;
    };
    const Change changes[] = {
        {"zero font size", [](ScreenConfig& s) { s.fontSizePercent = 0; }},
        {"negative font size", [](ScreenConfig& s) { s.fontSizePercent = -10; }},
        {"NaN font size", [nan](ScreenConfig& s) { s.fontSizePercent = nan; }},
        {"NaN height reference", [](ScreenConfig&) {}, nan},
        {"zero zoom", [](ScreenConfig& s) { s.contentZoom = 0; }},
        {"infinite zoom", [inf](ScreenConfig& s) { s.contentZoom = inf; }},
        {"NaN angle", [nan](ScreenConfig& s) { s.textAngle = nan; }},
        {"scrolling at NaN time", [](ScreenConfig& s) { s.scroll = TextScroll::Forward; }, 340, nan},
    };
    for (const Change& change : changes) {
        ScreenConfig changed = screen;
        change.apply(changed);
        EXPECT_FALSE(layoutScreenText(changed, area, change.heightReference, change.t)) << change.name;
    }
}

// A huge font size is shrunk into the area.
TEST_F(ScreenText, HugeFontShrunk) {
    screen.fontSizePercent = 1e6;
    const auto layout = layOut();
    ASSERT_TRUE(layout);
    EXPECT_LE(placedBlock(*layout).width(), innerWidth() + 1e-6);
    EXPECT_LE(placedBlock(*layout).height(), innerHeight() + 1e-6);
}

// Huge areas come from absurd screen sizes typed into the panels; drawing must stay finite and quick.
TEST_F(ScreenText, HugeAreas) {
    for (const double size : {1e6, 1e12, 1e300}) {
        QImage image = blankCanvas(200, 100);
        QPainter painter(&image);
        drawScreenText(painter, screen, QRectF(-size / 2, -size / 2, size, size), size, 0);
        painter.end();
        const auto layout = layoutScreenText(screen, QRectF(0, 0, size, size), size, 0);
        ASSERT_TRUE(layout) << size;
        const QRectF placed = placedBlock(*layout);
        EXPECT_TRUE(std::isfinite(placed.width()) && placed.width() > 0) << size;
        EXPECT_LE(placed.right(), size) << size;
    }
}

// An empty middle line keeps three pitches.
TEST_F(ScreenText, EmptyMiddleLine) {
    screen.text = QStringLiteral("上\n\n下");
    const auto layout = layOut();
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->runs.size(), 3);
    const double pitch = layout->linePitch;
    EXPECT_GE(pitch, 1.25 * 95.2);
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(layout->runs[i].baseline, i * pitch + layout->ascent);
    EXPECT_DOUBLE_EQ(layout->block.height(), 2 * pitch + layout->ascent + layout->descent);
}

class LongLine : public ScreenText, public testing::WithParamInterface<double> {};

// A line far too long for the box is shrunk to fill exactly the inner width; zoom cannot push
// it further.
TEST_P(LongLine, Shrunk) {
    screen.text = QStringLiteral("欢迎光临").repeated(10);
    screen.contentZoom = GetParam();
    const auto layout = layOut();
    ASSERT_TRUE(layout);
    EXPECT_LT(layout->scale, 1);
    const QRectF placed = placedBlock(*layout);
    EXPECT_NEAR(placed.width(), innerWidth(), 1e-6);
    EXPECT_NEAR(placed.left(), margin(), 1e-6);

    const QRect ink = inkBounds(draw(), 128);
    EXPECT_GE(ink.left(), std::floor(margin()));
    EXPECT_LE(ink.right(), std::ceil(area.width() - margin()));
    EXPECT_GT(ink.width(), 0.97 * innerWidth());
}

INSTANTIATE_TEST_SUITE_P(Zooms, LongLine, testing::Values(1.0, 2.0),
                         [](const testing::TestParamInfo<double>& info) {
                             return "Zoom" + test::identifier(info.param);
                         });

// Zoom enlarges text that fits.
TEST_F(ScreenText, ZoomEnlarges) {
    const double natural = placedBlock(*layOut()).width();
    screen.contentZoom = 1.5;
    EXPECT_NEAR(placedBlock(*layOut()).width(), 1.5 * natural, 1e-6);
}

// Justify spreads lines to both inner edges.
TEST_F(ScreenText, Justify) {
    screen.textAlign = TextAlign::Justify;
    screen.text = QStringLiteral("欢迎 光临\n字");
    const auto layout = layOut();
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->runs.size(), 6);  // five characters (the space included) and one
    const pavexa::Run& first = layout->runs[0];
    const pavexa::Run& last = layout->runs[4];
    EXPECT_NEAR(placedX(*layout, first.x), margin(), 1e-6);
    EXPECT_NEAR(placedX(*layout, last.x + layout->runWidths[4]), area.width() - margin(), 1e-6);
    // Equal gaps between the characters.
    const double gap = layout->runs[1].x - (first.x + layout->runWidths[0]);
    for (int i = 2; i <= 4; ++i)
        EXPECT_NEAR(layout->runs[i].x - (layout->runs[i - 1].x + layout->runWidths[i - 1]), gap, 1e-6);
    // A line of one character stays at the left.
    EXPECT_EQ(layout->runs[5].text, QStringLiteral("字"));
    EXPECT_NEAR(placedX(*layout, layout->runs[5].x), margin(), 1e-6);
}

// Other alignments place the block against their edge.
TEST_F(ScreenText, OtherAlignments) {
    struct Case {
        TextAlign align;
        VerticalAlign vertical;
        std::function<void(const QRectF&, double)> check;
    };
    const Case cases[] = {
        {TextAlign::Left, VerticalAlign::Top,
         [](const QRectF& r, double m) {
             EXPECT_NEAR(r.left(), m, 1e-6);
             EXPECT_NEAR(r.top(), m, 1e-6);
         }},
        {TextAlign::Right, VerticalAlign::Bottom,
         [this](const QRectF& r, double m) {
             EXPECT_NEAR(r.right(), area.width() - m, 1e-6);
             EXPECT_NEAR(r.bottom(), area.height() - m, 1e-6);
         }},
        {TextAlign::Center, VerticalAlign::Middle,
         [this](const QRectF& r, double) { EXPECT_NEAR(r.center().x(), 525, 1e-6); }},
    };
    for (const Case& c : cases) {
        screen.textAlign = c.align;
        screen.verticalAlign = c.vertical;
        area.moveTo(0, 0);
        c.check(placedBlock(*layOut()), margin());
    }
}

// Right alignment lines up the line ends.
TEST_F(ScreenText, RightAlignment) {
    screen.textAlign = TextAlign::Right;
    screen.text = QStringLiteral("欢迎光临\n好");
    const auto layout = layOut();
    ASSERT_TRUE(layout);
    EXPECT_NEAR(layout->runs[0].x + layout->runWidths[0], layout->runs[1].x + layout->runWidths[1], 1e-9);
}

// A quarter turn fits the height across and the width down.
TEST_F(ScreenText, QuarterTurn) {
    screen.textAngle = 90;
    screen.text = QStringLiteral("欢迎光临欢迎光临");
    const auto layout = layOut();
    ASSERT_TRUE(layout);
    const QRectF placed = placedBlock(*layout);
    // The block's width now runs down the area and limits the scale.
    EXPECT_NEAR(placed.height(), innerHeight(), 1e-6);
    EXPECT_NEAR(placed.height(), layout->block.width() * layout->scale, 1e-6);
    EXPECT_NEAR(placed.width(), layout->block.height() * layout->scale, 1e-6);
    EXPECT_NEAR(placed.center().x(), 525, 1e-6);

    const QRect ink = inkBounds(draw(), 128);
    EXPECT_GT(ink.height(), 0.9 * innerHeight());
    EXPECT_LT(ink.width(), 0.25 * area.width());
}

// Scrolling text moves at its speed in the area's frame and repeats after one cycle.
struct ScrollCase {
    TextScroll scroll;
    double direction;  // −1 to the left, +1 to the right
};

class ScrollingText : public ScreenText, public testing::WithParamInterface<ScrollCase> {};

// Moves sixty pixels per second, and repeats.
TEST_P(ScrollingText, Moves) {
    screen.scroll = GetParam().scroll;
    screen.textSpeed = 60;
    const auto start = layOut(0);
    const auto later = layOut(0.5);
    ASSERT_TRUE(start && later);
    EXPECT_EQ(start->copies, (QList<int>{-2, -1, 0, 1, 2}));
    const double innerInBlock = innerWidth() / start->scale;
    EXPECT_NEAR(start->period, std::max(start->block.width(), innerInBlock) + std::max(95.2, 40.0), 1e-9);

    const double x0 = start->runs[0].x;
    const double moved = placedX(*later, x0 + later->shift) - placedX(*start, x0 + start->shift);
    EXPECT_NEAR(moved, GetParam().direction * 30, 1e-6);

    const double cycle = start->period * start->scale / 60;
    const auto repeated = layOut(cycle);
    EXPECT_NEAR(std::remainder(repeated->shift, start->period), 0, 1e-6);
    const auto nearlyRepeated = layOut(cycle + 0.5);
    EXPECT_NEAR(nearlyRepeated->shift, later->shift, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Directions, ScrollingText,
                         testing::Values(ScrollCase{TextScroll::Forward, -1},
                                         ScrollCase{TextScroll::Backward, 1}),
                         [](const testing::TestParamInfo<ScrollCase>& info) {
                             return choiceText(info.param.scroll).toStdString();
                         });

// Scrolling draws the same after one cycle.
TEST_F(ScreenText, ScrollCycle) {
    screen.scroll = TextScroll::Forward;
    const auto layout = layOut(0);
    const double cycle = layout->period * layout->scale / 60;
    const QImage at = draw(0.7);
    EXPECT_NE(at, draw(0.9));
    const QImage again = draw(0.7 + cycle);
    // The shift after one cycle differs only by rounding, far below one pixel.
    int differing = 0;
    for (int y = 0; y < at.height(); ++y)
        for (int x = 0; x < at.width(); ++x)
            differing += std::abs(qAlpha(at.pixel(x, y)) - qAlpha(again.pixel(x, y))) > 8;
    EXPECT_EQ(differing, 0);
}

// Copies that scroll out of view are skipped; what is in view must be exactly what drawing every
// copy onto a larger canvas leaves there.
TEST_F(ScreenText, SkippedCopies) {
    screen.scroll = TextScroll::Backward;
    screen.text = QStringLiteral("欢迎光临\n第二行");
    struct View {
        const char* name;
        double angle;
        QRectF clip;  // in canvas pixels; empty means no clip
        QPointF offset;
    };
    for (const View& view : {View{"plain", 0, {}, {0, 0}}, View{"turned text", 30, {}, {0, 0}},
                             View{"clipped", 0, QRectF(420, 20, 300, 250), {0, 0}},
                             View{"moved canvas", -10, QRectF(0, 0, 500, 300), {37.5, 12}}}) {
        screen.textAngle = view.angle;
        const auto paint = [&](QImage& image) {
            QPainter painter(&image);
            painter.translate(view.offset);
            if (!view.clip.isEmpty()) painter.setClipRect(view.clip);
            drawScreenText(painter, screen, area, 340, 2.3);
        };
        QImage small = blankCanvas(1050, 340);
        paint(small);
        QImage large = blankCanvas(3200, 1000);
        paint(large);
        EXPECT_FALSE(inkBounds(small).isEmpty()) << view.name;
        EXPECT_EQ(small, large.copy(0, 0, 1050, 340)) << view.name;
    }
}

// Speed zero keeps scrolling text still.
TEST_F(ScreenText, SpeedZero) {
    screen.scroll = TextScroll::Backward;
    screen.textSpeed = 0;
    const auto layout = layOut(3.7);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->copies, QList<int>{0});
    EXPECT_EQ(layout->shift, 0);
    EXPECT_EQ(draw(0), draw(3.7));
}

// Drawing leaves the painter as it was.
TEST_F(ScreenText, PainterRestored) {
    QImage image = blankCanvas(1050, 340);
    QPainter painter(&image);
    painter.translate(3, 4);
    painter.setPen(Qt::green);
    const QTransform before = painter.transform();
    const QFont font = painter.font();
    screen.scroll = TextScroll::Forward;
    drawScreenText(painter, screen, area, 340, 1.2);
    EXPECT_EQ(painter.transform(), before);
    EXPECT_EQ(painter.pen().color(), QColor(Qt::green));
    EXPECT_EQ(painter.font(), font);
}

// Scales with the font size, and falls back to the font's line metrics for empty text.
TEST(Measure, Scales) {
    const Metrics small = measure(QStringLiteral("欢迎光临 LED"), Qt::red, 20);
    const Metrics large = measure(QStringLiteral("欢迎光临 LED"), Qt::red, 95.2);
    EXPECT_GT(small.width, 0);
    EXPECT_NEAR(large.width / small.width, 95.2 / 20, 1e-6);
    EXPECT_NEAR(large.ascent / small.ascent, 95.2 / 20, 1e-6);
    // Line metrics of the font for the empty text, so an empty line still takes its pitch.
    const Metrics empty = measure(QString(), Qt::red, 50);
    EXPECT_EQ(empty.width, 0);
    EXPECT_GT(empty.ascent + empty.descent, 50);
}

// Puts the piece's top at the baseline minus the ascent.
TEST(DrawText, PieceTop) {
    QImage image = blankCanvas(400, 200);
    QPainter painter(&image);
    const Metrics metrics = measure(QStringLiteral("口"), Qt::white, 80);
    drawText(painter, QStringLiteral("口"), Qt::white, 100, 150, 80, metrics.ascent);
    painter.end();
    const QRect ink = inkBounds(image, 128);
    ASSERT_FALSE(ink.isEmpty());
    // The square glyph sits inside its em box just under the line's top.
    EXPECT_GE(ink.top(), 150 - metrics.ascent);
    EXPECT_LE(ink.bottom(), 150 + metrics.descent);
    EXPECT_GE(ink.left(), 100);
    EXPECT_LE(ink.right(), 100 + metrics.width);
}

// Large glyphs are blitted from cached sprites placed on whole device pixels; compared with laying
// the piece out and filling it straight onto the canvas, a sprite may only be off by that snap.
struct SpriteCase {
    const char* name;
    double fontSize;
    QPointF origin;
    double rotation;
    double scale;
    bool pixelAligned;  // origin on whole device pixels: the sprite must match exactly
};

void PrintTo(const SpriteCase& c, std::ostream* out) {
    *out << c.name;
}

class TextSprites : public testing::TestWithParam<SpriteCase> {
  protected:
    // The piece laid out and painted directly, the way drawText did before it cached anything.
    static QImage direct(const QString& text, const SpriteCase& c, double ascent) {
        QImage image = blankCanvas(600, 400);
        QPainter painter(&image);
        place(painter, c);
        QTextLayout layout(text, screenTextFont(200));
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setUseDesignMetrics(true);
        layout.setTextOption(option);
        layout.beginLayout();
        layout.createLine().setLineWidth(2e7);
        layout.endLayout();
        painter.translate(0, -ascent);
        painter.scale(c.fontSize / 200, c.fontSize / 200);
        painter.setPen(Qt::white);
        layout.draw(&painter, QPointF(0, 0));
        return image;
    }

    static QImage cached(const QString& text, const SpriteCase& c, double ascent) {
        QImage image = blankCanvas(600, 400);
        QPainter painter(&image);
        place(painter, c);
        drawText(painter, text, Qt::white, 0, 0, c.fontSize, ascent);
        return image;
    }

    static void place(QPainter& painter, const SpriteCase& c) {
        painter.translate(c.origin);
        painter.rotate(c.rotation);
        painter.scale(c.scale, c.scale);
    }
};

// Sprites draw like the directly filled text.
TEST_P(TextSprites, Match) {
    SpriteCase c = GetParam();
    const QString text = QStringLiteral("欢迎光临 LED");
    const double ascent = measure(text, Qt::white, c.fontSize).ascent;
    // The piece's top sits `ascent` above the baseline; put that top on a whole pixel.
    if (c.pixelAligned) c.origin.ry() += c.scale * ascent - std::floor(c.scale * ascent);
    // Twice, so that the second draw comes from the cache.
    for (int round = 0; round < 2; ++round) {
        const QImage want = direct(text, c, ascent);
        const QImage got = cached(text, c, ascent);
        const QRect wantInk = inkBounds(want);
        const QRect gotInk = inkBounds(got);
        ASSERT_FALSE(wantInk.isEmpty());
        if (c.pixelAligned) {
            int worst = 0;
            for (int y = 0; y < want.height(); ++y)
                for (int x = 0; x < want.width(); ++x)
                    worst = std::max(worst, std::abs(qAlpha(want.pixel(x, y)) - qAlpha(got.pixel(x, y))));
            EXPECT_LE(worst, 2);
        } else {
            for (const auto& [a, b] : {std::pair{wantInk.left(), gotInk.left()},
                                       {wantInk.top(), gotInk.top()},
                                       {wantInk.right(), gotInk.right()},
                                       {wantInk.bottom(), gotInk.bottom()}})
                EXPECT_LE(std::abs(a - b), 1);
        }
        long wantInkSum = 0;
        long gotInkSum = 0;
        for (int y = 0; y < want.height(); ++y) {
            for (int x = 0; x < want.width(); ++x) {
                wantInkSum += qAlpha(want.pixel(x, y));
                gotInkSum += qAlpha(got.pixel(x, y));
            }
        }
        EXPECT_NEAR(double(gotInkSum) / wantInkSum, 1, 0.02);
    }
}

INSTANTIATE_TEST_SUITE_P(Placements, TextSprites,
                         testing::Values(SpriteCase{"large aligned", 95.2, {20, 200}, 0, 1, true},
                                         SpriteCase{"large off grid", 95.2, {20.3, 200.6}, 0, 1, false},
                                         SpriteCase{"small, turned", 30, {150, 150}, 30, 1, false},
                                         SpriteCase{"scaled, turned", 95.2, {100.5, 300.25}, -15, 0.8, false},
                                         SpriteCase{"enlarged", 40, {10, 250}, 0, 2.5, true}),
                         test::ByName());

}  // namespace
}  // namespace pavexa
