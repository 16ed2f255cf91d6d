// Looking around the drawing preview as on the effect canvas: Ctrl+wheel zooms about the pointer,
// the wheel scrolls, and a drag with the middle button or with Space held moves the drawing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

#include "app/drawing/workspace/preview_area.h"
#include "app/drawing/workspace/preview_card.h"
#include "tests/drawing/workspace/workspace_driver.h"

namespace pavexa {
namespace {

class PreviewNavigation : public testing::Test {
  protected:
    PreviewArea* area() { return ui.workspace().previewCard()->area(); }

    void wheel(QPointF at, int eighths, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(at, area()->mapToGlobal(at), QPoint(), QPoint(0, eighths), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(area(), &event);
    }
    // The document point shown at an area position, in document units.
    QPointF documentPoint(QPointF at) {
        const QRectF box = area()->documentBox();
        return (at - box.topLeft()) * (area()->doc()->width() / box.width());
    }

    test::WorkspaceDriver ui;
};

// Each notch of Ctrl+wheel takes the next zoom step from the one shown, fitting included, and
// keeps the drawing's point under the pointer once the drawing outgrows the area; half a notch
// waits for the other half; the zoom label follows.
TEST_F(PreviewNavigation, CtrlWheelZoomsAboutPointer) {
    const QPointF pointer(area()->width() * 0.3, area()->height() * 0.6);
    const double fitted = area()->shownPercent();
    wheel(pointer, 120, Qt::ControlModifier);
    EXPECT_EQ(ui.state().zoom, *nextZoomPercent(fitted, 1));
    while (ui.state().zoom < 200)
        wheel(pointer, 120, Qt::ControlModifier);
    ASSERT_EQ(ui.state().zoom, 200);
    const struct {
        int eighths;
        int zoom;
    } steps[] = {{60, 200}, {60, 300}, {120, 400}, {-120, 300}};
    for (const auto& [eighths, expected] : steps) {
        const QPointF held = documentPoint(pointer);
        wheel(pointer, eighths, Qt::ControlModifier);
        SCOPED_TRACE(expected);
        EXPECT_EQ(ui.state().zoom, expected);
        EXPECT_EQ(ui.workspace().previewCard()->zoomLabel()->text(), QString::number(expected) + u'%');
        const QPointF shown =
            area()->documentBox().topLeft() + held * (area()->documentBox().width() / area()->doc()->width());
        EXPECT_NEAR(shown.x(), pointer.x(), 1);
        EXPECT_NEAR(shown.y(), pointer.y(), 1);
    }
}

// The wheel without Ctrl scrolls a drawing larger than the area and leaves the zoom alone.
TEST_F(PreviewNavigation, WheelScrolls) {
    ui.click(ui.workspace().previewCard()->zoomInButton());
    ui.click(ui.workspace().previewCard()->zoomInButton());
    const int zoom = ui.state().zoom;
    ASSERT_GT(area()->verticalBar()->maximum(), 0);
    wheel(QPointF(100, 100), -120, Qt::NoModifier);
    EXPECT_GT(area()->verticalBar()->value(), 0);
    EXPECT_EQ(ui.state().zoom, zoom);
}

// A drag with the middle button, or with the primary one while Space is held, moves the drawing
// with the pointer; the cursor shows an open and a closed hand.
TEST_F(PreviewNavigation, HandPan) {
    QWidget* window = area()->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    for (int i = 0; i < 4; ++i)
        ui.click(ui.workspace().previewCard()->zoomInButton());
    QScrollBar* across = area()->horizontalBar();
    QScrollBar* down = area()->verticalBar();
    ASSERT_GT(across->maximum(), 200);
    ASSERT_GT(down->maximum(), 200);
    for (const bool withSpace : {false, true}) {
        SCOPED_TRACE(withSpace ? "Space" : "middle");
        across->setValue(100);
        down->setValue(100);
        const QPoint start(area()->width() / 2, area()->height() / 2);
        QTest::mouseMove(area(), start);
        if (withSpace) {
            QTest::keyPress(window, Qt::Key_Space);
            EXPECT_EQ(area()->cursor().shape(), Qt::OpenHandCursor);
        }
        const Qt::MouseButton button = withSpace ? Qt::LeftButton : Qt::MiddleButton;
        QTest::mousePress(area(), button, Qt::NoModifier, start);
        EXPECT_EQ(area()->cursor().shape(), Qt::ClosedHandCursor);
        QTest::mouseMove(area(), start + QPoint(-60, -40));
        QTest::mouseRelease(area(), button, Qt::NoModifier, start + QPoint(-60, -40));
        EXPECT_EQ(across->value(), 160);
        EXPECT_EQ(down->value(), 140);
        if (withSpace) QTest::keyRelease(window, Qt::Key_Space);
        EXPECT_EQ(area()->cursor().shape(), Qt::ArrowCursor);
    }
}

}  // namespace
}  // namespace pavexa
