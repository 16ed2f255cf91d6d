#include "app/widgets/stats_grid.h"

#include <QGridLayout>
#include <QResizeEvent>

#include <algorithm>

namespace pavexa {

StatsGrid::StatsGrid(int cellWidth, int gap, QWidget* parent)
    : QWidget(parent), cellWidth_(cellWidth), gap_(gap), grid_(new QGridLayout(this)) {
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(gap);
    grid_->setVerticalSpacing(gap);
    grid_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMinimumWidth(cellWidth);
}

void StatsGrid::setCells(const QList<QWidget*>& cells) {
    qDeleteAll(cells_);
    cells_ = cells;
    for (QWidget* cell : cells_) {
        cell->setFixedWidth(cellWidth_);
        // The layouts around the grid need not ask a wrapped label for its height at this width;
        // the width is fixed, so the height it needs can be fixed as the least it gets.
        if (cell->hasHeightForWidth()) cell->setMinimumHeight(cell->heightForWidth(cellWidth_));
    }
    arrange(columns_);
}

void StatsGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int columns = std::max(1, (event->size().width() + gap_) / (cellWidth_ + gap_));
    if (columns != columns_) arrange(columns);
}

void StatsGrid::arrange(int columns) {
    columns_ = columns;
    for (QWidget* cell : cells_)
        grid_->removeWidget(cell);
    for (int i = 0; i < cells_.size(); ++i)
        grid_->addWidget(cells_[i], i / columns, i % columns);
}

}  // namespace pavexa
