// How the canvas shows the scene in the window: Ctrl+wheel zoom about the pointer, scrolling,
// and what the screen shows after the canvas changes size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>

#include "app/effect/editor/editor_state.h"
#include "app/effect/workspace/canvas.h"
#include "app/effect/workspace/canvas_area.h"
#include "app/effect/workspace/effect_workspace.h"
#include "app/effect/workspace/view_scale.h"
#include "app/effect/workspace/zoom_choice.h"
#include "testing/printers.h"
#include "testing/test_support.h"

namespace pavexa {
namespace {

class CanvasView : public testing::Test {
  protected:
    void SetUp() override {
        workspace.resize(1600, 900);
        workspace.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&workspace));
    }

    // Turns the wheel by `eighths` eighths of a degree at a viewport position, as the window
    // system does: to the widget under the pointer, from where it travels up (which only an
    // event from the window system does).
    void wheel(QPoint at, int eighths, Qt::KeyboardModifiers modifiers) {
        QWidget* target = area->viewport()->childAt(at);
        if (!target) target = area->viewport();
        const QPointF local = target->mapFrom(area->viewport(), QPointF(at));
        QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, eighths), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&event);
        // As QTest does: sendEvent would take the window system's mark away.
        QApplication::instance()->notify(target, &event);
    }

    // Where a scene point is shown, in viewport coordinates.
    QPointF shownAt(QPointF scenePoint) const {
        return area->box()->mapTo(area->viewport(), scenePoint * area->box()->scale());
    }

    EffectWorkspace workspace;
    EditorState& state = workspace.state();
    CanvasArea* area = workspace.canvasArea();
};

// Ctrl+wheel steps through the zoom choices by scale and keeps the scene point under the pointer
// while the scene is larger than the area; the header shows each choice.
TEST_F(CanvasView, WheelZoom) {
    auto* select = workspace.findChild<QComboBox*>(QStringLiteral("EffectZoom"));
    ASSERT_NE(select, nullptr);
    const QPoint pointer = area->box()->mapTo(area->viewport(), QPoint(300, 200));
    // "fit" is 992 / 1920 here, between 50 % and 75 %.
    const struct {
        int eighths;
        const char* zoom;
        const char* shown;
        bool anchored;  // the scene outgrows the area, so scrolling can keep the point in place
    } steps[] = {
        {120, "75", "75%", false},   {120, "100", "100%", true},  {120, "150", "150%", true},
        {120, "200", "200%", true},  {120, "300", "300%", true},  {120, "400", "400%", true},
        {120, "600", "600%", true},  {120, "800", "800%", true},  {120, "800", "800%", true},
        {-120, "600", "600%", true}, {-60, "600", "600%", true},  {-60, "400", "400%", true},
        {-120, "300", "300%", true}, {-120, "200", "200%", true}, {-120, "150", "150%", true},
        {-120, "100", "100%", true}, {-120, "75", "75%", false},  {-120, "fit", "适应", false},
        {-120, "50", "50%", false},  {-120, "25", "25%", false},  {-120, "10", "10%", false},
        {-120, "10", "10%", false},  {120, "25", "25%", false},
    };
    for (const auto& step : steps) {
        const QPointF anchor = area->box()->pointOf(area->box()->mapFrom(area->viewport(), QPointF(pointer)));
        wheel(pointer, step.eighths, Qt::ControlModifier);
        SCOPED_TRACE(step.eighths);
        EXPECT_EQ(workspace.zoom().value(), QString::fromLatin1(step.zoom));
        EXPECT_EQ(select->currentText(), QString::fromUtf8(step.shown));
        EXPECT_DOUBLE_EQ(area->box()->scale(),
                         viewScale(workspace.zoom().value(), QSizeF(workspace.size()), 1920, 1080));
        if (step.anchored) {
            EXPECT_NEAR(shownAt(anchor).x(), pointer.x(), 1);
            EXPECT_NEAR(shownAt(anchor).y(), pointer.y(), 1);
        }
    }
}

// At 800 % the box is eight times the canvas, yet a paint renders only the part in view, so
// the work and the memory follow the view and not the zoom; scrolled on, it renders the new part.
TEST_F(CanvasView, RendersOnlyThePartInView) {
    workspace.zoom().set(QStringLiteral("800"));
    SceneCanvas* box = area->box();
    EXPECT_EQ(box->size(), QSize(1920 * 8, 1080 * 8));
    const QSize view = area->viewport()->size() * area->devicePixelRatioF();
    for (const QPoint scrolled : {QPoint(4000, 2500), QPoint(9000, 6000)}) {
        area->horizontalScrollBar()->setValue(scrolled.x());
        area->verticalScrollBar()->setValue(scrolled.y());
        box->repaint();
        EXPECT_GT(box->renderedPixels().width(), 0);
        EXPECT_LE(box->renderedPixels().width(), view.width());
        EXPECT_LE(box->renderedPixels().height(), view.height());
    }
}

