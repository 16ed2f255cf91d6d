#pragma once

#include "app/pricing/price_list.h"

namespace pavexa::test {

// A list a sales engineer keeps: their own module cost, no design fee, terms of their own, a
// payment text with a comma and quotes that a CSV file must keep whole.
inline PriceList ownPrices() {
    PriceList list = examplePrices();
    list.example = false;
    list.costs[PriceKind::module] = Money::fromCents(11850);
    list.costs.erase(PriceKind::designLump);
    list.terms.markupPercent = 25;
    list.terms.payment = QStringLiteral("款到发货, 含 \"运费\"");
    list.terms.validityDays = 15;
    return list;
}

}  // namespace pavexa::test
