#pragma once

#include <QList>
#include <QString>

#include <map>
#include <optional>

#include "app/pricing/money.h"

namespace pavexa {

// What a price list prices: each kind is one line (or a group of lines) of the bill of materials,
// or a service priced by the display area or as one lump.
enum class PriceKind {
    module,           // LED模组 / 箱体, the whole quantity with spares
    receivingCard,    // 接收卡
    sendingCard,      // 发送卡
    powerSupply,      // LED电源
    steelKg,          // the stock bars ordered, by weight
    dataCable,        // both network cable lines
    powerCable,       // AC and DC power cables
    ribbonCable,      // 模组排线
    distributionBox,  // 配电箱
    mainsCircuit,     // breaker and wiring per circuit
    transportM2,      // 运输, per m² of display area
    installM2,        // 安装调试, per m² of display area
    designLump,       // 设计及图纸, one
};

// How a kind is named in files (the key), and shown (name and unit).
struct PriceKindInfo {
    PriceKind kind;
    QString key;
    QString name;
    QString unit;
};

// Every kind in the order of the quotation and the price list dialog.
const QList<PriceKindInfo>& priceKinds();
const PriceKindInfo& priceKindInfo(PriceKind kind);
std::optional<PriceKind> priceKindByKey(const QString& key);

// The terms an offer is made on, with the defaults a Chinese sales engineer writes.
struct PriceTerms {
    double markupPercent = 30;   // 加价率: sell = cost × (1 + markup)
    double discountPercent = 0;  // 折扣 on the subtotal
    double taxPercent = 13;      // 税率
    QString payment = QStringLiteral("合同签订后预付 30%，发货前付 60%，验收合格后付 10%");
    QString delivery = QStringLiteral("收到预付款后 15 个工作日内发货");
    QString warranty = QStringLiteral("整屏质保 2 年，终身维护");
    int validityDays = 30;  // 报价有效期

    bool operator==(const PriceTerms&) const = default;
};

// One cost per priced kind and the terms. A kind left out, or with cost 0, is left off the
// quotation. `example` marks the built-in prices, which every document made from them says.
struct PriceList {
    QString currency = QStringLiteral("CNY");
    std::map<PriceKind, Money> costs;
    PriceTerms terms;
    bool example = false;

    Money cost(PriceKind kind) const;

    bool operator==(const PriceList&) const = default;
};

// The text every document made from the built-in prices carries.
inline const QString kExamplePricesMark = QStringLiteral("示例价格");

// Plain round numbers to start from, marked as examples.
PriceList examplePrices();

}  // namespace pavexa
