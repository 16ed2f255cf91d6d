#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include "app/widgets/color_picker.h"
#include "app/widgets/controls.h"

namespace pavexa {
namespace {

// The label carries the unit after two spaces.
TEST(NumberField, UnitInLabel) {
    NumberField withUnit("包边尺寸", {}, {.unit = "mm"});
    EXPECT_EQ(withUnit.labelText(), QStringLiteral("包边尺寸  mm"));
    NumberField plain("列数", {}, {});
    EXPECT_EQ(plain.labelText(), QStringLiteral("列数"));
}

// The placeholder needs both bounds.
TEST(NumberField, Placeholder) {
    struct Case {
        std::optional<double> min, max;
        QString expected;
    };
    const Case cases[] = {
        {1, 200, QStringLiteral("1.0 – 200.0")},
        {0.5, 12.25, QStringLiteral("0.5 – 12.25")},
        {1, std::nullopt, QString()},
        {std::nullopt, 200, QString()},
    };
    for (const Case& c : cases) {
        NumberField field("x", {}, {.min = c.min, .max = c.max});
        EXPECT_EQ(field.editor()->placeholderText(), c.expected);
    }
}

// Passes the raw text of every edit, and never of its own sets.
TEST(NumberField, RawTextOfEdits) {
    QStringList seen;
    NumberField field("x", [&](const QString& text) { seen << text; }, {.min = 1, .max = 200});
    field.setText("5");
    EXPECT_TRUE(seen.isEmpty());
    QTest::keyClicks(field.editor(), "2a");
    EXPECT_EQ(seen, (QStringList{"52", "52a"}));
    // Bounds are shown, not enforced.
    field.editor()->clear();
    QTest::keyClicks(field.editor(), "999");
    EXPECT_EQ(seen.last(), QStringLiteral("999"));
}

// A disabled field takes no typing.
TEST(NumberField, Disabled) {
    QStringList seen;
    NumberField field("x", [&](const QString& text) { seen << text; }, {.enabled = false});
    QTest::keyClicks(field.editor(), "1");
    EXPECT_TRUE(seen.isEmpty());
}

// A text field reports names as typed, Chinese included, and never its own sets; unlike a
// number field it leaves the input method free, so Chinese can be typed at all.
TEST(TextField, TypedNames) {
    QStringList seen;
    TextField field("项目名称", [&](const QString& text) { seen << text; });
    field.setText("旧名");
    EXPECT_TRUE(seen.isEmpty());
    field.editor()->clear();
    // Chinese arrives from the input method as committed text.
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("展厅"));
    QApplication::sendEvent(field.editor(), &committed);
    QTest::keyClicks(field.editor(), " A");
    EXPECT_EQ(seen, (QStringList{"展厅", "展厅 ", "展厅 A"}));
    EXPECT_EQ(field.editor()->inputMethodHints(), Qt::ImhNone);
}

// Shows the value, and reports the user's choices but not its own sets.
TEST(SelectField, ValueAndChoices) {
    QStringList seen;
    SelectField field("视图", {{"a", "甲"}, {"b", "乙"}, {"c", "丙"}}, "b",
                      [&](const QString& value) { seen << value; });
    EXPECT_EQ(field.combo()->currentText(), QStringLiteral("乙"));
    field.setValue("c");
    EXPECT_TRUE(seen.isEmpty());
    emit field.combo()->activated(0);
    EXPECT_EQ(seen, QStringList{"a"});
}

// The number of divisions rounds half away from zero.
TEST(SliderRow, Divisions) {
    struct Case {
        SliderRow::Range range;
        int divisions;
    };
    const Case cases[] = {
        {{0, 1, 0.01}, 100}, {{0.5, 3, 0.1}, 25}, {{-45, 45, 0.5}, 180}, {{0, 1, 0.4}, 3},  // 2.5 rounds up
        {{0, 1, 0}, 1},  // a zero step never divides by zero
        {{2, 2, 1}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SliderRow::divisionsFor(c.range), c.divisions) << c.range.min << " " << c.range.max;
}

// A value outside the range sits at the nearer end, without reporting.
TEST(SliderRow, OutOfRange) {
    int reports = 0;
    SliderRow row("亮度", {0.1, 2, 0.05}, [&](double) { ++reports; });
    row.setValue(5, "500%");
    EXPECT_EQ(row.slider()->value(), row.slider()->maximum());
    EXPECT_EQ(row.valueText(), QStringLiteral("500%"));
    row.setValue(-3, "x");
    EXPECT_EQ(row.slider()->value(), 0);
    EXPECT_EQ(reports, 0);
}

// Moving the thumb reports the snapped value.
TEST(SliderRow, ThumbSnaps) {
    QList<double> seen;
    SliderRow row("角度", {-45, 45, 0.5}, [&](double v) { seen << v; });
    row.setValue(0, "0°");
    row.slider()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_DOUBLE_EQ(seen[0], 0.5);
}

// A click on the row toggles, and a click on the box reports its new state.
TEST(CheckRow, Clicks) {
    QList<bool> seen;
    CheckRow row("显示尺寸", false, [&](bool v) { seen << v; });
    row.resize(200, 24);
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(150, 12));
    QTest::mouseClick(row.box(), Qt::LeftButton);
    EXPECT_EQ(seen, (QList<bool>{true, true}));
    // The owner did not take the value: the box still shows the old one.
    EXPECT_FALSE(row.box()->isChecked());
    row.setValue(true);
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(150, 12));
    EXPECT_EQ(seen.last(), false);
}

