// The statistics read whole at the smallest window.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "app/drawing/workspace/stats_card.h"
#include "tests/drawing/workspace/workspace_driver.h"

namespace pavexa {
namespace {

QList<QLabel*> valueLabels(DrawingWorkspace& workspace) {
    return workspace.statsCard()->findChildren<QLabel*>(QStringLiteral("statValue"));
}

const StatRow* rowOf(DrawingWorkspace& workspace, StatId id) {
    for (const StatRow& row : workspace.statsCard()->rows())
        if (row.id == id) return &row;
    return nullptr;
}

// The data view of 200 × 200 modules of high power holds the longest figures (each phase's
// current, the heat with its unit); at 1280 × 720 every one of them shows whole: nothing wider
// than its label, no line cut off below it, no ellipsis, and the tooltip holds the whole text.
TEST(StatsCard, FiguresWhole) {
    test::WorkspaceDriver ui;
    ui.workspace().resize(1280, 720);
    ui.type("cols", "200");
    ui.type("rows", "200");
    ui.type("moduleWatts", "150");
    ui.pressView("data");
    ui.pressGenerate();
    QCoreApplication::processEvents();
    const QList<StatRow>& rows = ui.workspace().statsCard()->rows();
    const QList<QLabel*> labels = valueLabels(ui.workspace());
    ASSERT_EQ(labels.size(), rows.size());
    ASSERT_NE(rowOf(ui.workspace(), StatId::heat), nullptr);
    ASSERT_NE(rowOf(ui.workspace(), StatId::phaseAmps), nullptr);
    int wrapped = 0;
    for (int i = 0; i < labels.size(); ++i) {
        QLabel* label = labels[i];
        SCOPED_TRACE(rows[i].label.toStdString());
        EXPECT_TRUE(label->isVisible());
        EXPECT_LE(label->minimumSizeHint().width(), label->width());
        EXPECT_LE(label->heightForWidth(label->width()), label->height());
        EXPECT_FALSE(label->text().contains(u'…'));
        EXPECT_TRUE(label->toolTip().startsWith(rows[i].value));
        EXPECT_TRUE(label->toolTip().endsWith(rows[i].unit));
        if (label->height() > 2 * label->fontMetrics().height()) ++wrapped;
    }
    EXPECT_GT(wrapped, 0);  // the long figures did need a second line
}

}  // namespace
}  // namespace pavexa
