#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

#include "app/widgets/steady_scroll_area.h"
#include "testing/case_names.h"

namespace pavexa {
namespace {

struct FocusCase {
    const char* name;
    std::function<void(QPushButton* focused)> act;
    bool follows;  // whether the view goes along to the control that gets the focus
};

void PrintTo(const FocusCase& c, std::ostream* out) {
    *out << c.name;
}

// A column scrolled to its end, its last button focused; the keyboard order goes from that
// button back to the first one, at the top.
class SteadyScroll : public testing::TestWithParam<FocusCase> {
  protected:
    SteadyScroll() {
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        first = new QPushButton(QStringLiteral("first"));
        holder = new QWidget;
        last = new QPushButton(QStringLiteral("last"), holder);
        layout->addWidget(first);
        layout->addSpacing(2000);
        layout->addWidget(holder);
        holder->setMinimumHeight(last->sizeHint().height());
        area.setWidget(content);
        QWidget::setTabOrder(last, first);
        area.setWidgetResizable(true);
        area.resize(300, 400);
        area.show();
        QApplication::setActiveWindow(&area);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&area));
        area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
        last->setFocus();
    }

    SteadyScrollArea area;
    QPushButton* first;
    QWidget* holder;
    QPushButton* last;
};

// The focus moves on either way; the view follows it only when the user moved it.
TEST_P(SteadyScroll, FollowsKeyboardOnly) {
    const FocusCase& c = GetParam();
    QScrollBar* bar = area.verticalScrollBar();
    const int before = bar->value();
    ASSERT_GT(before, 0);
    c.act(last);
    QCoreApplication::processEvents();
    EXPECT_TRUE(first->hasFocus());
    if (c.follows)
        EXPECT_EQ(bar->value(), 0);
    else
        EXPECT_EQ(bar->value(), std::min(before, bar->maximum()));
}

INSTANTIATE_TEST_SUITE_P(
    Moves, SteadyScroll,
    testing::Values(FocusCase{"greyed", [](QPushButton* b) { b->setEnabled(false); }, false},
                    FocusCase{"hidden", [](QPushButton* b) { b->hide(); }, false},
                    FocusCase{"parent hidden", [](QPushButton* b) { b->parentWidget()->hide(); }, false},
                    FocusCase{"tab", [](QPushButton* b) { QTest::keyClick(b, Qt::Key_Tab); }, true}),
    test::ByName());

}  // namespace
}  // namespace pavexa
