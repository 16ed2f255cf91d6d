// "发送到效果图" through the real window: the drawing workspace's button, the frame, the effect
// workspace's scene, panels and undo button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "app/drawing/workspace/drawing_workspace.h"
#include "app/drawing/workspace/preview_card.h"
#include "app/effect/editor/editor_state.h"
#include "app/effect/workspace/canvas.h"
#include "app/effect/workspace/effect_workspace.h"
#include "app/frame/led_app.h"
#include "app/widgets/controls.h"
#include "app/widgets/message_bar.h"
#include "app/widgets/side_column.h"
#include "testing/printers.h"
#include "testing/scripted_file_dialogs.h"
#include "testing/test_support.h"

namespace pavexa {
namespace {

class SendToEffect : public testing::Test {
  protected:
    SendToEffect() {
        app = std::make_unique<LedApp>();
        app->resize(1400, 900);
        app->show();
    }

    EditorState& state() { return app->effectWorkspace()->state(); }
    DrawingWorkspace* drawing() { return app->drawingWorkspace(); }

    void pressSend() { QTest::mouseClick(drawing()->previewCard()->sendButton(), Qt::LeftButton); }
    // Types into a form field of the drawing workspace, replacing its text.
    void typeInForm(const QString& key, const QString& text) {
        auto* field = drawing()->findChild<QLineEdit*>(key);
        ASSERT_NE(field, nullptr) << key.toStdString();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    QString effectField(const QString& key) {
        auto* field = app->effectWorkspace()->findChild<QLineEdit*>(key);
        return field ? field->text() : QStringLiteral("<no field %1>").arg(key);
    }
    QString drawingMessage() {
        MessageBar* bar = drawing()->messageBar();
        return bar->isVisible() ? bar->text() : QString();
    }
    const ScreenConfig* screenWithId(int id) {
        for (const ScreenConfig& screen : state().scene().screens)
            if (screen.id == id) return &screen;
        return nullptr;
    }
    template <class T = QWidget>
    T* effectWidget(const QString& name) {
        T* widget = app->effectWorkspace()->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    void clickEffect(const QString& name) { QTest::mouseClick(effectWidget(name), Qt::LeftButton); }
    // Drags on the effect canvas between two scene points with the left button.
    void dragOnCanvas(QPointF from, QPointF to) {
        auto* canvas = effectWidget<SceneCanvas>(QStringLiteral("EffectSceneBox"));
        auto send = [canvas](QEvent::Type type, QPointF point, Qt::MouseButton button,
                             Qt::MouseButtons held) {
            const QPointF local = point * canvas->scale();
            QMouseEvent event(type, local, canvas->mapToGlobal(local), button, held, Qt::NoModifier);
            QApplication::sendEvent(canvas, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    void waitForNotice(const QString& start) {
        EXPECT_TRUE(test::waitUntil([&] { return state().notifier().notice().text.startsWith(start); }))
            << start.toStdString();
    }

    QTemporaryDir folder;
    test::ScriptedFileDialogs dialogs;
    std::unique_ptr<LedApp> app;
};

// The default design arrives as a new selected screen of the display area's shape, centred within
// 60 % of the canvas, named by its size and pitch, with its LED resolution, colour bars and
// dimensions, in place of the untouched default screen; the window shows the effect workspace
// with the screen in its panels.
TEST_F(SendToEffect, NewScreen) {
    ASSERT_EQ(app->tab(), 0);
    pressSend();
    EXPECT_EQ(app->tab(), 1);
    EXPECT_TRUE(app->effectWorkspace()->active());
    ASSERT_EQ(state().scene().screens.size(), 1);
    const ScreenConfig& screen = state().scene().screens.last();
    EXPECT_EQ(state().selectedId, screen.id);
    EXPECT_EQ(screen.name, QStringLiteral("7040×3840mm P1.86"));
    EXPECT_EQ(screen.linkId, drawing()->linkId());
    EXPECT_EQ(screen.physicalW, 7040);
    EXPECT_EQ(screen.physicalH, 3840);
    EXPECT_EQ(screen.ledW, 3784);
    EXPECT_EQ(screen.ledH, 2064);
    EXPECT_EQ(screen.pitchMm, 1.86);
    EXPECT_EQ(screen.content, ContentKind::Bars);
    EXPECT_TRUE(screen.showDimensions);
    // 7040 : 3840 is wider than 1920 : 1080, so the width takes its 60 %.
    EXPECT_NEAR(screen.sw, 0.6 * 1920, 1e-9);
    EXPECT_NEAR(screen.sh, 0.6 * 1920 * 3840 / 7040, 1e-9);
    EXPECT_NEAR(screen.x + screen.sw / 2, 960, 1e-9);
    EXPECT_NEAR(screen.y + screen.sh / 2, 540, 1e-9);

    EXPECT_EQ(effectField(QStringLiteral("name")), screen.name);
    EXPECT_EQ(effectField(QStringLiteral("physicalW")), QStringLiteral("7040"));
    auto* listed =
        app->effectWorkspace()->findChild<ChoiceButton*>(QStringLiteral("screen-%1").arg(screen.id));
    ASSERT_NE(listed, nullptr);
    EXPECT_TRUE(listed->selected());
    auto* footer = app->effectWorkspace()->findChild<QLabel*>(QStringLiteral("EffectFooterStatus"));
    ASSERT_NE(footer, nullptr);
    EXPECT_TRUE(footer->text().startsWith(screen.name)) << footer->text().toStdString();
}

// A curved design arrives curved: 22 columns at 3 degrees turn through 66, an inward bend of
// 66 / 180 on the 弧形 shape (within the radius the form rounds and then reads).
TEST_F(SendToEffect, CurvedScreen) {
    typeInForm(QStringLiteral("arcAngle"), QStringLiteral("3"));
    pressSend();
    ASSERT_EQ(app->tab(), 1);
    const ScreenConfig& screen = state().scene().screens.last();
    EXPECT_EQ(screen.shape, ScreenShape::Curve);
    EXPECT_NEAR(screen.bend, 66.0 / 180, 1e-6);
    EXPECT_EQ(screen.physicalW, 7040);  // unrolled
}

// The effect workspace's undo button takes the whole send back in one step.
TEST_F(SendToEffect, Undo) {
    const Scene before = state().scene().copy();
    pressSend();
    auto* undo = app->effectWorkspace()->findChild<QPushButton*>(QStringLiteral("EffectUndo"));
    ASSERT_NE(undo, nullptr);
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_TRUE(state().scene() == before);
    EXPECT_FALSE(state().document().canUndo());
}

// A changed form is generated first; its send updates the screen sent before instead of adding
// one, keeping where the user put it and at what scale.
TEST_F(SendToEffect, SecondSendUpdates) {
    pressSend();
    const int id = state().selectedId;
    state().changeCurrent([](ScreenConfig& screen) {
        screen.x -= 200;
        screen.rotation = 8;
    });
    const ScreenConfig placed = *state().current();
    state().addScreen();

    app->setTab(0);
    typeInForm(QStringLiteral("cols"), QStringLiteral("33"));
    ASSERT_TRUE(drawing()->state().dirty);
    pressSend();
    EXPECT_FALSE(drawing()->state().dirty);
    EXPECT_EQ(app->tab(), 1);
    ASSERT_EQ(state().scene().screens.size(), 2);
    const ScreenConfig& updated = state().scene().screens.first();
    EXPECT_EQ(updated.id, id);
    EXPECT_EQ(state().selectedId, id);
    EXPECT_EQ(updated.name, QStringLiteral("10560×3840mm P1.86"));
    EXPECT_EQ(updated.physicalW, 10560);
    EXPECT_EQ(updated.ledW, 33 * 172);
    EXPECT_NEAR(updated.sw, placed.sw * 1.5, 1e-9);
    EXPECT_NEAR(updated.sh, placed.sh, 1e-9);
    EXPECT_NEAR(updated.x + updated.sw / 2, placed.x + placed.sw / 2, 1e-9);
    EXPECT_NEAR(updated.y + updated.sh / 2, placed.y + placed.sh / 2, 1e-9);
    EXPECT_EQ(updated.rotation, 8);
}

// A screen the user has named is no default: the design goes on top of it.
TEST_F(SendToEffect, TouchedDefaultStays) {
    app->setTab(1);
    auto* name = effectWidget<QLineEdit>(QStringLiteral("name"));
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("A"));
    app->setTab(0);
    pressSend();
    ASSERT_EQ(state().scene().screens.size(), 2);
    EXPECT_EQ(state().scene().screens.first().name, QStringLiteral("屏体 1A"));
    EXPECT_EQ(state().current()->linkId, drawing()->linkId());
}

// The link to the design survives what the user does to its screen in the effect workspace: the
// perspective shape, a corner dragged on the canvas, another content, undo and redo, the scene
// saved and opened again. The next send then updates that screen and keeps its placement.
TEST_F(SendToEffect, LinkSurvivesEdits) {
    pressSend();
    const int id = state().selectedId;
    auto* shape = effectWidget<SelectField>(QStringLiteral("shape"));
    shape->combo()->setCurrentIndex(5);
    emit shape->combo()->activated(5);
    ASSERT_EQ(state().current()->shape, ScreenShape::Perspective);
    const QPointF topRight = state().computeHandles().at(1).point;
    dragOnCanvas(topRight, topRight + QPointF(-80, 60));
    ASSERT_NE(state().current()->corners[1], QPointF());
    QTest::mouseClick(
        effectWidget<ChoiceRow>(QStringLiteral("content"))->button(choiceText(ContentKind::Text)),
        Qt::LeftButton);
    ASSERT_EQ(state().current()->content, ContentKind::Text);
    clickEffect(QStringLiteral("EffectUndo"));
    clickEffect(QStringLiteral("EffectRedo"));
    ASSERT_EQ(state().current()->content, ContentKind::Text);

    dialogs.answer = folder.filePath(QStringLiteral("site.json"));
    clickEffect(QStringLiteral("saveScene"));
    waitForNotice(QStringLiteral("场景已保存"));
    clickEffect(QStringLiteral("openScene"));
    waitForNotice(QStringLiteral("已打开场景"));
    ASSERT_NE(screenWithId(id), nullptr);
    const ScreenConfig placed = *screenWithId(id);
    EXPECT_EQ(placed.linkId, drawing()->linkId());

    app->setTab(0);
    typeInForm(QStringLiteral("cols"), QStringLiteral("33"));
    pressSend();
    ASSERT_EQ(state().scene().screens.size(), 1);
    const ScreenConfig& updated = state().scene().screens.first();
    EXPECT_EQ(updated.id, id);
    EXPECT_EQ(updated.ledW, 33 * 172);
    EXPECT_EQ(updated.physicalW, 10560);
    EXPECT_EQ(updated.shape, ScreenShape::Perspective);
    EXPECT_EQ(updated.corners, placed.corners);
    EXPECT_EQ(updated.content, ContentKind::Text);
    EXPECT_EQ(updated.rotation, placed.rotation);
}

// With its screen deleted in the effect workspace, the next send makes a new one.
TEST_F(SendToEffect, DeletedScreenSentAgain) {
    pressSend();
    const int first = state().selectedId;
    QTest::mouseClick(app->effectWorkspace()->findChild<QPushButton*>(QStringLiteral("deleteScreen")),
                      Qt::LeftButton);
    ASSERT_EQ(screenWithId(first), nullptr);
    app->setTab(0);
    pressSend();
    EXPECT_EQ(app->tab(), 1);
    EXPECT_EQ(state().scene().screens.size(), 1);
    EXPECT_NE(state().selectedId, first);
    EXPECT_EQ(state().current()->linkId, drawing()->linkId());
}

// With eight screens in the scene, none of them sent nor an untouched default, the send is
// refused in the drawing workspace with the scene's message, and nothing changes anywhere.
TEST_F(SendToEffect, EightScreens) {
    app->setTab(1);
    auto* name = effectWidget<QLineEdit>(QStringLiteral("name"));
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("A"));
    auto* add = app->effectWorkspace()->findChild<QPushButton*>(QStringLiteral("addScreen"));
    ASSERT_NE(add, nullptr);
    while (state().scene().screens.size() < kMaxScreens)
        QTest::mouseClick(add, Qt::LeftButton);
    app->setTab(0);
    const Scene before = state().scene().copy();
    const qsizetype steps = state().document().undoCount();
    const int selected = state().selectedId;

    pressSend();
    EXPECT_EQ(app->tab(), 0);
    EXPECT_EQ(drawingMessage(), QStringLiteral("发送失败：最多只能有 8 个屏体"));
    EXPECT_TRUE(drawing()->messageBar()->isError());
    EXPECT_TRUE(state().scene() == before);
    EXPECT_EQ(state().document().undoCount(), steps);
    EXPECT_EQ(state().selectedId, selected);
}

// A form that does not generate sends nothing: its error shows where an export's would.
TEST_F(SendToEffect, InvalidForm) {
    const Scene before = state().scene().copy();
    typeInForm(QStringLiteral("cols"), QStringLiteral("0"));
    pressSend();
    EXPECT_EQ(app->tab(), 0);
    EXPECT_EQ(drawing()->state().error, QStringLiteral("行数、列数和横管数应为 1–200 的整数。"));
    EXPECT_TRUE(state().scene() == before);
}

}  // namespace
}  // namespace pavexa
