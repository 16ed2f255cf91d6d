#pragma once

#include <QString>

#include <functional>
#include <optional>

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

// The price list the options choose: the file of --prices, else the user's list in use, else the
// examples. Throws as importPriceList and loadUserPriceList do.
PriceList chosenPrices(const std::optional<QString>& pricesPath);

}  // namespace pavexa
