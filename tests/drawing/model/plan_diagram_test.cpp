#include <gtest/gtest.h>

#include <QLineF>
#include <QXmlStreamReader>

#include <functional>

#include "app/drawing/model/diagrams.h"
#include "app/drawing/model/plan_diagram.h"
#include "testing/case_names.h"
#include "testing/drawing_documents.h"

namespace pavexa {
namespace {

// The lines of an SVG text in `stroke`, read back as a reader of the file would.
QList<QLineF> svgLines(const QString& svg, const QString& stroke) {
    QList<QLineF> lines;
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"line") continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (a.value(QStringLiteral("stroke")) != stroke) continue;
        lines << QLineF(a.value(QStringLiteral("x1")).toDouble(), a.value(QStringLiteral("y1")).toDouble(),
                        a.value(QStringLiteral("x2")).toDouble(), a.value(QStringLiteral("y2")).toDouble());
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return lines;
}

struct PlanCase {
    const char* name;
    std::function<void(DrawParams&)> change;
};

class PlanView : public testing::TestWithParam<PlanCase> {};

// Read back from the SVG: the module chords, in the modules' red, at scale end to end; each as
// long as a column, the first starting and the last ending where the geometry puts the chord's
// ends, within 0.5 mm.
TEST_P(PlanView, ModuleChordsAtScale) {
    const DrawModel model = test::modelWith(GetParam().change);
    const PlanLayout layout = planLayout(model);
    const QList<QLineF> chords = svgLines(renderPlan(model).toSvg(), "#cc2222");
    ASSERT_EQ(chords.size(), model.params.cols);
    const ArcGeometry& arc = model.arc;
    const auto mm = [&](QPointF page) {
        return QPointF((page.x() - layout.origin.x()) / layout.scale,
                       (layout.origin.y() - page.y()) / layout.scale);
    };
    for (qsizetype i = 0; i < chords.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(chords[i].length() / layout.scale, model.moduleW, 0.5);
        EXPECT_LT(QLineF(mm(chords[i].p1()), arc.joint(int(i))).length(), 0.5);
        EXPECT_LT(QLineF(mm(chords[i].p2()), arc.joint(int(i) + 1)).length(), 0.5);
    }
    const QLineF span(mm(chords.first().p1()), mm(chords.last().p2()));
    EXPECT_NEAR(span.length(), arc.chord, 0.5);
    // The whole screen lies on the page.
    for (const QLineF& chord : chords)
        for (QPointF p : {chord.p1(), chord.p2()}) {
            EXPECT_GE(p.x(), 0);
            EXPECT_LE(p.x(), 820);
            EXPECT_GE(p.y(), 0);
        }
}

INSTANTIATE_TEST_SUITE_P(Screens, PlanView,
                         testing::Values(PlanCase{"Flat", {}},
                                         PlanCase{"Concave",
                                                  [](DrawParams& p) {
                                                      p.preset = "custom";
                                                      p.mw = 500;
                                                      p.cols = 12;
                                                      p.arcAngle = 5;
                                                  }},
                                         PlanCase{"ConvexHalfCircle",
                                                  [](DrawParams& p) {
                                                      p.cols = 18;
                                                      p.arcAngle = 10;
                                                      p.convex = true;
                                                  }},
                                         PlanCase{"PortraitRolledNearlyFlat",
                                                  [](DrawParams& p) {
                                                      p.portrait = true;
                                                      p.arcRadius = 60000;
                                                      p.arcTubes = 1;
                                                  }},
                                         PlanCase{"FullCircle",
                                                  [](DrawParams& p) {
                                                      p.cols = 24;
                                                      p.arcAngle = 15;
                                                  }}),
                         test::ByName());

// The figures a reader needs are written on the view: the chord, the depth, the radius and the
// central angle of a curved screen, the audience's side; the frame's depth of a flat one.
TEST(PlanView, Labels) {
    const DrawModel curved = test::modelWith([](DrawParams& p) {
        p.preset = "custom";
        p.mw = 500;
        p.cols = 12;
        p.arcAngle = 5;
    });
    const QStringList texts = test::textsOf(renderDrawing(curved, ViewId::plan));
    for (const char* label : {"弦长 5731.4", "拱高 767.9", "R 5731.4", "圆心角 60.00°", "观众侧", "俯视图"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(label))) << label;
    const QStringList far = test::textsOf(renderPlan(test::modelWith([](DrawParams& p) { p.arcAngle = 1; })));
    EXPECT_TRUE(far.contains("R 18334.9（圆心在图外）")) << far.join(" | ").toStdString();
    const QStringList flat = test::textsOf(renderPlan(test::modelWith()));
    EXPECT_TRUE(flat.contains("深度 50"));
    EXPECT_TRUE(flat.contains("宽度 7040"));
}

}  // namespace
}  // namespace pavexa
