/*
 * Shows a model's figures as a grid of cells with the steel totals below. refresh is where new
 * data comes in: it derives the rows from the model and the current view, rebuilds the cells only
 * if the rows differ from those in rows_, and rewrites the totals each time. Without a model both
 * the grid and the totals are hidden.
 */
#include "app/drawing/workspace/stats_card.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/widgets/card_parts.h"
#include "app/widgets/stats_grid.h"
#include "app/widgets/theme.h"

namespace pavexa {

namespace {

constexpr int kCellWidth = 150;
constexpr int kCellGap = 10;

// The value large and its unit small in one text that wraps inside the cell instead of being
// cut, so every figure stays whole however narrow the column; the tooltip repeats it on one line.
QLabel* valueLabel(const StatRow& row) {
    // The label shows rich text, so the value is escaped: "<5" becomes "&lt;5" and is not taken
    // for the start of a tag.
    const QString value =
        QStringLiteral("<span style=\"color: #E8EEF7;\">%1</span>").arg(row.value.toHtmlEscaped());
    // Without a unit nothing is appended, not even the space. Passing both arguments to one arg()
    // call keeps a "%1" inside the unit from being replaced.
    const QString unit = row.unit.isEmpty() ? QString()
                                            : QStringLiteral(
                                                  " <span style=\"font-size: 11px; font-weight: 400; "
                                                  "color: %1;\">%2</span>")
                                                  .arg(theme::kLabelText.name(), row.unit.toHtmlEscaped());
    auto* label = new QLabel(value + unit);
    label->setObjectName(QStringLiteral("statValue"));
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setFont(theme::font(16, QFont::DemiBold));
    label->setStyleSheet(QStringLiteral("background: transparent;"));
    label->setToolTip(row.unit.isEmpty() ? row.value : row.value + u' ' + row.unit);
    return label;
}

// Styles a label made by the caller and places it under its title. StatsCard keeps the pointer, so
// refresh can change the figure without rebuilding the block.
QWidget* totalBlock(const QString& title, QLabel* value) {
    auto* block = new QWidget;
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(styledLabel(title, 11, theme::kLabelText));
    value->setFont(theme::font(22, QFont::DemiBold));
    value->setStyleSheet(QStringLiteral("color: #F5A623; background: transparent;"));
    layout->addWidget(value);
    return block;
}

}  // namespace

// The widgets start without a parent and get one as they are added to the card or to a layout in
// it.
StatsCard::StatsCard(QWidget* parent)
    : PanelCard(QString(), nullptr, parent),
      cells_(new StatsGrid(kCellWidth, kCellGap)),
      totals_(new QWidget),
      weight_(new QLabel),
      tonnes_(new QLabel) {
    // The bundled font's digits are all one width, so changing values do not shift.
    titleLabel()->hide();
    addChild(cardHeader(CardIcon::Grid, QStringLiteral("结构数据"),
                        styledLabel(QStringLiteral("02 / 计算结果"), 11, theme::kHintText)));
    addChild(cells_);
    addChild(divider());
    // Both totals sit in one widget, so refresh can show or hide them with a single call.
    auto* totalsLayout = new QHBoxLayout(totals_);
    totalsLayout->setContentsMargins(0, 0, 0, 0);
    totalsLayout->addWidget(totalBlock(QStringLiteral("理论总用钢量"), weight_), 1);
    totalsLayout->addWidget(totalBlock(QStringLiteral("折合吨位"), tonnes_), 1);
    addChild(totals_);
    addChild(note(QStringLiteral("按钢材密度 7850kg/m³ 估算，不含焊缝、连接件与下料损耗。")));
}

QWidget* StatsCard::makeCell(const StatRow& row) const {
    auto* cell = new QWidget;
    auto* layout = new QVBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    QLabel* title = styledLabel(row.label, 11, theme::kLabelText);
    title->setWordWrap(true);
    layout->addWidget(title);
    layout->addWidget(valueLabel(row));
    // Takes up spare height, so title and value stay together at the top when a neighbour with
    // wrapped text makes the row taller.
    layout->addStretch(1);
    return cell;
}

void StatsCard::refresh(const DrawingState& state) {
    // The rows depend on the view too, so a view switch can change them while the model, and with
    // it the totals, stays the same.
    const QList<StatRow> rows = state.model ? stats(*state.model, state.view) : QList<StatRow>();
    // Most of the work is making widgets, so equal rows keep the cells they have. rows_ is updated
    // together with the cells, since the next comparison relies on it matching what is shown.
    if (rows != rows_) {
        QList<QWidget*> cells;
        for (const StatRow& row : rows)
            cells.append(makeCell(row));
        cells_->setCells(cells);
        rows_ = rows;
    }
    // Tested on the rows and not on the model, so a model without rows for this view hides the
    // grid but keeps its totals.
    cells_->setVisible(!rows_.isEmpty());
    totals_->setVisible(state.model.has_value());
    if (state.model) {
        const SteelTotals totals = steelTotals(*state.model);
        weight_->setText(totals.weight);
        tonnes_->setText(totals.tonnes);
    }
}

}  // namespace pavexa
