#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>
#include <optional>

#include "app/drawing/model/model.h"
#include "app/drawing/model/project_info.h"
#include "app/pricing/price_list.h"

namespace pavexa {

// The options of `pavexa draw` that price the design: --prices <file> and --quote.
struct QuoteOptions {
    bool quote = false;
    std::optional<QString> prices;  // a price list file (.json, .xlsx or .csv)
};

// The lines of the usage text that describe them.
extern const char kQuoteUsage[];

// Takes `option` (and its value, through `value`) when it is one of these; false otherwise.
bool takeQuoteOption(QuoteOptions& options, const QString& option, const std::function<QString()>& value);

// Why `output` cannot take a quotation ("报价单文件名应以 .xlsx 或 .pdf 结尾"), or nothing.
QString quoteOutputRefusal(const QString& output);

// The price list the options choose: the file of --prices, else the user's list in use, else the
// examples. Throws as importPriceList and loadUserPriceList do.
PriceList chosenPrices(const std::optional<QString>& pricesPath);

// The quotation of the model for the project on `date`, as the XLSX workbook or the PDF that
// `path` names by its extension.
QByteArray quotationFileBytes(const DrawModel& model, const PriceList& prices, const ProjectInfo& project,
                              const QDate& date, const QString& path);

}  // namespace pavexa
