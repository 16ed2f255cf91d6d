#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "app/drawing/workspace/drawing_workspace.h"
#include "tests/drawing/workspace/workspace_driver.h"

namespace pavexa {
namespace {

// Enter in a field generates the drawing from what was typed.
TEST(DrawingKeys, EnterGenerates) {
    test::WorkspaceDriver ui;
    for (const char* key : {"cols", "gap"}) {
        ui.type(QString::fromLatin1(key), QStringLiteral("12"));
        ASSERT_TRUE(ui.state().dirty) << key;
        QTest::keyClick(ui.editor(QString::fromLatin1(key)), Qt::Key_Return);
        EXPECT_FALSE(ui.state().dirty) << key;
        EXPECT_EQ(ui.statusText(), QStringLiteral("● 已生成")) << key;
    }
    EXPECT_EQ(ui.state().model->params.cols, 12);
}

}  // namespace
}  // namespace pavexa