// Without an action it is disabled, and looks it.
TEST(SideButton, NoAction) {
    int presses = 0;
    const SideButtonLook orange{QColor("#F5A623"), QColor("#201503"), true};
    SideButton idle("导出", {}, orange);
    EXPECT_FALSE(idle.isEnabled());
    SideButton ready(
        "导出", [] {}, orange);
    idle.resize(120, 32);
    ready.resize(120, 32);
    const QColor idleFill = idle.grab().toImage().pixelColor(60, 4);
    const QColor readyFill = ready.grab().toImage().pixelColor(60, 4);
    EXPECT_EQ(readyFill, QColor("#F5A623"));
    EXPECT_GT(readyFill.value() - idleFill.value(), 60) << idleFill.name().toStdString();
    SideButton live("导出", [&] { ++presses; });
    QTest::mouseClick(&live, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
}

// The hex text shows the RGB digits only.
TEST(ColorField, HexIsRgb) {
    struct Case {
        QColor color;
        QString hex;
    };
    const Case cases[] = {
        {QColor(0x3D, 0x8B, 0xFD), "#3D8BFD"},
        {QColor::fromRgba(0x80102030), "#102030"},
        {QColor::fromRgba(0x00000000), "#000000"},
    };
    for (const Case& c : cases) {
        ColorField field("颜色", c.color, {});
        EXPECT_EQ(field.hexText(), c.hex);
    }
}

// The swatch and the text sit in the box under the label.
TEST(ColorField, BoxUnderLabel) {
    ColorField field("边框颜色", QColor("#3D8BFD"), {});
    auto* box = field.findChild<QFrame*>("ColorFieldBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(box), nullptr);
    EXPECT_EQ(field.labelWidget()->text(), QStringLiteral("边框颜色"));
    EXPECT_FALSE(box->findChildren<QLabel*>().isEmpty());
    EXPECT_TRUE(field.labelWidget()->findChildren<QLabel*>().isEmpty());
}

// A channel keeps the alpha, and a swatch sets it opaque.
TEST(ColorPicker, Alpha) {
    QList<QColor> picked;
    ColorPicker picker(QColor::fromRgba(0x80102030), [&](const QColor& c) { picked << c; });
    picker.setChannel(16, 255);
    EXPECT_EQ(picker.argb(), 0x80FF2030u);
    picker.setChannel(0, 64.4);
    EXPECT_EQ(picker.argb(), 0x80FF2040u);
    EXPECT_EQ(picker.channelSlider(2)->value(), 0x40);
    QTest::mouseClick(qobject_cast<QWidget*>(picker.swatches()[2]), Qt::LeftButton);
    EXPECT_EQ(picker.argb(), 0xFFFF3B3Bu);
    EXPECT_TRUE(picked.isEmpty());
    QTest::mouseClick(picker.confirmButton(), Qt::LeftButton);
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked[0].rgba(), 0xFFFF3B3Bu);
}

// Closes the modal colour dialog once it shows, by `how`.
void whenDialogShows(std::function<void(QDialog&)> how) {
    QTimer::singleShot(50, [how] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        how(*dialog);
    });
}

// The dialog closed without confirming changes nothing.
TEST(ColorField, DialogCancelled) {
    int changes = 0;
    ColorField field("边框颜色", QColor("#3D8BFD"), [&](const QColor&) { ++changes; });
    QString title;
    whenDialogShows([&](QDialog& dialog) {
        title = dialog.windowTitle();
        auto* picker = dialog.findChild<ColorPicker*>();
        picker->chooseSwatch(0);
        dialog.reject();
    });
    field.openDialog();
    EXPECT_EQ(title, QStringLiteral("边框颜色"));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(field.hexText(), QStringLiteral("#3D8BFD"));
}

// Confirming the dialog reports the picked colour.
TEST(ColorField, DialogConfirmed) {
    QList<QColor> seen;
    ColorField field("底色", QColor("#000000"), [&](const QColor& c) { seen << c; });
    whenDialogShows([](QDialog& dialog) {
        auto* picker = dialog.findChild<ColorPicker*>();
        picker->chooseSwatch(3);
        QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);
    });
    field.openDialog();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(ColorField::hexOf(seen[0]), QStringLiteral("#FFE636"));
}

}  // namespace
}  // namespace pavexa
