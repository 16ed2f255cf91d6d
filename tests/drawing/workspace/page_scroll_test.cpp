// Each column of the drawing page stays where the user scrolled it while exports run, the drawing
// is made again and sections fold; only content that got shorter pulls it up, to its new end. The
// form scrolls in its own column, so the preview stays in view while the form is edited.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>

#include "app/drawing/workspace/form_card.h"
#include "app/drawing/workspace/preview_card.h"
#include "app/widgets/collapsible_section.h"
#include "testing/case_names.h"
#include "testing/scripted_file_dialogs.h"
#include "tests/drawing/workspace/workspace_driver.h"

namespace pavexa {
namespace {

// Where the pressed control sits when it is pressed: at the top or the bottom edge of the view,
// so a page that follows the focus elsewhere has room to move.
enum class Edge { Top, Bottom };

struct PageCase {
    const char* name;
    std::function<QWidget*(DrawingWorkspace&)> pressed;
    Edge edge;
    const char* focused = nullptr;  // the form key of the field typed in before, if any
};

void PrintTo(const PageCase& c, std::ostream* out) {
    *out << c.name;
}

class PageScroll : public testing::TestWithParam<PageCase> {
  protected:
    PageScroll() {
        // Both sections open and a short window leave the page plenty to scroll.
        ui.workspace().resize(1280, 420);
        for (CollapsibleSection* section : {form()->powerSection(), form()->advancedSection()})
            QTest::mouseClick(section->header(), Qt::LeftButton);
        QApplication::setActiveWindow(&ui.workspace());
        QCoreApplication::processEvents();
    }

    FormCard* form() { return ui.workspace().formCard(); }
    // The column that scrolls `widget`.
    static QScrollArea* columnOf(QWidget* widget) {
        for (QWidget* up = widget; up; up = up->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(up)) return scroll;
        return nullptr;
    }
    QScrollArea* page() { return page_; }

    void scrollTo(QWidget* widget, Edge edge) {
        page_ = columnOf(widget);
        ASSERT_NE(page_, nullptr);
        const int top = widget->mapTo(page()->widget(), QPoint()).y();
        const int viewHeight = page()->viewport()->height();
        page()->verticalScrollBar()->setValue(edge == Edge::Top ? top - 4
                                                                : top + widget->height() - viewHeight + 4);
    }

    test::WorkspaceDriver ui;
    test::ScriptedFileDialogs dialogs;  // every save is cancelled
    QScrollArea* page_ = nullptr;
};

QScrollArea* column(DrawingWorkspace& workspace, const char* name) {
    return workspace.findChild<QScrollArea*>(QString::fromLatin1(name));
}

struct WindowCase {
    const char* name;
    QSize size;
};

class FormColumn : public testing::TestWithParam<WindowCase> {};

// Typing in the lowest field of the open form scrolls only the form's column: the preview keeps
// its place, wholly in view at the top of its column, at the smallest window and a large one.
TEST_P(FormColumn, PreviewStays) {
    test::WorkspaceDriver ui;
    ui.workspace().resize(GetParam().size);
    FormCard* form = ui.workspace().formCard();
    for (CollapsibleSection* section :
         {form->powerSection(), form->advancedSection(), form->dataSection(), form->materialsSection()})
        QTest::mouseClick(section->header(), Qt::LeftButton);
    QApplication::setActiveWindow(&ui.workspace());
    QCoreApplication::processEvents();
    QScrollArea* formColumn = column(ui.workspace(), "drawingForm");
    QScrollArea* results = column(ui.workspace(), "drawingResults");
    ASSERT_NE(formColumn, nullptr);
    ASSERT_NE(results, nullptr);
    ASSERT_GT(formColumn->verticalScrollBar()->maximum(), 0);  // the open form is taller than the window

    QLineEdit* lowest = ui.editor("kerf");
    lowest->setFocus();
    formColumn->ensureWidgetVisible(lowest);
    ui.type("kerf", "4");
    QCoreApplication::processEvents();
    EXPECT_GT(formColumn->verticalScrollBar()->value(), 0);
    EXPECT_EQ(results->verticalScrollBar()->value(), 0);
    QWidget* preview = ui.workspace().previewCard();
    const QRect shown(preview->mapTo(&ui.workspace(), QPoint()), preview->size());
    EXPECT_TRUE(ui.workspace().rect().contains(shown.topLeft()));
    EXPECT_TRUE(results->viewport()->rect().contains(preview->mapTo(results->viewport(), QPoint())));
}

INSTANTIATE_TEST_SUITE_P(Windows, FormColumn,
                         testing::Values(WindowCase{"smallest", {1280, 720}},
                                         WindowCase{"maximised", {1920, 1040}}),
                         test::ByName());

// The page keeps its place, or its new end when it got shorter.
TEST_P(PageScroll, Stays) {
    const PageCase& c = GetParam();
    if (c.focused) ui.editor(QString::fromLatin1(c.focused))->setFocus();
    QWidget* pressed = c.pressed(ui.workspace());
    ASSERT_NE(pressed, nullptr);
    scrollTo(pressed, c.edge);
    QScrollBar* bar = page()->verticalScrollBar();
    const int before = bar->value();
    ASSERT_GT(before, 0);

    QTest::mouseClick(pressed, Qt::LeftButton, {}, pressed->rect().center());
    EXPECT_TRUE(ui.waitForExport());
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), std::min(before, bar->maximum()));
}

QWidget* exportButton(DrawingWorkspace& w, const char* format) {
    return w.previewCard()->exportButton(QString::fromLatin1(format));
}

INSTANTIATE_TEST_SUITE_P(
    Actions, PageScroll,
    testing::Values(
        PageCase{"export svg", [](DrawingWorkspace& w) { return exportButton(w, "svg"); }, Edge::Bottom},
        PageCase{"export pdf", [](DrawingWorkspace& w) { return exportButton(w, "pdf"); }, Edge::Top},
        PageCase{"generate", [](DrawingWorkspace& w) { return w.formCard()->generateButton(); }, Edge::Top,
                 "cols"},
        PageCase{"view power",
                 [](DrawingWorkspace& w) { return w.previewCard()->viewButton(QStringLiteral("power")); },
                 Edge::Top},
        PageCase{"zoom in", [](DrawingWorkspace& w) { return w.previewCard()->zoomInButton(); }, Edge::Top},
        PageCase{"restore defaults", [](DrawingWorkspace& w) { return w.formCard()->restoreButton(); },
                 Edge::Bottom},
        // The field typed in folds away with its section.
        PageCase{"fold power", [](DrawingWorkspace& w) { return w.formCard()->powerSection()->header(); },
                 Edge::Top, "moduleWatts"},
        PageCase{"fold advanced",
                 [](DrawingWorkspace& w) { return w.formCard()->advancedSection()->header(); }, Edge::Top,
                 "frameW"}),
    test::ByName());

}  // namespace
}  // namespace pavexa
