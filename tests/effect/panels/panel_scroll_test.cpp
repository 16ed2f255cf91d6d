// The side columns stay where the user scrolled them while exports run and cards are rebuilt,
// greyed or folded away; only content that got shorter pulls a column up, to its new end.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

#include <functional>

#include "app/effect/panels/screen_cards.h"
#include "app/widgets/side_column.h"
#include "testing/case_names.h"
#include "testing/test_support.h"
#include "tests/effect/panels/panels_fixture.h"

namespace pavexa::test {
namespace {

// Where the pressed control sits in its column when it is pressed: at the top or the bottom
// edge of the view, so a column that follows the focus elsewhere has room to move.
enum class Edge { Top, Bottom };

class PanelScroll;

struct ScrollCase {
    const char* name;
    int screens;  // in the scene before the action
    const char* panel;
    std::function<QWidget*(PanelScroll&)> pressed;
    Edge edge;
    std::function<void(PanelScroll&)> prepare = {};
    const char* message = nullptr;  // the start of the message that ends the action, if any
};

void PrintTo(const ScrollCase& c, std::ostream* out) {
    *out << c.name;
}

class PanelScroll : public EffectPanelsTest, public testing::WithParamInterface<ScrollCase> {
  public:
    using EffectPanelsTest::state;

    QScrollBar* bar(const char* panel) {
        return named<Sidebar>(QString::fromLatin1(panel))->scrollArea()->verticalScrollBar();
    }
    QWidget* byName(const char* name) { return named<QWidget>(QString::fromLatin1(name)); }
    QWidget* choice(const char* row, const QString& value) { return named<ChoiceRow>(row)->button(value); }
    QWidget* screenButton(int index) { return named<ScreenListCard>({})->screenButtons().value(index); }
    QWidget* labelled(const QString& text) { return buttonText(text); }

    // Puts `widget` at `edge` of its column's view.
    void scrollTo(QWidget* widget, const char* panel, Edge edge) {
        QScrollArea* area = named<Sidebar>(QString::fromLatin1(panel))->scrollArea();
        const int top = widget->mapTo(area->widget(), QPoint()).y();
        const int viewHeight = area->viewport()->height();
        area->verticalScrollBar()->setValue(edge == Edge::Top ? top - 4
                                                              : top + widget->height() - viewHeight + 4);
    }

    // Ends whatever the press started: a video export is cancelled, then the exports, media
    // loads and the case's message are waited for.
    void finish(const char* message) {
        if (state().recording) click(named<QWidget>(QStringLiteral("cancelExport")));
        EXPECT_TRUE(waitUntil(
            [&] {
                return !state().recording && !state().exportingPng && state().loadingCount == 0 &&
                       (!message || state().notifier().notice().text.startsWith(QString::fromUtf8(message)));
            },
            std::chrono::seconds(60)));
        QCoreApplication::processEvents();
    }

    // Saves the scene where the open dialog will then point.
    void saveSceneFile() {
        dialogs.answer = folder.filePath(QStringLiteral("场景.json"));
        click(byName("saveScene"));
        EXPECT_TRUE(waitUntil(
            [&] { return state().notifier().notice().text.startsWith(QStringLiteral("场景已保存")); }));
    }
};

// The column pressed in and the other one keep their places (or their new end, if shorter).
TEST_P(PanelScroll, Stays) {
    const ScrollCase& c = GetParam();
    for (int i = 1; i < c.screens; ++i)
        state().addScreen();
    if (c.prepare) c.prepare(*this);
    QCoreApplication::processEvents();
    QWidget* pressed = c.pressed(*this);
    ASSERT_NE(pressed, nullptr);
    scrollTo(pressed, c.panel, c.edge);
    const char* other = QByteArray(c.panel) == "ScenePanel" ? "ScreenPanel" : "ScenePanel";
    bar(other)->setValue(bar(other)->maximum() / 2);
    const int pressedBefore = bar(c.panel)->value();
    const int otherBefore = bar(other)->value();
    ASSERT_GT(pressedBefore, 0);

    click(pressed);
    finish(c.message);
    EXPECT_EQ(bar(c.panel)->value(), std::min(pressedBefore, bar(c.panel)->maximum()));
    EXPECT_EQ(bar(other)->value(), std::min(otherBefore, bar(other)->maximum()));
}

INSTANTIATE_TEST_SUITE_P(
    Actions, PanelScroll,
    testing::Values(
        ScrollCase{"png export", 1, "ScreenPanel", [](PanelScroll& t) { return t.byName("exportPng"); },
                   Edge::Bottom},
        ScrollCase{"video export", 1, "ScreenPanel", [](PanelScroll& t) { return t.byName("exportVideo"); },
                   Edge::Top},
        // Screens added later are listed after the export buttons in the order of the keyboard.
        ScrollCase{"video export eight screens", 8, "ScreenPanel",
                   [](PanelScroll& t) { return t.byName("exportVideo"); }, Edge::Top},
        ScrollCase{"select screen", 3, "ScreenPanel", [](PanelScroll& t) { return t.screenButton(0); },
                   Edge::Top},
        ScrollCase{"add screen", 2, "ScreenPanel", [](PanelScroll& t) { return t.byName("addScreen"); },
                   Edge::Top},
        ScrollCase{"duplicate screen", 2, "ScreenPanel",
                   [](PanelScroll& t) { return t.byName("duplicateScreen"); }, Edge::Top},
        ScrollCase{"delete screen", 3, "ScreenPanel", [](PanelScroll& t) { return t.byName("deleteScreen"); },
                   Edge::Top},
        // The selected screen's cards fold away and the delete button greys.
        ScrollCase{"delete last screen", 1, "ScreenPanel",
                   [](PanelScroll& t) { return t.byName("deleteScreen"); }, Edge::Top},
        ScrollCase{"text content", 1, "ScreenPanel",
                   [](PanelScroll& t) { return t.choice("content", choiceText(ContentKind::Text)); },
                   Edge::Top},
        ScrollCase{"bars after text", 1, "ScreenPanel",
                   [](PanelScroll& t) { return t.choice("content", choiceText(ContentKind::Bars)); },
                   Edge::Top, [](PanelScroll& t) { t.state().setContent(ContentKind::Text); }},
        ScrollCase{"layer up", 3, "ScreenPanel", [](PanelScroll& t) { return t.byName("layerUp"); },
                   Edge::Top},
        ScrollCase{"clear annotations", 1, "ScreenPanel",
                   [](PanelScroll& t) { return t.byName("clearAnnotations"); }, Edge::Bottom},
        ScrollCase{"open scene", 2, "ScenePanel", [](PanelScroll& t) { return t.byName("openScene"); },
                   Edge::Top, [](PanelScroll& t) { t.saveSceneFile(); }, "已打开场景"},
        ScrollCase{"reset shape", 2, "ScenePanel", [](PanelScroll& t) { return t.byName("resetShape"); },
                   Edge::Bottom}),
    ByName());

}  // namespace
}  // namespace pavexa::test
