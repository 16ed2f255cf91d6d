// The effect workspace as the frame shows it: its columns, header and footer bars, the message
// box, the keyboard region and the preview clock across hiding and showing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/effect/editor/editor_state.h"
#include "app/effect/workspace/canvas.h"
#include "app/effect/workspace/canvas_area.h"
#include "app/effect/workspace/effect_workspace.h"
#include "app/effect/workspace/zoom_choice.h"
#include "testing/test_support.h"

namespace pavexa {
namespace {

class Workspace : public testing::Test {
  protected:
    void SetUp() override {
        workspace.resize(1600, 800);
        workspace.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&workspace));
    }

    template <typename T>
    T* child(const char* name) {
        T* found = workspace.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    EffectWorkspace workspace;
    EditorState& state = workspace.state();
};

// Three columns around the canvas.
TEST_F(Workspace, ThreeColumns) {
    EXPECT_EQ(child<QWidget>("EffectLeftPanel")->width(), 260);
    EXPECT_EQ(child<QWidget>("EffectRightPanel")->width(), 300);
    EXPECT_EQ(child<QWidget>("EffectHeaderBar")->height(), 54);
    EXPECT_EQ(child<QWidget>("EffectFooterBar")->height(), 38);
    // "fit" in a 1600 × 800 window: (1600 − 608) / 1920 is the tighter of the two.
    SceneCanvas* box = workspace.canvasArea()->box();
    EXPECT_DOUBLE_EQ(box->scale(), (1600.0 - 608) / 1920);
    EXPECT_EQ(box->size(), QSize(std::lround(1920 * box->scale()), std::lround(1080 * box->scale())));
}

// The header bar follows the state.
TEST_F(Workspace, HeaderBar) {
    auto* undo = child<QPushButton>("EffectUndo");
    auto* redo = child<QPushButton>("EffectRedo");
    auto* play = child<QPushButton>("EffectPlayback");
    auto* size = child<QLabel>("EffectCanvasSize");
    auto* zoom = child<QComboBox>("EffectZoom");
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_EQ(play->text(), QStringLiteral("Ⅱ 暂停预览"));
    EXPECT_EQ(size->text(), QStringLiteral("1920 × 1080"));
    EXPECT_EQ(zoom->currentText(), QStringLiteral("适应"));

    const double x = state.scene().screens[0].x;
    state.onKey(Qt::Key_Right, Qt::NoModifier);
    EXPECT_TRUE(undo->isEnabled());
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_EQ(state.scene().screens[0].x, x);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());
    QTest::mouseClick(redo, Qt::LeftButton);
    EXPECT_EQ(state.scene().screens[0].x, x + 1);

    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_FALSE(state.playing);
    EXPECT_EQ(play->text(), QStringLiteral("▷ 播放预览"));
    auto* toast = child<QLabel>("EffectToast");
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(toast->text(), QStringLiteral("已暂停预览"));

    zoom->setCurrentIndex(zoom->findText(QStringLiteral("50%")));
    emit zoom->activated(zoom->currentIndex());
    EXPECT_EQ(workspace.zoom().value(), QStringLiteral("50"));
    EXPECT_DOUBLE_EQ(workspace.canvasArea()->box()->scale(), 0.5);

    state.changeScene([](Scene& scene) { scene.canvasW = 1280.9; });
    EXPECT_EQ(size->text(), QStringLiteral("1280 × 1080"));

    state.recording = true;  // a video export runs
    state.repaint();
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(play->isEnabled());
}

// The footer names the selection and how it is edited.
TEST_F(Workspace, FooterBar) {
    auto* status = child<QLabel>("EffectFooterStatus");
    EXPECT_EQ(status->text(), QStringLiteral("屏体 1 · 平面 · 拖动四角调整形状"));
    state.changeCurrent([](ScreenConfig& s) { s.shape = ScreenShape::Cylinder; });
    state.gridEdit = true;
    state.repaint();
    EXPECT_EQ(status->text(), QStringLiteral("屏体 1 · 圆柱 · 拖动网格点局部变形"));
    state.deleteSelected();
    EXPECT_EQ(status->text(), QStringLiteral("暂无屏体，点击右侧添加"));
    EXPECT_EQ(child<QLabel>("EffectFooterNote")->text(), QStringLiteral("选择框与控制点不参与导出"));
}

// The message box floats above the bottom, in two styles.
TEST_F(Workspace, MessageBox) {
    auto* toast = child<QLabel>("EffectToast");
    EXPECT_FALSE(toast->isVisible());
    state.notifier().notify(QStringLiteral("导出失败：磁盘已满"), true);
    ASSERT_TRUE(toast->isVisible());
    EXPECT_EQ(toast->geometry().bottom() + 1, workspace.height() - 30);
    EXPECT_NEAR(toast->geometry().center().x(), workspace.width() / 2, 1);
    EXPECT_LE(toast->width(), 700);
    EXPECT_TRUE(toast->styleSheet().contains(QStringLiteral("#56313D")));
    state.notifier().notify(QString(1000, QChar(u'长')));
    EXPECT_EQ(toast->width(), 700);
    EXPECT_TRUE(toast->styleSheet().contains(QStringLiteral("#243E55")));
    // Four seconds after the last message the box goes away.
    EXPECT_TRUE(test::waitUntil([&] { return !toast->isVisible(); }, std::chrono::seconds(6)));
    EXPECT_TRUE(state.notifier().notice().text.isEmpty());
}

// Keys reach the editor unless a field takes them.
TEST_F(Workspace, Keys) {
    SceneCanvas* box = workspace.canvasArea()->box();
    const double x = state.scene().screens[0].x;
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(box->hasFocus());
    QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(state.scene().screens[0].x, x + 10);

    // A text field in a side column uses the arrow keys itself.
    auto* field = new QLineEdit(child<QWidget>("EffectLeftPanel"));
    field->show();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Left);
    EXPECT_EQ(state.scene().screens[0].x, x + 10);
    // Escape is not a field's key: it reaches the workspace and ends the armed annotation.
    state.armAnnotation(QStringLiteral("free"));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(state.annotationMode.isEmpty());
}

// Playback continues after hiding and showing.
TEST_F(Workspace, Playback) {
    workspace.setActive(true);
    ASSERT_TRUE(test::waitUntil([&] { return state.previewTime > 0.1; }));
    workspace.setActive(false);
    EXPECT_FALSE(state.tickerRunning());
    const double stopped = state.previewTime;
    QTest::qWait(150);
    EXPECT_EQ(state.previewTime, stopped);
    workspace.setActive(true);
    ASSERT_TRUE(test::waitUntil([&] { return state.previewTime > stopped; }));
    // It goes on from where it stopped: the first tick after showing only takes a new base.
    EXPECT_LT(state.previewTime, stopped + 0.1 + 1e-9);
}

}  // namespace
}  // namespace pavexa
