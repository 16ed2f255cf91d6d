/*
 * Recognises the two pricing options and loads the price list they choose. The draw command offers
 * its options to takeQuoteOption; the proposal command parses --prices itself and shares only
 * chosenPrices.
 */
#include "app/cli/quote_options.h"

#include "app/core/failure.h"
#include "app/pricing/price_list_file.h"
#include "app/pricing/price_sheet.h"

namespace pavexa {

const char kQuoteUsage[] =
    "--quote writes the quotation instead: XLSX (the sheets 报价单 and 成本核算) or PDF (报价单 alone,\n"
    "A4) by the file's extension, or the proposed name with \".xlsx\". --prices <file> prices it with\n"
    "a price list file (.json, .xlsx or .csv); without it the price list kept in the user's data\n"
    "folder, or the built-in example prices, which every page then marks \"示例价格\".\n";

// Calls `value` for --prices alone, because the call uses up the caller's next argument.
bool takeQuoteOption(QuoteOptions& options, const QString& option, const std::function<QString()>& value) {
    if (option == u"--quote") {
        options.quote = true;
        return true;
    }
    if (option == u"--prices") {
        options.prices = value();
        return true;
    }
    return false;
}

PriceList chosenPrices(const std::optional<QString>& pricesPath) {
    if (!pricesPath) return loadUserPriceList();
    try {
        return importPriceList(*pricesPath);
    } catch (const Failure& refused) {
        // Becomes bad input whatever its kind, as the call named the file; failures of the user's
        // own list pass unchanged.
        throw Failure::badInput(QStringLiteral("无法读取价格表：%1").arg(refused.message()),
                                refused.detail());
    }
}

}  // namespace pavexa
