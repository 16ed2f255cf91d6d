#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "app/widgets/controls.h"

namespace pavexa {
namespace {

// One notch of the wheel, turned down over the middle of `target`; whether the control took it.
// (Qt hands an ignored wheel on to the parents only when it comes from the system, so the test
// reads the answer instead of watching the scroll area.)
bool wheelDown(QWidget* target) {
    const QPointF inside(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(inside, target->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
    return event.isAccepted();
}

// A panel taller than its scroll area, with a slider and a select field in it.
class WheelGuard : public testing::Test {
  protected:
    WheelGuard() {
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        slider =
            new SliderRow(QStringLiteral("画面不透明度"), {0, 1, 0.01}, [this](double v) { reported = v; });
        select = new SelectField(QStringLiteral("形状"), {{"a", "A"}, {"b", "B"}, {"c", "C"}}, "a",
                                 [this](const QString& v) { chosen = v; });
        auto* name = new QLineEdit;
        layout->addWidget(name);
        layout->addWidget(slider);
        layout->addWidget(select);
        layout->addSpacing(3000);
        area.setWidget(content);
        area.setWidgetResizable(true);
        area.resize(300, 400);
        area.show();
        QApplication::setActiveWindow(&area);
        name->setFocus();  // the panel's first field, as when the user typed a name
        QApplication::processEvents();
        slider->setValue(1, QStringLiteral("100%"));
    }

    QScrollArea area;
    SliderRow* slider;
    SelectField* select;
    std::optional<double> reported;
    std::optional<QString> chosen;
};

// Without keyboard focus the wheel over a slider or a select field scrolls the panel and
// changes nothing; once the control has focus the wheel is the control's.
TEST_F(WheelGuard, ScrollsUnlessFocused) {
    EXPECT_FALSE(wheelDown(slider->slider()));
    EXPECT_EQ(slider->slider()->value(), slider->slider()->maximum());
    EXPECT_FALSE(reported);
    EXPECT_FALSE(slider->slider()->hasFocus()) << "a wheel must not give the control focus";

    EXPECT_FALSE(wheelDown(select->combo()));
    EXPECT_EQ(select->value(), QStringLiteral("a"));
    EXPECT_FALSE(select->combo()->hasFocus());

    // What the panel then does with it: it scrolls.
    EXPECT_TRUE(wheelDown(area.viewport()));
    EXPECT_GT(area.verticalScrollBar()->value(), 0);

    slider->slider()->setFocus();
    EXPECT_TRUE(wheelDown(slider->slider()));
    EXPECT_LT(slider->slider()->value(), slider->slider()->maximum());
    select->combo()->setFocus();
    EXPECT_TRUE(wheelDown(select->combo()));
    EXPECT_EQ(select->value(), QStringLiteral("b"));
}

}  // namespace
}  // namespace pavexa
