#include <gtest/gtest.h>

#include "app/effect/editor/editor_state.h"
#include "testing/printers.h"

namespace pavexa {
namespace {

// While a screen is dragged its X and Y fields follow every move, except the field the user is
// typing in, which is never overwritten.
TEST(DragFields, FollowTheMove) {
    EditorState state;
    const ScreenConfig& screen = *state.current();
    const double x = screen.x;
    const double y = screen.y;
    const QPointF middle(x + screen.sw / 2, y + screen.sh / 2);

    state.pointerDown(middle, 1, Qt::LeftButton);
    state.pointerMove(middle + QPointF(30, 20));
    EXPECT_EQ(state.field(QStringLiteral("x")), QString::number(x + 30));
    EXPECT_EQ(state.field(QStringLiteral("y")), QString::number(y + 20));

    state.setFieldText(QStringLiteral("y"), QStringLiteral("7"));
    state.beginEdit(QStringLiteral("y"));
    state.pointerMove(middle + QPointF(50, 40));
    EXPECT_EQ(state.field(QStringLiteral("x")), QString::number(x + 50));
    EXPECT_EQ(state.field(QStringLiteral("y")), QStringLiteral("7"));
    state.endEdit();
    state.pointerUp();
}

}  // namespace
}  // namespace pavexa
