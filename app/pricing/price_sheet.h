#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "app/drawing/documents/doc_table.h"
#include "app/pricing/price_list.h"

namespace pavexa {

// The price list as a spreadsheet, the way sales staff keep prices: the sheet "价格表" with a row
// per kind (种类, 名称, 单位, 成本单价) and under it the terms, label then value.
DocTable priceListTable(const PriceList& list);

// A price list from such rows (title, column headers and blank rows are passed over); the same
// checks as the JSON file, refusing also a row it does not know, naming its number.
PriceList priceListFromRows(const QList<QStringList>& rows);

// Import and export by the file's extension: ".json" (the price list file), ".xlsx" or ".csv".
// Reading throws as readPriceListFile and readTableFileRows do; writing throws Failure for
// another extension.
PriceList importPriceList(const QString& path);
QByteArray exportPriceListBytes(const PriceList& list, const QString& path);

}  // namespace pavexa
