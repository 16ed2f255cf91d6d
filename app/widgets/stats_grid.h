#pragma once

#include <QList>
#include <QWidget>

class QGridLayout;

namespace pavexa {

// Cells of one width laid out in as many columns as fit, with a fixed gap; the number of
// columns follows the widget's width.
class StatsGrid : public QWidget {
    Q_OBJECT
  public:
    StatsGrid(int cellWidth, int gap, QWidget* parent = nullptr);

    // Replaces the cells (the grid takes ownership). A cell whose height follows its width (a
    // wrapped label) gets at least the height it needs at the cell width.
    void setCells(const QList<QWidget*>& cells);
    int columns() const { return columns_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void arrange(int columns);

    int cellWidth_;
    int gap_;
    int columns_ = 1;
    QList<QWidget*> cells_;
    QGridLayout* grid_;
};

}  // namespace pavexa
