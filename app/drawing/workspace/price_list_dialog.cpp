/*
 * Puts a price list into editable fields and reads the fields back into a price list. The
 * constructor builds the rows and the terms, then fills them through showList; an import goes
 * through showList too, while an export takes its data from priceList. The prices live in the
 * fields alone, and the one thing kept beside them is the example mark, which showList sets and
 * priceList checks again. Import and export end asynchronously, put their result in the message
 * line and then emit fileDone.
 */
#include "app/drawing/workspace/price_list_dialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/core/async.h"
#include "app/core/failure.h"
#include "app/pricing/price_sheet.h"
#include "app/services/dialogs/desktop.h"
#include "app/services/dialogs/save_report.h"
#include "app/widgets/theme.h"

namespace pavexa {

namespace {

constexpr double kMaxUnitCost = 1e9;  // as the price list file allows
// The order matters: exportList proposes the first entry as the default type and pairs the second
// and third with their own labels by index.
const QStringList kPriceFileExtensions = {QStringLiteral("xlsx"), QStringLiteral("csv"),
                                          QStringLiteral("json")};

// The field keeps two decimals and clamps to its range, so a list term of 12.346 reads back from
// the field as 12.35.
QDoubleSpinBox* percentField(const QString& name, double maximum) {
    auto* field = new QDoubleSpinBox;
    field->setObjectName(name);
    field->setRange(0, maximum);
    field->setDecimals(2);
    field->setSuffix(QStringLiteral(" %"));
    return field;
}

QLineEdit* textField(const QString& name) {
    auto* field = new QLineEdit;
    field->setObjectName(name);
    return field;
}

// Setting the enabled flag alone drops the editable and selectable ones, so the name and unit
// cells cannot be typed over.
QTableWidgetItem* fixedItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

}  // namespace

PriceListDialog::PriceListDialog(const PriceList& list, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PriceListDialog"));
    setWindowTitle(QStringLiteral("价格表"));
    auto* layout = new QVBoxLayout(this);

    const QList<PriceKindInfo>& kinds = priceKinds();
    table_ = new QTableWidget(int(kinds.size()), 3);
    table_->setObjectName(QStringLiteral("priceTable"));
    table_->setHorizontalHeaderLabels(
        {QStringLiteral("名称"), QStringLiteral("单位"), QStringLiteral("成本单价（元）")});
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    for (int row = 0; row < kinds.size(); ++row) {
        const PriceKindInfo& info = kinds[row];
        table_->setItem(row, 0, fixedItem(info.name));
        table_->setItem(row, 1, fixedItem(info.unit));
        auto* cost = new QDoubleSpinBox;
        cost->setObjectName(QStringLiteral("cost.") + info.key);
        cost->setRange(0, kMaxUnitCost);
        cost->setDecimals(2);
        cost->setSpecialValueText(QStringLiteral("不报价"));  // a cost of 0 leaves the kind off
        table_->setCellWidget(row, 2, cost);
        // Keyed by kind, not by row, so showList and priceList do not depend on the order of the
        // table.
        costs_.insert(info.kind, cost);
    }
    // length() adds up the heights of the rows, so this has to follow the creation of the table
    // with its row count; the dialog then cannot shrink the table below its rows and header.
    table_->setMinimumHeight(table_->verticalHeader()->length() + table_->horizontalHeader()->height() + 4);
    layout->addWidget(table_, 1);

    auto* terms = new QFormLayout;
    // A markup may go past 100 %, unlike the discount and the tax: 150 here is valid, while 150 in
    // either of the others becomes 100.
    markup_ = percentField(QStringLiteral("markupPercent"), 1000);
    discount_ = percentField(QStringLiteral("discountPercent"), 100);
    tax_ = percentField(QStringLiteral("taxPercent"), 100);
    payment_ = textField(QStringLiteral("payment"));
    delivery_ = textField(QStringLiteral("delivery"));
    warranty_ = textField(QStringLiteral("warranty"));
    validity_ = new QSpinBox;
    validity_->setObjectName(QStringLiteral("validityDays"));
    // At least one day: a list with 0 days shows as 1 and reads back as 1.
    validity_->setRange(1, 3650);
    validity_->setSuffix(QStringLiteral(" 天"));
    terms->addRow(QStringLiteral("加价率"), markup_);
    terms->addRow(QStringLiteral("折扣"), discount_);
    terms->addRow(QStringLiteral("税率"), tax_);
    terms->addRow(QStringLiteral("付款方式"), payment_);
    terms->addRow(QStringLiteral("交货期"), delivery_);
    terms->addRow(QStringLiteral("质保"), warranty_);
    terms->addRow(QStringLiteral("报价有效期"), validity_);
    layout->addLayout(terms);

    message_ = new QLabel;
    message_->setObjectName(QStringLiteral("priceListMessage"));
    message_->setWordWrap(true);
    layout->addWidget(message_);

    auto* buttons = new QDialogButtonBox;
    // Buttons with ActionRole raise neither accepted nor rejected on the box, so import and export
    // need their own connections below and leave the dialog open.
    QPushButton* importButton = buttons->addButton(QStringLiteral("导入"), QDialogButtonBox::ActionRole);
    QPushButton* exportButton = buttons->addButton(QStringLiteral("导出"), QDialogButtonBox::ActionRole);
    QPushButton* save = buttons->addButton(QStringLiteral("保存"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    importButton->setObjectName(QStringLiteral("importPrices"));
    exportButton->setObjectName(QStringLiteral("exportPrices"));
    save->setObjectName(QStringLiteral("savePrices"));
    cancel->setObjectName(QStringLiteral("cancelPrices"));
    // The file buttons must not close the dialog as a default button would.
    for (QPushButton* button : {importButton, exportButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(importButton, &QPushButton::clicked, this, &PriceListDialog::importList);
    connect(exportButton, &QPushButton::clicked, this, &PriceListDialog::exportList);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Last, because showList writes to every field and to the message label, which must all exist
    // by then.
    showList(list);
}

// Builds a new list from the fields each time, so edits count at once without a change handler. A
// kind whose cost is zero gets no entry in costs at all.
PriceList PriceListDialog::priceList() const {
    PriceList list;
    // The zero test is made on the converted Money, the same value that is stored, not on the
    // field's double.
    for (auto cost = costs_.begin(); cost != costs_.end(); ++cost)
        if (const Money money = Money::fromReal(cost.value()->value()); !money.isZero())
            list.costs[cost.key()] = money;
    list.terms.markupPercent = markup_->value();
    list.terms.discountPercent = discount_->value();
    list.terms.taxPercent = tax_->value();
    list.terms.payment = payment_->text();
    list.terms.delivery = delivery_->text();
    list.terms.warranty = warranty_->text();
    list.terms.validityDays = validity_->value();
    // The mark is cleared on the copy because list gets its own mark only after the comparison,
    // which is meant to turn on the prices and terms.
    PriceList examples = examplePrices();
    examples.example = false;
    // Both conditions are needed. Typing the example figures into a real list does not make it an
    // example, since example_ is false then; changing one cost of the examples drops the mark, and
    // changing it back restores it.
    list.example = example_ && list == examples;
    return list;
}

// Overwrites every field, so nothing of the list shown before remains. Values outside a field's
// range are clamped by the spin box. The message line is replaced as well, by the example notice
// or by nothing.
void PriceListDialog::showList(const PriceList& list) {
    for (auto cost = costs_.begin(); cost != costs_.end(); ++cost)
        cost.value()->setValue(list.cost(cost.key()).toReal());
    markup_->setValue(list.terms.markupPercent);
    discount_->setValue(list.terms.discountPercent);
    tax_->setValue(list.terms.taxPercent);
    payment_->setText(list.terms.payment);
    delivery_->setText(list.terms.delivery);
    warranty_->setText(list.terms.warranty);
    validity_->setValue(list.terms.validityDays);
    example_ = list.example;
    tell(list.example ? kExamplePricesMark + QStringLiteral("：请填入实际成本后保存") : QString(), false);
}

void PriceListDialog::importList() {
    OpenDialogRequest request{QStringLiteral("价格表"), kPriceFileExtensions, FileKind::Project,
                              documentsDirectory()};
    whenDone(askOpenPath(request), this, [this](QFuture<std::optional<QString>> chosen) {
        // Empty when the user chose no file; the fields and the message then stay as they are.
        const std::optional<QString> path = chosen.result();
        if (path) {
            try {
                // importPriceList finishes before showList starts, so a file that makes it throw
                // leaves every field untouched. The success text comes after showList, which would
                // otherwise replace it.
                showList(importPriceList(*path));
                tell(QStringLiteral("已导入：") + *path, false);
            } catch (...) {
                tell(QStringLiteral("导入失败：") + failureText(std::current_exception()), true);
            }
        }
        // Sent after a success, a failure and a dismissed file dialog alike, so whoever waits for
        // it is not left waiting by a cancel.
        emit fileDone();
    });
}

void PriceListDialog::exportList() {
    SaveDialogRequest request = saveDialogRequest(kPriceFileExtensions[0], QStringLiteral("价格表"), false);
    request.kind = FileKind::Project;
    request.directory = documentsDirectory();
    request.typeLabel = QStringLiteral("XLSX 表格");
    request.otherTypes = {{QStringLiteral("CSV 表格"), kPriceFileExtensions[1]},
                          {QStringLiteral("JSON 价格表"), kPriceFileExtensions[2]}};
    // The list is read from the fields here, when the lambda is made, so edits while the save
    // dialog is open do not reach the file. The writer gets the chosen path because the format
    // depends on it.
    QFuture<SaveOutcome> saving = saveFileDialog(
        request, [list = priceList()](const QString& path) { return exportPriceListBytes(list, path); });
    whenDone(saving, this, [this](QFuture<SaveOutcome> outcome) {
        const Notice notice =
            saveNotice(outcome, {QStringLiteral("价格表已导出："), QStringLiteral("导出失败：")});
        tell(notice.text, notice.error);
        emit fileDone();
    });
}

// An empty text clears the line. The colour is set on each call, so an error's colour does not
// stay on the next plain message.
void PriceListDialog::tell(const QString& text, bool error) {
    message_->setText(text);
    message_->setStyleSheet(
        QStringLiteral("color: %1;").arg((error ? theme::kError : theme::kSecondary).name()));
}

}  // namespace pavexa
