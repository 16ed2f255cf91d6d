#include <gtest/gtest.h>

#include <QRadioButton>
#include <QTest>

#include "app/drawing/workspace/form_card.h"
#include "app/drawing/workspace/preview_area.h"
#include "app/drawing/workspace/preview_card.h"
#include "app/drawing/workspace/stats_card.h"
#include "app/widgets/collapsible_section.h"
#include "testing/printers.h"
#include "tests/drawing/workspace/workspace_driver.h"

namespace pavexa {
namespace {

// The default screen: 22 columns of 320 mm modules.
class CurvedScreen : public testing::Test {
  protected:
    CurvedScreen() { QTest::mouseClick(form()->arcSection()->header(), Qt::LeftButton); }

    FormCard* form() { return ui.workspace().formCard(); }
    PreviewArea* area() { return ui.workspace().previewCard()->area(); }
    // Where a radio button takes clicks: its mark and text.
    void chooseBend(ArcBend bend) {
        QRadioButton* button = form()->bendButton(bend);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    // The value of a statistics row, or none while the card has no such row.
    std::optional<QString> shown(StatId id) {
        for (const StatRow& row : ui.workspace().statsCard()->rows())
            if (row.id == id) return row.value;
        return std::nullopt;
    }

    test::WorkspaceDriver ui;
};

// The bend buttons curve the flat screen inward at a first 5 degrees, turn it outward, and
// flatten it again; the statistics follow each generated drawing.
TEST_F(CurvedScreen, BendButtons) {
    EXPECT_TRUE(form()->bendButton(ArcBend::Flat)->isChecked());
    EXPECT_FALSE(shown(StatId::arcBend));
    chooseBend(ArcBend::Concave);
    EXPECT_EQ(ui.fieldText("arcAngle"), "5");
    EXPECT_EQ(ui.fieldText("arcRadius"), "3668.09");
    ui.pressGenerate();
    EXPECT_EQ(shown(StatId::arcBend), "内弧");
    EXPECT_EQ(shown(StatId::arcRadius), "3668.1");

    chooseBend(ArcBend::Convex);
    EXPECT_TRUE(form()->bendButton(ArcBend::Convex)->isChecked());
    EXPECT_EQ(ui.fieldText("arcAngle"), "5");
    ui.pressGenerate();
    EXPECT_EQ(shown(StatId::arcBend), "外弧");
    EXPECT_EQ(ui.state().model->arc.bend, ArcBend::Convex);

    chooseBend(ArcBend::Flat);
    EXPECT_EQ(ui.fieldText("arcAngle"), "0");
    EXPECT_EQ(ui.fieldText("arcRadius"), "0");
    ui.pressGenerate();
    EXPECT_FALSE(shown(StatId::arcBend));
    EXPECT_FALSE(ui.state().model->arc.curved());
}

// The angle typed sets the radius, and the radius typed sets the angle.
TEST_F(CurvedScreen, AngleAndRadiusFollow) {
    ui.type("arcAngle", "5");
    EXPECT_EQ(ui.fieldText("arcRadius"), "3668.09");
    EXPECT_TRUE(form()->bendButton(ArcBend::Concave)->isChecked());
    ui.type("arcRadius", "3000");
    EXPECT_EQ(ui.fieldText("arcAngle"), "6.11");
    ui.pressGenerate();
    EXPECT_EQ(shown(StatId::arcRadius), "3000.0");
    EXPECT_EQ(shown(StatId::arcAngle), "6.11");
}

// A refused curve names its limit in the form and over the preview, and the last drawing stays
// with its figures until a curve that can be built is generated.
TEST_F(CurvedScreen, RefusalKeepsDrawing) {
    ui.type("arcAngle", "5");
    ui.pressGenerate();
    ASSERT_TRUE(area()->doc());
    const DrawDoc drawn = *area()->doc();
    const QList<StatRow> rows = ui.workspace().statsCard()->rows();
    const std::pair<const char*, QString> refusals[] = {
        {"50", QStringLiteral("每列夹角应为 0–45°。")},
        // 22 columns at 20 degrees turn through 440.
        {"20", QStringLiteral("弧形总角度 440.00° 超过 360°，请减小每列夹角或列数")},
    };
    for (const auto& [angle, message] : refusals) {
        ui.type("arcAngle", angle);
        ui.pressGenerate();
        EXPECT_EQ(ui.formError(), message);
        EXPECT_EQ(area()->error(), message);
        ASSERT_TRUE(area()->doc());
        EXPECT_TRUE(area()->doc()->isSameDocument(drawn));
        EXPECT_EQ(ui.workspace().statsCard()->rows(), rows);
        EXPECT_EQ(ui.statusText(), QStringLiteral("● 参数已修改，待生成"));
    }
    // Another view shows the last drawing in that view, the refusal still above it.
    ui.pressView("steel");
    ASSERT_TRUE(area()->doc());
    EXPECT_EQ(area()->doc()->width(), 820);
    EXPECT_EQ(area()->error(), refusals[1].second);
    ui.pressView("combined");
    const DrawDoc kept = *area()->doc();
    ui.type("arcRadius", "100");  // shorter than half a column
    ui.pressGenerate();
    EXPECT_EQ(ui.formError(), QStringLiteral("弧形半径不能小于半个模组宽度（160.0 mm）"));
    EXPECT_TRUE(area()->doc()->isSameDocument(kept));

    ui.type("arcAngle", "3");
    ui.pressGenerate();
    EXPECT_EQ(ui.formError(), "");
    EXPECT_EQ(area()->error(), "");
    EXPECT_EQ(shown(StatId::arcAngle), "3.00");
    EXPECT_FALSE(area()->doc()->isSameDocument(kept));
}

}  // namespace
}  // namespace pavexa