// The wheel without Ctrl scrolls a zoomed canvas and leaves the zoom alone.
TEST_F(CanvasView, WheelScrolls) {
    workspace.zoom().set(QStringLiteral("150"));
    QScrollBar* bar = area->verticalScrollBar();
    ASSERT_TRUE(test::waitUntil([&] { return bar->maximum() > 0; }));
    wheel(QPoint(300, 300), -120, Qt::NoModifier);
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(workspace.zoom().value(), QStringLiteral("150"));
}

// A drag with the middle button, or with the primary one while Space is held, scrolls a zoomed
// canvas with the pointer and leaves the scene alone; the cursor shows an open and a closed hand.
TEST_F(CanvasView, Pan) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&workspace));
    workspace.zoom().set(QStringLiteral("150"));
    QScrollBar* across = area->horizontalScrollBar();
    QScrollBar* down = area->verticalScrollBar();
    ASSERT_TRUE(test::waitUntil([&] { return down->maximum() > 0; }));
    SceneCanvas* box = area->box();
    const Scene scene = state.scene().copy();
    for (const bool withSpace : {false, true}) {
        SCOPED_TRACE(withSpace ? "Space" : "middle");
        across->setValue(300);
        down->setValue(200);
        const QPoint start(400, 300);
        QTest::mouseMove(box, start);
        if (withSpace) {
            QTest::keyPress(&workspace, Qt::Key_Space);
            EXPECT_EQ(box->cursor().shape(), Qt::OpenHandCursor);
        }
        const Qt::MouseButton button = withSpace ? Qt::LeftButton : Qt::MiddleButton;
        QTest::mousePress(box, button, Qt::NoModifier, start);
        EXPECT_EQ(box->cursor().shape(), Qt::ClosedHandCursor);
        QTest::mouseMove(box, start + QPoint(-120, -70));
        QTest::mouseRelease(box, button, Qt::NoModifier, start + QPoint(-120, -70));
        EXPECT_EQ(across->value(), 420);
        EXPECT_EQ(down->value(), 270);
        EXPECT_EQ(box->cursor().shape(), withSpace ? Qt::OpenHandCursor : Qt::ArrowCursor);
        if (withSpace) QTest::keyRelease(&workspace, Qt::Key_Space);
        EXPECT_EQ(box->cursor().shape(), Qt::ArrowCursor);
    }
    EXPECT_EQ(state.scene(), scene);
    EXPECT_FALSE(state.document().canUndo());
}

// Over the canvas Space neither presses a focused button nor is lost to a text field that has
// the focus; elsewhere it presses the button.
TEST_F(CanvasView, SpaceKey) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&workspace));
    QWidget* panel = workspace.findChild<QWidget*>(QStringLiteral("EffectLeftPanel"));
    auto* button = new QPushButton(QStringLiteral("按钮"), panel);
    auto* field = new QLineEdit(panel);
    button->show();
    field->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    const struct {
        QWidget* focus;
        QWidget* pointerOver;
        int clicks;
        const char* typed;
    } cases[] = {
        {button, area->box(), 0, ""},
        {button, panel, 1, ""},
        {field, area->box(), 1, " "},
        {field, panel, 1, "  "},
    };
    for (const auto& c : cases) {
        c.focus->setFocus();
        QTest::mouseMove(c.pointerOver, QPoint(10, 10));
        QTest::keyClick(c.focus, Qt::Key_Space);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(field->text(), QString::fromLatin1(c.typed));
        EXPECT_EQ(area->box()->cursor().shape(), Qt::ArrowCursor);
    }
}

// The screen shows what a fresh paint shows after the canvas shrinks and after undoing that,
// the box's drop shadow included.
TEST_F(CanvasView, RepaintsAfterCanvasSize) {
    const auto settled = [&] {
        const auto painted = [&] { return workspace.grab().toImage().convertToFormat(QImage::Format_RGB32); };
        const auto shown = [&] {
            return workspace.screen()
                ->grabWindow(workspace.winId())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        return test::waitUntil([&] { return shown() == painted(); }, std::chrono::seconds(2));
    };
    ASSERT_TRUE(settled());
    state.setFieldText(QStringLiteral("canvasW"), QStringLiteral("1280"));
    state.setFieldText(QStringLiteral("canvasH"), QStringLiteral("1080"));
    state.applyCanvasSize();
    EXPECT_TRUE(settled());
    state.undo();
    EXPECT_EQ(area->box()->size(), QSize(992, 558));
    EXPECT_TRUE(settled());
}

}  // namespace
}  // namespace pavexa
