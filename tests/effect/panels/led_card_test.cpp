// The "LED 像素" card driven as a user would: the resolution, the LED look, the viewing distance
// and what the hint says about them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include <functional>

#include "app/widgets/controls.h"
#include "app/widgets/side_column.h"
#include "testing/case_names.h"
#include "tests/effect/panels/panels_fixture.h"

namespace pavexa::test {
namespace {

using LedCardTest = EffectPanelsTest;

// Each resolution field takes a whole number as one undo step; undo gives the unknown
// resolution back, shown as an empty field.
TEST_F(LedCardTest, Resolution) {
    EXPECT_TRUE(field(QStringLiteral("ledW"))->text().isEmpty());
    const qsizetype steps = state().document().undoCount();
    retype(QStringLiteral("ledW"), QStringLiteral("210"));
    EXPECT_EQ(selected().ledW, 210);
    EXPECT_EQ(state().document().undoCount(), steps + 1);
    retype(QStringLiteral("ledH"), QStringLiteral("67.6"));
    EXPECT_EQ(selected().ledH, 68);
    EXPECT_EQ(state().document().undoCount(), steps + 2);
    // Not a number: nothing changes.
    retype(QStringLiteral("ledH"), QStringLiteral("abc"));
    EXPECT_EQ(selected().ledH, 68);

    state().endEdit();
    state().undo();
    EXPECT_EQ(selected().ledH, 0);
    EXPECT_EQ(selected().ledW, 210);
    state().undo();
    EXPECT_EQ(selected().ledW, 0);
    EXPECT_TRUE(field(QStringLiteral("ledW"))->text().isEmpty());
    state().redo();
    EXPECT_EQ(field(QStringLiteral("ledW"))->text(), QStringLiteral("210"));
}

// The hint names the pitch the pixels make. On a screen with a known pitch and physical size,
// typing the resolution brings the pitch along, and typing the pitch brings the pixels, each
// one undo step.
TEST_F(LedCardTest, HintFollowsResolutionAndPitch) {
    state().changeCurrent([](ScreenConfig& screen) {
        screen.physicalW = 7000;
        screen.physicalH = 3500;
        screen.ledW = 1792;
        screen.ledH = 896;
        screen.pitchMm = 3.91;
        screen.ledLook = true;
        screen.viewingDistance = 1;
    });
    const auto hint = [this] { return hintText(named<QLabel>(QStringLiteral("ledHint"))); };
    EXPECT_TRUE(hint().startsWith(QStringLiteral("点间距 P3.91，约 13.4 m 外"))) << hint().toStdString();
    const qsizetype steps = state().document().undoCount();

    retype(QStringLiteral("ledW"), QStringLiteral("1400"));
    EXPECT_DOUBLE_EQ(selected().pitchMm, 5);
    EXPECT_EQ(selected().ledH, 896);  // the other side is the user's to type
    EXPECT_EQ(field(QStringLiteral("pitchMm"))->text(), QStringLiteral("5"));
    EXPECT_TRUE(hint().startsWith(QStringLiteral("点间距 P5，约 17.2 m 外"))) << hint().toStdString();

    retype(QStringLiteral("pitchMm"), QStringLiteral("2.5"));
    EXPECT_EQ(selected().ledW, 2800);
    EXPECT_EQ(selected().ledH, 1400);
    EXPECT_EQ(field(QStringLiteral("ledW"))->text(), QStringLiteral("2800"));
    EXPECT_TRUE(hint().startsWith(QStringLiteral("点间距 P2.5，约 8.6 m 外"))) << hint().toStdString();
    EXPECT_EQ(state().document().undoCount(), steps + 2);

    state().endEdit();
    state().undo();
    EXPECT_EQ(selected().ledW, 1400);
    EXPECT_TRUE(hint().startsWith(QStringLiteral("点间距 P5，"))) << hint().toStdString();
}

// Without a physical size the pixels and the pitch are typed on their own.
TEST_F(LedCardTest, NoPhysicalSize) {
    state().changeCurrent([](ScreenConfig& screen) {
        screen.physicalW = 0;
        screen.physicalH = 0;
        screen.pitchMm = 3.91;
    });
    retype(QStringLiteral("ledW"), QStringLiteral("640"));
    EXPECT_DOUBLE_EQ(selected().pitchMm, 3.91);
    retype(QStringLiteral("pitchMm"), QStringLiteral("2"));
    EXPECT_EQ(selected().ledW, 640);
}

// The check switches the LED look as one undo step, and the distance can be typed only while it
// is on; the distance starts at 5 m.
TEST_F(LedCardTest, LookAndDistance) {
    auto* look = named<CheckRow>(QStringLiteral("ledLook"));
    QLineEdit* distance = field(QStringLiteral("viewingDistance"));
    EXPECT_FALSE(look->value());
    EXPECT_EQ(distance->text(), QStringLiteral("5"));
    EXPECT_FALSE(distance->isEnabled());

    const qsizetype steps = state().document().undoCount();
    click(look->box());
    EXPECT_TRUE(selected().ledLook);
    EXPECT_TRUE(look->value());
    EXPECT_TRUE(distance->isEnabled());
    EXPECT_EQ(state().document().undoCount(), steps + 1);

    retype(QStringLiteral("viewingDistance"), QStringLiteral("12.5"));
    EXPECT_EQ(selected().viewingDistance, 12.5);
    EXPECT_EQ(state().document().undoCount(), steps + 2);

    state().endEdit();
    state().undo();
    EXPECT_EQ(selected().viewingDistance, 5);
    EXPECT_EQ(distance->text(), QStringLiteral("5"));
    state().undo();
    EXPECT_FALSE(selected().ledLook);
    EXPECT_FALSE(look->value());
    EXPECT_FALSE(distance->isEnabled());
}

struct HintCase {
    const char* name;
    std::function<void(ScreenConfig&)> setUp;
    const char* hint;
};

class LedHint : public EffectPanelsTest, public testing::WithParamInterface<HintCase> {};

// The hint says what the look needs, what it will show, and from how far the dots disappear.
TEST_P(LedHint, Says) {
    state().changeCurrent(GetParam().setUp);
    EXPECT_EQ(hintText(named<QLabel>(QStringLiteral("ledHint"))), QString::fromUtf8(GetParam().hint));
}

// A 2.5 mm pitch stops being resolved at 8.6 m; 3000 mm over 1600 LEDs is 1.875 mm, with
// 1000 mm over 540 LEDs 1.85 mm: a mean pitch of 1.86 mm, unresolved from 6.4 m.
INSTANTIATE_TEST_SUITE_P(
    States, LedHint,
    testing::Values(
        HintCase{"noResolution", [](ScreenConfig& s) { s.ledLook = true; },
                 "填写 LED 分辨率后，像素质感才会生效。"},
        HintCase{"noHeight",
                 [](ScreenConfig& s) {
                     s.ledW = 210;
                     s.ledLook = true;
                 },
                 "填写 LED 分辨率后，像素质感才会生效。"},
        HintCase{"off",
                 [](ScreenConfig& s) {
                     s.ledW = 210;
                     s.ledH = 68;
                 },
                 "开启后画面按 210 × 68 点重采样，显示为 LED 灯点。"},
        HintCase{"near",
                 [](ScreenConfig& s) {
                     s.ledW = 210;
                     s.ledH = 68;
                     s.pitchMm = 2.5;
                     s.ledLook = true;
                 },
                 "点间距 P2.5，约 8.6 m 外人眼看不出灯点；灯点小于约 3 像素时淡出，放大画布可看清。"},
        HintCase{"unresolved",
                 [](ScreenConfig& s) {
                     s.ledW = 210;
                     s.ledH = 68;
                     s.pitchMm = 2.5;
                     s.ledLook = true;
                     s.viewingDistance = 9;
                 },
                 "点间距 P2.5，约 8.6 m 外人眼看不出灯点：当前距离只显示分辨率。"},
        HintCase{"pitchFromSize",
                 [](ScreenConfig& s) {
                     s.ledW = 1600;
                     s.ledH = 540;
                     s.ledLook = true;
                 },
                 "点间距 P1.86，约 6.4 m 外人眼看不出灯点；灯点小于约 3 像素时淡出，放大画布可看清。"},
        HintCase{"noPitch",
                 [](ScreenConfig& s) {
                     s.ledW = 210;
                     s.ledH = 68;
                     s.physicalW = 0;
                     s.physicalH = 0;
                     s.ledLook = true;
                 },
                 "画面按 210 × 68 点重采样；灯点小于约 3 像素时淡出，放大画布可看清。"},
        HintCase{"tooFine",
                 [](ScreenConfig& s) {
                     s.ledW = 10000;
                     s.ledH = 68;
                     s.ledLook = true;
                 },
                 "LED 分辨率过高（每边至多 8192 点、共至多 838 万点），按原画面显示。"},
        HintCase{"tooMany",
                 [](ScreenConfig& s) {
                     s.ledW = 4000;
                     s.ledH = 4000;
                     s.ledLook = true;
                 },
                 "LED 分辨率过高（每边至多 8192 点、共至多 838 万点），按原画面显示。"}),
    ByName());

}  // namespace
}  // namespace pavexa::test
