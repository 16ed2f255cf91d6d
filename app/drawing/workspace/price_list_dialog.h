#pragma once

#include <QDialog>
#include <QHash>
#include <QString>

#include "app/pricing/price_list.h"

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace pavexa {

// "价格表": one row per priced kind (名称, 单位, 成本单价) and the terms below it (加价率, 折扣,
// 税率, 付款方式, 交货期, 质保, 报价有效期). "导入" reads a price list (XLSX, CSV or JSON) into the
// fields, "导出" writes what the fields hold in the kind the chosen name says; a refused file
// changes nothing and its refusal shows in the dialog. "保存" accepts: the caller keeps
// priceList() as the list in use.
class PriceListDialog : public QDialog {
    Q_OBJECT
  public:
    explicit PriceListDialog(const PriceList& list, QWidget* parent = nullptr);

    // What the fields hold. It stays marked as example prices only while they are the examples.
    PriceList priceList() const;
    void showList(const PriceList& list);

    void importList();
    void exportList();

    QTableWidget* table() const { return table_; }
    QDoubleSpinBox* costField(PriceKind kind) const { return costs_.value(kind); }
    QLabel* message() const { return message_; }

  signals:
    // An import or export ended with the dialog's message shown.
    void fileDone();

  private:
    void tell(const QString& text, bool error);

    QTableWidget* table_;
    QHash<PriceKind, QDoubleSpinBox*> costs_;
    QDoubleSpinBox* markup_;
    QDoubleSpinBox* discount_;
    QDoubleSpinBox* tax_;
    QLineEdit* payment_;
    QLineEdit* delivery_;
    QLineEdit* warranty_;
    QSpinBox* validity_;
    QLabel* message_;
    bool example_ = false;
};

}  // namespace pavexa
