/*
 * Drives the program's main window with clicks, resizes and direct state calls, and reads the
 * outcome back from its title bar, workspaces and effect canvas. Each test builds its own LedApp,
 * so nothing carries over from one test to the next. Tests that depend on the window's real size
 * or visibility show it and wait until it is exposed before checking; the others work on a window
 * that is never shown.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/drawing/workspace/drawing_workspace.h"
#include "app/effect/editor/editor_state.h"
#include "app/effect/workspace/canvas.h"
#include "app/effect/workspace/canvas_area.h"
#include "app/effect/workspace/effect_workspace.h"
#include "app/effect/workspace/view_scale.h"
#include "app/frame/led_app.h"
#include "app/frame/title_bar.h"
#include "app/frame/title_icons.h"

namespace pavexa {
namespace {

// Compact below 1150 pixels.
TEST(TitleBar, Compact) {
    struct Case {
        int width;
        bool compact;
    };
    // 1150 and 1149 pin the limit from both sides: 1150 still has the full bar, one pixel less is
    // compact. 1280 and 900 lie well away from it.
    for (const Case& c : {Case{1150, false}, Case{1149, true}, Case{1280, false}, Case{900, true}}) {
        // A new window for each width, so a compact state left by the previous case cannot decide
        // the result.
        LedApp app;
        app.resize(c.width, 720);
        app.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
        EXPECT_EQ(app.titleBar()->compact(), c.compact) << c.width;
        EXPECT_EQ(app.titleBar()->subtitleShown(), !c.compact) << c.width;
        EXPECT_EQ(app.titleBar()->statusShown(), !c.compact) << c.width;
    }
}

// Switching keeps both workspaces and drives the effect clock.
TEST(LedApp, Switching) {
    LedApp app;
    // Taken before any switch, so the comparison at the end shows that the same objects are still
    // there, not rebuilt ones.
    DrawingWorkspace* drawing = app.drawingWorkspace();
    EffectWorkspace* effect = app.effectWorkspace();
    EXPECT_EQ(app.tab(), 0);
    EXPECT_FALSE(effect->active());
    EXPECT_EQ(app.titleBar()->titleText(), QStringLiteral("LED 钢结构绘图工具"));

    QTest::mouseClick(app.titleBar()->switchButton(1), Qt::LeftButton);
    EXPECT_EQ(app.tab(), 1);
    EXPECT_TRUE(effect->active());
    EXPECT_EQ(app.titleBar()->titleText(), QStringLiteral("LED 效果图视频工具"));
    EXPECT_EQ(app.titleBar()->subtitleText(), QStringLiteral("场景合成 · 多屏编辑 · 本地导出"));

    QTest::mouseClick(app.titleBar()->switchButton(1), Qt::LeftButton);  // the selected one: no change
    EXPECT_EQ(app.tab(), 1);
    QTest::mouseClick(app.titleBar()->switchButton(0), Qt::LeftButton);
    EXPECT_EQ(app.tab(), 0);
    EXPECT_FALSE(effect->active());
    EXPECT_EQ(app.drawingWorkspace(), drawing);
    EXPECT_EQ(app.effectWorkspace(), effect);
    EXPECT_EQ(app.titleBar()->subtitleText(), QStringLiteral("参数化绘图 · 本地图片导出"));
}

// The effect canvas fits the window it is shown in, whatever size the window took while the
// drawing workspace was shown.
TEST(LedApp, CanvasRefits) {
    LedApp app;
    app.resize(1400, 900);
    app.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
    app.setTab(1);
    // Held across all the tab switches below, so it relies on them keeping the canvas alive.
    const SceneCanvas* box = app.effectWorkspace()->canvasArea()->box();
    for (const QSize size : {QSize(1800, 1000), QSize(1100, 1000), QSize(1800, 600)}) {
        // The resize has to happen while the drawing workspace is in front; the canvas is then
        // checked only after it is shown again.
        app.setTab(0);
        app.resize(size);
        // Runs the event loop so that pending resize and layout events are handled before the next
        // step.
        QTest::qWait(20);
        app.setTab(1);
        QTest::qWait(20);
        EXPECT_DOUBLE_EQ(box->scale(), viewScale(QStringLiteral("fit"), QSizeF(size), 1920, 1080))
            << size.width() << "×" << size.height();
    }
}

// The update button follows busy and progress.
TEST(TitleBar, UpdateButton) {
    struct Case {
        bool busy;
        double progress;
        QString tooltip;
        TitleIcon icon;
    };
    // The percentage is rounded: 0.376 gives 38%, and 0.995 gives 100% although the check is still
    // busy. When idle, the same 0.376 leaves no trace in the tooltip.
    const Case cases[] = {
        {false, 0.376, "检查更新", TitleIcon::DownloadTray},
        {true, 0.376, "正在检查更新（38%）", TitleIcon::CircularArrows},
        {true, 0, "正在检查更新（0%）", TitleIcon::CircularArrows},
        {true, 0.995, "正在检查更新（100%）", TitleIcon::CircularArrows},
    };
    LedApp app;
    for (const Case& c : cases) {
        app.setUpdateState(c.busy, c.progress);
        EXPECT_EQ(app.titleBar()->updateButton()->toolTip(), c.tooltip);
        EXPECT_EQ(app.titleBar()->updateButton()->iconKind(), c.icon);
    }
}

// The maximize button follows the polled state.
TEST(LedApp, MaximizeButton) {
    // Captured by reference, so it is declared before the window and outlives it.
    bool windowMaximized = false;
    LedApp app(nullptr, [&] { return windowMaximized; });
    app.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
    WindowButton* button = app.titleBar()->maximizeButton();
    EXPECT_EQ(button->toolTip(), QStringLiteral("最大化"));

    windowMaximized = true;
    // The real poll picks the change up within 400 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.maximized(); }, 2000));
    EXPECT_EQ(button->toolTip(), QStringLiteral("向下还原"));
    EXPECT_EQ(button->iconKind(), TitleIcon::Restore);

    windowMaximized = false;
    // Polls directly, so the way back needs no waiting.
    app.pollMaximized();
    EXPECT_EQ(button->toolTip(), QStringLiteral("最大化"));
    EXPECT_EQ(button->iconKind(), TitleIcon::Maximize);

    // A hidden frame ignores the poll.
    app.hide();
    // The last poll left the window unmaximized, so a poll that took effect here would turn
    // maximized() true.
    windowMaximized = true;
    app.pollMaximized();
    EXPECT_FALSE(app.maximized());
}

// Shows the version and the window buttons' tooltips.
TEST(TitleBar, Tooltips) {
    LedApp app;
    app.resize(1280, 720);
    auto* version = app.titleBar()->findChild<QLabel*>("VersionLabel");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), QStringLiteral("v1.3.1"));
    EXPECT_EQ(app.titleBar()->minimizeButton()->toolTip(), QStringLiteral("最小化"));
    EXPECT_EQ(app.titleBar()->closeButton()->toolTip(), QStringLiteral("关闭"));
    EXPECT_EQ(app.titleBar()->height(), TitleBar::kHeight);
}

}  // namespace
}  // namespace pavexa
