#pragma once

#include <QByteArray>
#include <QString>

#include "app/core/json_file.h"
#include "app/pricing/price_list.h"

namespace pavexa {

// The price list file: {"format": "pavexa-prices", "version": 1, "currency": "CNY",
// "markupPercent": 30, "discountPercent": 0, "taxPercent": 13, "terms": {"payment", "delivery",
// "warranty", "validityDays"}, "items": [{"kind": "module", "unitCost": 118.5}, ...]}.
extern const JsonFileFormat kPriceListFormat;

// Reads a price list file. A field left out keeps its default; refuses (Failure::badInput,
// naming the field in Chinese, the key in `detail`) another format, a newer version, an unknown
// kind or field, a kind given twice, a currency other than CNY, a negative or non-finite number,
// a percentage outside 0–100 (markup 0–1000), a validity outside 1–3650 days; refuses as
// readJsonFile does a file over 1 MB or not a regular file.
PriceList readPriceListFile(const QString& path);
PriceList parsePriceList(const QByteArray& json);

// The file of a price list: every kind with a cost, every term.
QByteArray priceListJson(const PriceList& list);

// Where the price list in use is kept: "prices.json" in the per-user data folder.
QString userPriceListPath();

// The price list in use: the per-user one when there is one, else the built-in examples. Throws
// as readPriceListFile does when the user's file is broken, rather than pricing an offer at
// example prices unnoticed.
PriceList loadUserPriceList(const QString& path = userPriceListPath());

// Keeps `list` as the one in use, written atomically; throws Failure::file when it cannot be.
void saveUserPriceList(const PriceList& list, const QString& path = userPriceListPath());

}  // namespace pavexa
