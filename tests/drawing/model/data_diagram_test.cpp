#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLineF>
#include <QRectF>

#include <functional>

#include "app/core/fonts.h"
#include "app/drawing/model/data_diagram.h"
#include "app/drawing/model/data_plan.h"
#include "testing/case_names.h"
#include "testing/drawing_documents.h"
#include "testing/printers.h"

namespace pavexa {
namespace {

using test::modelWith;

using test::opsOf;
using test::textsOf;

// The box a text takes when painted, measured in the bundled font as the painter sets it.
QRectF textBox(const TextOp& op) {
    QFont font(kUiFontFamily);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setPointSizeF(op.size);
    // At 72 dpi a point is a document unit, as the painter's scale makes it.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        return image;
    }();
    const QFontMetricsF metrics(font, &device);
    const double width = metrics.horizontalAdvance(op.text);
    const double shift = op.anchor == u"start" ? 0 : op.anchor == u"end" ? width : width / 2;
    return {op.x - shift, op.y - 0.9 * op.size, width, metrics.height()};
}

// Default screen: 22 x 24 modules of 172 x 86 px on cards of 3 x 5 modules.
TEST(DataDiagram, DefaultPage) {
    const DrawModel model = modelWith([](DrawParams&) {});
    const DrawDoc doc = renderDataPlan(model);
    // Cells of 96 x 48 units, as the power diagram's.
    EXPECT_EQ(doc.width(), 22 * 96 + 120);
    EXPECT_EQ(doc.height(), 24 * 48 + 240);
    const QStringList texts = textsOf(doc);
    EXPECT_EQ(texts[0], QStringLiteral("LED 数据连接图 · 接收卡与网口走线"));
    EXPECT_EQ(texts[1], QStringLiteral("22列 × 24行　模组 172×86 px　整屏 3784×2064 px"));
    EXPECT_EQ(texts[2], QStringLiteral("接收卡带载 640×480 px（3×5 块模组）　网口 936 Mbps · 60 Hz · 8 bit"));
    EXPECT_TRUE(texts.contains(
        QStringLiteral("接收卡 40 张　网口 15 个　发送卡 4 台（每台 4 口）　单网口容量 650 000 px")));
    const DataPlan plan = computeDataPlan(model);
    for (int i = 0; i < plan.cards.size(); ++i)
        EXPECT_TRUE(texts.contains(QString::number(i + 1))) << i;
    EXPECT_TRUE(texts.contains(QStringLiteral("网口 1 · 443 760 px")));
    EXPECT_TRUE(texts.contains(QStringLiteral("网口 15 · 355 008 px")));
    // Each card's block is outlined.
    EXPECT_EQ(opsOf<RectOp>(doc).size(), plan.cards.size());
}

// A custom module's own pixels are stated in the header as they are, no estimate.
TEST(DataDiagram, CustomPixels) {
    const DrawDoc doc = renderDataPlan(modelWith([](DrawParams& p) {
        p.preset = kCustomPreset;
        p.pxW = 128;
        p.pxH = 64;
    }));
    EXPECT_EQ(textsOf(doc)[1], QStringLiteral("22列 × 24行　模组 128×64 px　整屏 2816×1536 px"));
}

struct LegibleCase {
    const char* name;
    std::function<void(DrawParams&)> change;
};

class Legible : public testing::TestWithParam<LegibleCase> {};

// Every chain is one line through its cards' centres in its own colour, and no text overlaps
// another text or any chain, at any screen size.
TEST_P(Legible, NothingOverlaps) {
    const DrawModel model = modelWith(GetParam().change);
    const DrawDoc doc = renderDataPlan(model);
    const DataPlan plan = computeDataPlan(model);

    QList<QLineF> chains;
    QList<QString> chainColors;
    for (const LineOp* line : opsOf<LineOp>(doc))
        if (line->strokeWidth == 2) {
            chains.append(QLineF(line->x1, line->y1, line->x2, line->y2));
            chainColors.append(line->color);
        }
    // Segments between cards, two arrow wings per port, and a lead for a port of one card.
    qsizetype expected = 0;
    for (const DataPort& port : plan.ports)
        expected += port.cards.size() - 1 + 2 + (port.cards.size() == 1 ? 1 : 0);
    EXPECT_EQ(chains.size(), expected);
    for (qsizetype i = 0; i + 1 < plan.ports.size(); ++i) {
        // Neighbouring ports differ in colour.
        const auto firstLine = [&](qsizetype port) {
            qsizetype index = 0;
            for (qsizetype k = 0; k < port; ++k)
                index += plan.ports[k].cards.size() - 1 + 2 + (plan.ports[k].cards.size() == 1 ? 1 : 0);
            return index;
        };
        if (i < 8) {
            EXPECT_NE(chainColors[firstLine(i)], chainColors[firstLine(i + 1)]) << i;
        }
    }

    QList<QRectF> boxes;
    for (const TextOp* text : opsOf<TextOp>(doc))
        boxes.append(textBox(*text));
    qsizetype labels = 0;
    for (const TextOp* text : opsOf<TextOp>(doc))
        labels += text->text.startsWith(QStringLiteral("网口 ")) ? 1 : 0;
    EXPECT_EQ(labels, plan.ports.size());  // at these sizes every port keeps its label
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        EXPECT_LE(boxes[i].right(), doc.width()) << i;
        for (qsizetype j = i + 1; j < boxes.size(); ++j)
            if (boxes[i].intersects(boxes[j])) ADD_FAILURE() << "texts " << i << " and " << j << " overlap";
        for (const QLineF& chain : chains) {
            const QRectF hit = QRectF(chain.p1(), chain.p2()).normalized().adjusted(-1, -1, 1, 1);
            if (boxes[i].intersects(hit)) {
                ADD_FAILURE() << "text " << i
                              << " lies on a chain: " << opsOf<TextOp>(doc)[i]->text.toStdString() << " "
                              << boxes[i].y() << "+" << boxes[i].height() << " x " << boxes[i].x() << "+"
                              << boxes[i].width() << " line " << chain.x1() << "," << chain.y1() << " "
                              << chain.x2() << "," << chain.y2();
                break;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Legible,
                         testing::Values(LegibleCase{"Defaults", [](DrawParams&) {}},
                                         LegibleCase{"OneModule", [](DrawParams& p) { p.cols = p.rows = 1; }},
                                         LegibleCase{"Portrait", [](DrawParams& p) { p.portrait = true; }},
                                         // Cards of one small module each: the smallest blocks.
                                         LegibleCase{"OneModuleCards",
                                                     [](DrawParams& p) {
                                                         p.preset = "7";
                                                         p.cardPxW = 64;
                                                         p.cardPxH = 32;
                                                         p.cols = 40;
                                                         p.rows = 30;
                                                     }},
                                         LegibleCase{"Largest",
                                                     [](DrawParams& p) { p.cols = p.rows = 200; }}),
                         test::ByName());

// The diagram matches the reviewed file: chains crossing between card columns, partial edge
// cards and a port of one card.
TEST(DataDiagram, Golden) {
    const DrawDoc doc = renderDataPlan(modelWith([](DrawParams& p) {
        p.cols = 10;
        p.rows = 12;
        p.bitDepth = 12;
    }));
    const QString difference = test::compareWithExpected("data-edges.svg", doc.toSvg());
    EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
}

// A real SVG reader and the PNG path show the chains in their colours.
TEST(DataDiagram, RealReaders) {
    const DrawDoc doc = renderDataPlan(modelWith([](DrawParams& p) {
        p.cols = 10;
        p.rows = 12;
    }));
    QString error;
    const QImage svg = test::renderWithRsvg(doc.toSvg().toUtf8(), static_cast<int>(doc.width()), &error);
    ASSERT_FALSE(svg.isNull()) << error.toStdString();
    QImage png;
    ASSERT_TRUE(png.loadFromData(doc.toPng(2400).result(), "png"));
    EXPECT_EQ(png.size(), doc.rasterSize(2400));
    // The first chain runs down the first card column at the centre of its blocks: 1.5 cells
    // of 96 right of the grid's left edge, from the first card's centre downwards.
    const double left = (doc.width() - 10 * 96) / 2;
    const double x = left + 1.5 * 96;
    const double y = 120 + 2.5 * 48 + 40;
    const QColor red(0xe6, 0x19, 0x4b);
    for (const QImage& image : {svg, png}) {
        const double k = image.width() / doc.width();
        const QColor seen = image.pixelColor(int(x * k), int(y * k));
        EXPECT_LT(std::abs(seen.red() - red.red()) + std::abs(seen.green() - red.green()) +
                      std::abs(seen.blue() - red.blue()),
                  60)
            << seen.name().toStdString();
    }
}

}  // namespace
}  // namespace pavexa
