#include <gtest/gtest.h>

#include "app/drawing/model/diagrams.h"
#include "app/drawing/model/form.h"
#include "testing/drawing_documents.h"
#include "testing/printers.h"

namespace pavexa {
namespace {

// A custom module 500 mm wide in 12 columns: the worked example of a curved screen.
class CurvedForm : public testing::Test {
  protected:
    CurvedForm() {
        fillDefaults(state);
        type("mw", "500");
        type("cols", "12");
    }

    void type(const char* key, const QString& text) {
        ASSERT_TRUE(editField(state, QString::fromUtf8(key), text));
    }

    QList<StatRow> arcRows(ViewId view) {
        const QList<StatRow> rows = stats(*state.model, view);
        return rows.mid(rows.size() - 7);
    }

    DrawingState state;
};

// The angle typed sets the radius and the radius typed sets the angle, for the column as mounted;
// an angle that gives no radius clears it, so the angle is what the checks read.
TEST_F(CurvedForm, AngleAndRadiusFollowEachOther) {
    type("arcAngle", "5");
    EXPECT_EQ(state.texts.arcRadius, "5731.4");
    type("arcRadius", "3000");
    EXPECT_EQ(state.texts.arcAngle, "9.56");
    setPortrait(state, true);  // columns 160 mm wide
    type("arcAngle", "2.5");
    EXPECT_EQ(state.texts.arcRadius, "3667.22");
    type("arcRadius", "70");  // under half a column: the angle stays for the check to refuse
    EXPECT_EQ(state.texts.arcAngle, "2.5");
    EXPECT_FALSE(generate(state));
    EXPECT_EQ(state.error, "弧形半径不能小于半个模组宽度（80.0 mm）");
    type("arcAngle", "50");
    EXPECT_EQ(state.texts.arcRadius, "0");
    EXPECT_FALSE(generate(state));
    EXPECT_EQ(state.error, "每列夹角应为 0–45°。");
    type("arcRadius", "0");
    EXPECT_EQ(state.texts.arcAngle, "0");
    ASSERT_TRUE(generate(state));
    EXPECT_FALSE(state.model->arc.curved());
}

// The form's bend: a flat form turned curved starts at 5 degrees; the flag picks the side, and
// choosing none flattens it again.
TEST_F(CurvedForm, ChosenBend) {
    FormEntries entries = formEntries(state);
    EXPECT_EQ(entriesBend(entries), ArcBend::Flat);
    chooseBend(entries, ArcBend::Convex);
    EXPECT_EQ(entriesBend(entries), ArcBend::Convex);
    EXPECT_EQ(entries.texts.arcAngle, "5");
    EXPECT_EQ(entries.texts.arcRadius, "5731.4");
    entries.texts.arcAngle = "7";
    chooseBend(entries, ArcBend::Concave);  // keeps the curve the user typed
    EXPECT_EQ(entriesBend(entries), ArcBend::Concave);
    EXPECT_EQ(entries.texts.arcAngle, "7");
    chooseBend(entries, ArcBend::Flat);
    EXPECT_EQ(entriesBend(entries), ArcBend::Flat);
    EXPECT_EQ(entries.texts.arcRadius, "0");
}

// The worked example's figures close every view's statistics; a flat screen has none of them.
TEST_F(CurvedForm, Statistics) {
    ASSERT_TRUE(generate(state));
    for (const StatRow& row : stats(*state.model, ViewId::data))
        EXPECT_NE(row.id, StatId::arcBend);
    type("arcAngle", "5");
    state.view = ViewId::data;
    ASSERT_TRUE(generate(state));
    const QList<StatRow> expected = {
        {"弧形", "内弧", "", StatId::arcBend},
        {"每列夹角", "5.00", "°", StatId::arcAngle},
        {"弧形半径", "5731.4", "mm", StatId::arcRadius},
        {"圆心角", "60.00", "°", StatId::centralAngle},
        {"弦长", "5731.4", "mm", StatId::arcChord},
        {"拱高", "767.9", "mm", StatId::arcDepth},
        {"展开宽度", "6000", "mm", StatId::unrolledWidth},
    };
    for (ViewId view : {ViewId::combined, ViewId::power, ViewId::data})
        EXPECT_EQ(arcRows(view), expected) << drawView(view).key.toStdString();
    setConvex(state, true);
    ASSERT_TRUE(generate(state));
    EXPECT_EQ(arcRows(ViewId::steel)[0].value, "外弧");
}

// Refused curves: beyond a full turn, and an outward radius no deeper than the modules.
TEST_F(CurvedForm, Refusals) {
    const struct {
        const char* angle;
        const char* radius;
        bool convex;
        QString message;
    } cases[] = {
        {"31", "0", false, "弧形总角度 372.00° 超过 360°，请减小每列夹角或列数"},
        {"0", "980", true, "外弧的弧形半径（980 mm）须大于模组厚度（1000 mm）"},
    };
    type("moduleDepth", "1000");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        state.texts.arcAngle = c.angle;
        state.texts.arcRadius = c.radius;
        state.convex = c.convex;
        EXPECT_FALSE(generate(state));
        EXPECT_EQ(state.error, c.message);
    }
}

// The front views of a curved screen are drawn unrolled and say so.
TEST_F(CurvedForm, FrontViewsUnrolled) {
    type("arcAngle", "5");
    ASSERT_TRUE(generate(state));
    const QStringList texts = test::textsOf(renderDrawing(*state.model, ViewId::combined));
    EXPECT_TRUE(texts.contains("LED 模组排列图（展开图）"));
    EXPECT_TRUE(texts.contains("LED 钢结构示意图（展开图）"));
}

}  // namespace
}  // namespace pavexa
