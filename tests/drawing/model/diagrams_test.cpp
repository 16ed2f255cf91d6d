/*
 * Renders the screen drawings and checks them at three levels: the drawing operations and their
 * coordinates, the whole SVG against stored files, and pixels of the rasterised picture. Most
 * tests take a model from modelWith, render one view with renderDrawing, and pick operations by
 * type with opsOf or textsOf, which keep drawing order. Many checks go by index, so the order in
 * which a panel draws its parts is part of what is tested. Scale recomputes the layout from the
 * model, giving expected positions that do not come from the document itself.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <functional>

#include "app/core/number_text.h"
#include "app/drawing/model/diagrams.h"
#include "testing/case_names.h"
#include "testing/drawing_documents.h"
#include "testing/printers.h"

namespace pavexa {
namespace {

using test::modelWith;

using test::opsOf;
using test::textsOf;

// Geometry of the default model as the diagrams derive it.
struct Scale {
    // The longer outer side is scaled to 500 units, whichever it is. The default screen is 7040 x
    // 3840 mm with a 50 mm gap all round, so the outer width is 7140, s is about 0.070, the
    // display 493 x 268.9 units and the gap 3.5.
    explicit Scale(const DrawModel& m)
        : s(500 / std::max(m.outerW, m.outerH)), wd(m.width * s), hd(m.height * s), f(m.params.gap * s) {}
    // Members are initialised in the order declared here, and the other three are computed from s,
    // so s has to stay first.
    double s, wd, hd, f;
    // Left edge of the display area in the first panel. The outer edge lies at 120 and the gap
    // comes before the display; top() does the same downwards from 210.
    double ox() const { return f + 120; }
    double top() const { return 210 + f; }
};

// The default combined page and its header.
TEST(StructureDiagram, CombinedPage) {
    const DrawModel model = modelWith();
    const DrawDoc doc = renderDrawing(model, ViewId::combined);
    const Scale g(model);
    EXPECT_EQ(doc.width(), 1600);
    // The literal fixes the real size independently of Scale: 268.91 + 2 * 3.50 + 330 = 605.91.
    // The next check then ties it to the formula exactly.
    EXPECT_NEAR(doc.height(), 605.91, 0.01);
    EXPECT_DOUBLE_EQ(doc.height(), g.hd + 2 * g.f + 330);
    const auto texts = opsOf<TextOp>(doc);
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts[0]->text, QStringLiteral("整屏尺寸 7040×3840mm　 分辨率 3784×2064　 理论用钢量 144.7kg"));
    EXPECT_EQ(texts[0]->size, 14);
    EXPECT_EQ(texts[0]->x, 800);
    EXPECT_EQ(texts[0]->y, 34);
    EXPECT_EQ(texts[1]->text, QStringLiteral("结构管 102.40m / 93.2kg　 包边框 22.16m / 51.5kg　 外框式"));
    EXPECT_EQ(texts[1]->y, 58);
    // Module panel first, then the steel panel 780 further right.
    EXPECT_EQ(texts[2]->text, QStringLiteral("LED 模组排列图"));
    // Titles are centred on the display. The same offset from ox() is used for the steel panel,
    // only moved by 780.
    EXPECT_DOUBLE_EQ(texts[2]->x, g.ox() + g.wd / 2);
    const QStringList all = textsOf(doc);
    const qsizetype steelTitle = all.indexOf(QStringLiteral("LED 钢结构示意图"));
    // Guards the lookup below: indexOf gives -1 for a missing title, and the steel title must come
    // after the module panel's at index 2.
    ASSERT_GT(steelTitle, 2);
    EXPECT_DOUBLE_EQ(texts[steelTitle]->x, g.ox() + 780 + g.wd / 2);
    EXPECT_EQ(all.last(), QStringLiteral("模组排列 / 钢结构"));
    EXPECT_TRUE(all.contains(QStringLiteral("22 列 × 24 行 · 模组 320×160mm")));
    EXPECT_TRUE(all.contains(QStringLiteral("竖管 23 根 / 横管 2 根 · 40×20mm")));
}

struct PageCase {
    const char* view;
    double width;
    const char* footer;
};

class Page : public testing::TestWithParam<PageCase> {};

// The single views are narrower than the combined one, and every page ends with the footer.
TEST_P(Page, WidthAndFooter) {
    const DrawDoc doc = renderDrawing(modelWith(), drawViewByKey(QString::fromUtf8(GetParam().view))->id);
    // The combined page is one panel step wider than a single view: 820 + 780 = 1600.
    EXPECT_EQ(doc.width(), GetParam().width);
    const auto lines = opsOf<LineOp>(doc);
    const auto texts = opsOf<TextOp>(doc);
    // The footer closes the document: rule, note on the left, scope on the right.
    ASSERT_GE(doc.ops().size(), 3u);
    // Compares addresses, not contents: opsOf hands out pointers to the document's own operations,
    // so this proves that the last line drawn is the third operation from the end.
    EXPECT_EQ(doc.ops()[doc.ops().size() - 3].get(), lines.last());
    EXPECT_EQ(lines.last()->color, "#cccccc");
    EXPECT_EQ(lines.last()->x2, GetParam().width - 40);
    EXPECT_DOUBLE_EQ(lines.last()->y1, doc.height() - 46);
    EXPECT_EQ(texts[texts.size() - 2]->text,
              QStringLiteral("LED 屏安装结构示意 · 单位：mm · 重量按理论管长估算，不含损耗与配件"));
    EXPECT_EQ(texts.last()->text, QString::fromUtf8(GetParam().footer));
    EXPECT_EQ(texts.last()->anchor, "end");
    // The text ends two units inside the rule, which stops at width - 40.
    EXPECT_EQ(texts.last()->x, GetParam().width - 42);
}

INSTANTIATE_TEST_SUITE_P(Views, Page,
                         testing::Values(PageCase{"combined", 1600, "模组排列 / 钢结构"},
                                         PageCase{"steel", 820, "钢结构"},
                                         PageCase{"modules", 820, "模组排列"},
                                         PageCase{"power", 820, "模组排列"}),
                         [](const testing::TestParamInfo<PageCase>& info) { return info.param.view; });

// The page is at least 540 high.
TEST(StructureDiagram, MinimumHeight) {
    // 12800 x 640 mm is so flat that the drawing scales to under 29 units high. With the fixed 330
    // that makes about 359, so the minimum has to take effect.
    const DrawModel flat = modelWith([](DrawParams& p) {
        p.cols = 40;
        p.rows = 4;
    });
    EXPECT_EQ(renderDrawing(flat, ViewId::modules).height(), 540);
}

// Span dimensions of the steel view: their labels are the only texts of size 10 there.
QList<const ArrowOp*> spanArrows(const DrawDoc& doc) {
    // Walks the operations in drawing order, counting arrows, so that a label of size 10 can be
    // matched to the arrow drawn last before it. Every such label therefore needs an arrow ahead
    // of it. The pointers returned belong to the document and are valid only while it lives, so
    // callers keep it in a variable.
    QList<const ArrowOp*> arrows;
    const auto all = opsOf<ArrowOp>(doc);
    const auto texts = opsOf<TextOp>(doc);
    qsizetype arrow = 0;
    for (const auto& op : doc.ops()) {
        if (dynamic_cast<const ArrowOp*>(op.get())) ++arrow;
        const auto* text = dynamic_cast<const TextOp*>(op.get());
        if (text && text->size == 10) arrows.append(all[arrow - 1]);  // the arrow just before its label
    }
    return arrows;
}

// No value leaves the number of vertical tubes to the model. The list holds the zero-based spans
// that must carry a dimension, from left to right.
struct SpanCase {
    std::optional<qint64> vtubes;
    QList<int> dimensionedSpans;
};

class Spans : public testing::TestWithParam<SpanCase> {};

// Dimensions every span only when the spans are wide enough, otherwise the first and the last.
TEST_P(Spans, Dimensioned) {
    // GetParam is static in GoogleTest, which is why the lambda can call it without capturing
    // anything.
    const DrawModel model = modelWith([](DrawParams& p) { p.vtubes = GetParam().vtubes; });
    const DrawDoc doc = renderDrawing(model, ViewId::steel);
    const Scale g(model);
    const auto arrows = spanArrows(doc);
    // A fatal check, as the loop uses one index for both lists.
    ASSERT_EQ(arrows.size(), GetParam().dimensionedSpans.size());
    // Distance between neighbouring tubes in page units. With a single tube this divides a double
    // by zero, but no arrows are expected then, so the loop does not run and d goes unused.
    const double d = g.wd / (model.vtubes - 1);
    for (qsizetype k = 0; k < arrows.size(); ++k) {
        const int i = GetParam().dimensionedSpans[k];
        EXPECT_NEAR(arrows[k]->x1, g.ox() + i * d, 1e-9) << i;
        EXPECT_NEAR(arrows[k]->x2, g.ox() + (i + 1) * d, 1e-9) << i;
        EXPECT_NEAR(arrows[k]->y1, g.top() - 19, 1e-9);
    }
    for (const TextOp* text : opsOf<TextOp>(doc))
        if (text->size == 10) {
            // Every label shows the real span in millimetres, whatever the scale; the spans are
            // equal, so one value fits all.
            EXPECT_EQ(text->text, fmt(model.span));
        }
}

// The display is 493 units wide, and the change comes at d = 35. 15 tubes leave 14 spans of 35.2,
// all dimensioned, while 16 leave 15 spans of 32.9, so only spans 0 and 14 are. With two tubes the
// first span is also the last and must appear once; one tube has no span.
INSTANTIATE_TEST_SUITE_P(Tubes, Spans,
                         testing::Values(SpanCase{std::nullopt, {0, 21}},  // 23 tubes: d = 22.4 < 35
                                         SpanCase{10, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
                                         SpanCase{
                                             15, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},  // d = 35.2
                                         SpanCase{16, {0, 14}},                                    // d = 32.9
                                         SpanCase{2, {0}}, SpanCase{1, {}}),
                         [](const testing::TestParamInfo<SpanCase>& info) {
                             // Test names must be unique and made of letters, digits and
                             // underscores, so the missing value gets a word of its own.
                             const auto& vtubes = info.param.vtubes;
                             return vtubes ? "Vtubes" + std::to_string(*vtubes) : std::string("Automatic");
                         });

// Single tubes are centred.
TEST(StructureDiagram, SingleTubes) {
    const DrawModel model = modelWith([](DrawParams& p) {
        p.vtubes = 1;
        p.htubes = 1;
        p.gap = 0;  // embedded: the only rectangles are the two tubes
    });
    const Scale g(model);
    const double tube = model.params.tubeW * g.s;
    const DrawDoc doc = renderDrawing(model, ViewId::steel);
    const auto rects = opsOf<RectOp>(doc);
    // Fixes the order used below: the horizontal tube is drawn first, then the vertical one.
    ASSERT_EQ(rects.size(), 2);
    EXPECT_DOUBLE_EQ(rects[0]->y, g.top() + (g.hd - tube) / 2);
    EXPECT_DOUBLE_EQ(rects[0]->w, g.wd);
    EXPECT_DOUBLE_EQ(rects[1]->x, g.ox() + (g.wd - tube) / 2);
    EXPECT_DOUBLE_EQ(rects[1]->h, g.hd);
    const auto centreLines = opsOf<LineOp>(doc);
    // The tube's centre line comes first among the lines, at the middle of the display and not at
    // the tube's edge.
    EXPECT_TRUE(centreLines[0]->dashed);
    EXPECT_DOUBLE_EQ(centreLines[0]->x1, g.ox() + g.wd / 2);
}

// Tubes spread from edge to edge, with the frame drawn after them.
TEST(StructureDiagram, TubesEdgeToEdge) {
    const DrawModel model = modelWith();
    const Scale g(model);
    const double tube = model.params.tubeW * g.s;
    const DrawDoc doc = renderDrawing(model, ViewId::steel);
    const auto rects = opsOf<RectOp>(doc);
    // Two horizontal tubes, 23 vertical ones and the four bars of the frame, in that order:
    // indexes 0-1, 2-24 and 25-28.
    ASSERT_EQ(rects.size(), 2 + 23 + 4);
    EXPECT_DOUBLE_EQ(rects[0]->y, g.top());
    // The last tube ends at the display's edge, so its own width is taken off the start position.
    // The same holds for the last vertical tube at index 24.
    EXPECT_DOUBLE_EQ(rects[1]->y, g.top() + g.hd - tube);
    EXPECT_DOUBLE_EQ(rects[2]->x, g.ox());
    EXPECT_DOUBLE_EQ(rects[24]->x, g.ox() + g.wd - tube);
    for (qsizetype i = 0; i < 25; ++i)
        EXPECT_EQ(rects[i]->color, "#333333");
    // The frame's bars lie inside the outer edge: the top one starts at 210 and is t thick, while
    // the bottom and right ones start t before the far edge, which is one gap beyond the display.
    const double t = model.params.frameW * g.s;
    EXPECT_EQ(rects[25]->color, "#cc2222");
    EXPECT_DOUBLE_EQ(rects[25]->y, 210);
    EXPECT_DOUBLE_EQ(rects[25]->h, t);
    EXPECT_DOUBLE_EQ(rects[26]->y, g.top() + g.hd + g.f - t);
    EXPECT_DOUBLE_EQ(rects[28]->x, g.ox() + g.wd + g.f - t);
}

// An embedded steel panel has no frame nor outer size.
TEST(StructureDiagram, EmbeddedSteelPanel) {
    // A gap above zero keeps the outer size different from the display size, so the texts looked
    // for below can only be the outer dimensions.
    const DrawModel model = modelWith([](DrawParams& p) { p.gap = 30; });
    const DrawDoc steel = renderDrawing(model, ViewId::steel);
    // Colour tells the tubes from the frame, whose bars are #cc2222 in the framed drawing.
    for (const RectOp* rect : opsOf<RectOp>(steel))
        EXPECT_EQ(rect->color, "#333333");
    const QStringList texts = textsOf(steel);
    EXPECT_FALSE(texts.contains(fmt(model.outerW)));
    EXPECT_FALSE(texts.contains(fmt(model.outerH)));
    EXPECT_TRUE(texts[1].endsWith(QStringLiteral("内嵌式（无外框）")));
    // The module panel keeps its outer dimensions.
    const QStringList modules = textsOf(renderDrawing(model, ViewId::modules));
    EXPECT_TRUE(modules.contains(fmt(model.outerW)));
    EXPECT_TRUE(modules.contains(fmt(model.outerH)));
}

// The module panel's grid, wrap and dimensions.
TEST(StructureDiagram, ModulePanel) {
    // 960 x 320 mm scales by 500 / 960, about 0.52, so the column boundaries fall 166.7 and 333.3
    // units from the left edge. Without a gap the outer edge coincides with the display's.
    const DrawModel model = modelWith([](DrawParams& p) {
        p.cols = 3;
        p.rows = 2;
        p.gap = 0;
    });
    const Scale g(model);
    const DrawDoc doc = renderDrawing(model, ViewId::modules);
    const auto lines = opsOf<LineOp>(doc);
    // Two column and one row boundary, then four corner lines of zero length (no wrap).
    ASSERT_GE(lines.size(), 7);
    EXPECT_DOUBLE_EQ(lines[0]->x1, g.ox() + 320 * g.s);
    EXPECT_DOUBLE_EQ(lines[1]->x1, g.ox() + 640 * g.s);
    EXPECT_DOUBLE_EQ(lines[2]->y1, g.top() + 160 * g.s);
    EXPECT_DOUBLE_EQ(lines[2]->x2, g.ox() + g.wd);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lines[i]->color, "#cc2222");
    for (int i = 3; i < 7; ++i) {
        // The corner lines run from the display's corners to the outer ones. They are drawn even
        // when the two coincide, so the count and order of operations do not depend on the gap.
        EXPECT_EQ(lines[i]->color, "#666666");
        EXPECT_EQ(lines[i]->x1, lines[i]->x2);
        EXPECT_EQ(lines[i]->y1, lines[i]->y2);
    }
    const auto rects = opsOf<RectOp>(doc);
    ASSERT_EQ(rects.size(), 2);
    EXPECT_EQ(rects[1]->color, "#666666");
    EXPECT_EQ(rects[1]->y, 210);
    // Module size, display size and outer size (equal here), in that order.
    const QStringList texts = textsOf(doc);
    // Skips the two header lines and the panel title, so the caption follows the six dimensions at
    // index 9.
    EXPECT_EQ(texts.mid(3, 6), QStringList({"320", "160", "960", "320", "960", "320"}));
    EXPECT_EQ(texts[9], QStringLiteral("3 列 × 2 行 · 模组 320×160mm"));
}

// A custom module's header names the resolution of its own pixels.
TEST(StructureDiagram, CustomModule) {
    // Only the width and its pixels change: 22 * 330 = 7260 mm and 22 * 100 = 2200 px, while the
    // height stays at 3840 mm and 2064 px. The weight depends on the new width too, so the
    // expected text takes it from the model.
    const DrawModel model = modelWith([](DrawParams& p) {
        p.preset = "custom";
        p.mw = 330;
        p.pxW = 100;
    });
    EXPECT_EQ(textsOf(renderDrawing(model, ViewId::combined))[0],
              QStringLiteral("整屏尺寸 7260×3840mm　 分辨率 2200×2064　 理论用钢量 ") +
                  fixedDecimals(model.totalWeight, 1) + QStringLiteral("kg"));
}

TEST(StructureDiagram, PortraitTitles) {
    // The combined view carries both panels, so one page shows that each title gets the suffix.
    const DrawModel model = modelWith([](DrawParams& p) { p.portrait = true; });
    const QStringList texts = textsOf(renderDrawing(model, ViewId::combined));
    EXPECT_TRUE(texts.contains(QStringLiteral("LED 模组排列图（竖装）")));
    EXPECT_TRUE(texts.contains(QStringLiteral("LED 钢结构示意图（竖装）")));
}

struct GoldenCase {
    const char* file;
    const char* view;
    // May be empty, as in the first case below, and then has to mean the default model, because
    // calling an empty std::function throws.
    std::function<void(DrawParams&)> change;
};

class Golden : public testing::TestWithParam<GoldenCase> {};

// The SVG matches the reviewed file. Whole documents, reviewed once as pictures; any change to
// a diagram shows up as a diff.
TEST_P(Golden, Svg) {
    const DrawDoc doc =
        renderDrawing(modelWith(GetParam().change), drawViewByKey(QString::fromUtf8(GetParam().view))->id);
    // An empty result means the SVG equals the stored file; otherwise the text describes the
    // difference and is printed with the failure.
    const QString difference = test::compareWithExpected(GetParam().file, doc.toSvg());
    EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, Golden,
                         testing::Values(GoldenCase{"combined-default.svg", "combined", {}},
                                         GoldenCase{"steel-embedded.svg", "steel",
                                                    [](DrawParams& p) {
                                                        p.gap = 20;
                                                        p.vtubes = 8;
                                                        p.htubes = 3;
                                                    }},
                                         GoldenCase{"modules-portrait-custom.svg", "modules",
                                                    [](DrawParams& p) {
                                                        p.portrait = true;
                                                        p.preset = "custom";
                                                        p.cols = 6;
                                                        p.rows = 3;
                                                    }}),
                         test::ByFile());

// The SVG renders in a real reader.
TEST(StructureDiagram, RealReader) {
    const DrawDoc doc = renderDrawing(modelWith(), ViewId::combined);
    QString error;
    // Rendering 1600 pixels wide makes one pixel one page unit, so Scale's coordinates can be used
    // on the image directly. The height of 605.91 rounds to 606.
    const QImage image = test::renderWithRsvg(doc.toSvg().toUtf8(), 1600, &error);
    ASSERT_FALSE(image.isNull()) << error.toStdString();
    EXPECT_EQ(image.size(), QSize(1600, 606));
    // Red module grid in the left panel, dark tubes in the right one, green header texts.
    const Scale g(computeModel(DrawParams()));
    // Counts the pixels in an area that satisfy a colour test. QRect's bottom() and right() are
    // the last row and column inside the rectangle, hence the inclusive loops.
    const auto count = [&](QRect area, const std::function<bool(QRgb)>& kind) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += kind(image.pixel(x, y)) ? 1 : 0;
        return n;
    };
    // The display areas without the gap, roughly 493 x 269 pixels. The outer frame and the
    // dimensions around them stay outside the count.
    const QRect modules(qRound(g.ox()), qRound(g.top()), qRound(g.wd), qRound(g.hd));
    const QRect steel = modules.translated(780, 0);
    // Wide thresholds leave room for edges blended with the white background. The grid's #cc2222
    // passes as red, and its qGray value of 92 is just above the limit for dark, so the grid does
    // not upset the check for zero dark pixels. The tubes' #333333 has a grey of 51.
    const auto red = [](QRgb p) { return qRed(p) > 180 && qGreen(p) < 100 && qBlue(p) < 100; };
    const auto dark = [](QRgb p) { return qGray(p) < 90; };
    const auto green = [](QRgb p) { return qGreen(p) > 100 && qRed(p) < 100 && qBlue(p) < 100; };
    EXPECT_GT(count(modules, red), 1000);
    EXPECT_EQ(count(modules, dark), 0);
    EXPECT_GT(count(steel, dark), 1000);
    // The strip of 70 rows covers both header lines, whose baselines are at 34 and 58.
    EXPECT_GT(count(QRect(0, 0, 1600, 70), green), 300);
    // A point in the left margin, well before the first panel at 120: the page must be opaque
    // white there, not transparent.
    EXPECT_EQ(image.pixel(5, 300), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace pavexa
