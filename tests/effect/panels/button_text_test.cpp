// Every button of the side columns shows its whole label: a row that puts more buttons side by
// side than the column is wide clips the last word (it once read "卜边开" for "多边形").
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>

#include "app/widgets/controls.h"
#include "tests/effect/panels/panels_fixture.h"

namespace pavexa::test {
namespace {

using ButtonTexts = EffectPanelsTest;

// The width the button's style leaves its label inside border and padding.
int labelRoom(const QPushButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button).width();
}

TEST_F(ButtonTexts, FitTheirButtons) {
    int checked = 0;
    for (SideButton* button : workspace.findChildren<SideButton*>()) {
        if (!button->isVisible() || button->text().isEmpty()) continue;
        ++checked;
        const int needed = QFontMetrics(button->font()).horizontalAdvance(button->text());
        EXPECT_LE(needed, labelRoom(*button))
            << button->text().toStdString() << " (" << button->objectName().toStdString() << ")";
    }
    EXPECT_GT(checked, 10);  // the columns were laid out and their buttons found
}

}  // namespace
}  // namespace pavexa::test
