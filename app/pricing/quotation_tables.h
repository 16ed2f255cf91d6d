#pragma once

#include <QByteArray>
#include <QList>

#include "app/drawing/documents/doc_table.h"
#include "app/pricing/quotation.h"

namespace pavexa {

inline const QString kQuotationLabel = QStringLiteral("报价单");
inline const QString kCostingLabel = QStringLiteral("成本核算");

// A cell of an amount: its text "1,680.32", its number, shown in the money format.
DocCell moneyCell(Money amount);

// "报价单": the title (and the example mark), the header block (报价单号, 日期, 有效期至, 客户,
// 项目名称, 设计), a row per line (序号, 名称, 规格, 单位, 数量, 单价, 金额, 备注), then the rows
// 小计, 折扣, 税额, 合计 with their amounts in the 金额 column, 大写 with the total in capitals,
// and the terms.
DocTable quotationTable(const Quotation& quotation);

// "成本核算", for the seller alone: per line the cost, the sell amount, the gross profit and the
// gross margin (profit / sell), and the same for the whole offer.
DocTable costingTable(const Quotation& quotation);

// The workbook of both sheets.
QByteArray quotationXlsx(const Quotation& quotation);

}  // namespace pavexa
