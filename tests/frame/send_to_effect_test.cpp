// "发送到效果图" through the real window: the drawing workspace's button, the frame, the effect
// workspace's scene, panels and undo button.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "app/drawing/workspace/drawing_workspace.h"
#include "app/drawing/workspace/preview_card.h"
#include "app/effect/editor/editor_state.h"
#include "app/effect/workspace/effect_workspace.h"
#include "app/frame/led_app.h"
#include "app/widgets/message_bar.h"
#include "app/widgets/side_column.h"
#include "testing/printers.h"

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

    std::unique_ptr<LedApp> app;
};

// The default design arrives as a new selected screen of the display area's shape, centred within
// 60 % of the canvas, named by its size and pitch, with its LED resolution, colour bars and
// dimensions; the window shows the effect workspace with the screen in its panels.
TEST_F(SendToEffect, NewScreen) {
    ASSERT_EQ(app->tab(), 0);
    pressSend();
    EXPECT_EQ(app->tab(), 1);
    EXPECT_TRUE(app->effectWorkspace()->active());
    ASSERT_EQ(state().scene().screens.size(), 2);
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
    state().selectScreen(1);

    app->setTab(0);
    typeInForm(QStringLiteral("cols"), QStringLiteral("33"));
    ASSERT_TRUE(drawing()->state().dirty);
    pressSend();
    EXPECT_FALSE(drawing()->state().dirty);
    EXPECT_EQ(app->tab(), 1);
    ASSERT_EQ(state().scene().screens.size(), 2);
    const ScreenConfig& updated = state().scene().screens.last();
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
    EXPECT_EQ(state().scene().screens.size(), 2);
    EXPECT_NE(state().selectedId, first);
    EXPECT_EQ(state().current()->linkId, drawing()->linkId());
}

// With eight screens in the scene, none of them sent, the send is refused in the drawing
// workspace with the scene's message, and nothing changes anywhere.
TEST_F(SendToEffect, EightScreens) {
    app->setTab(1);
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
