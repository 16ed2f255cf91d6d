#pragma once

#include <QList>
#include <QWidget>

#include "app/drawing/model/form.h"
#include "app/widgets/controls.h"

class QLabel;

namespace pavexa {

class StatsGrid;

// "结构数据": one cell per statistics row of the model, the steel totals and the note. Without a
// model only the header, the divider and the note remain.
class StatsCard : public PanelCard {
    Q_OBJECT
  public:
    explicit StatsCard(QWidget* parent = nullptr);

    void refresh(const DrawingState& state);

    // The rows shown, for tests: label, value and unit of each cell.
    const QList<StatRow>& rows() const { return rows_; }
    QLabel* weightLabel() const { return weight_; }
    QLabel* tonnesLabel() const { return tonnes_; }

  private:
    QWidget* makeCell(const StatRow& row) const;

    QList<StatRow> rows_;
    StatsGrid* cells_;
    QWidget* totals_;
    QLabel* weight_;
    QLabel* tonnes_;
};

}  // namespace pavexa
