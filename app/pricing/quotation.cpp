/*
 * Prices a model's bill of materials into a quotation. makeQuotation() copies the terms and
 * project, then passes the material lines, the steel weight and the services through one lambda,
 * which drops kinds without a cost and works out price and amounts. The totals are summed from the
 * finished lines, so they must come after the last add(). Money stays in cents and percentages are
 * turned into basis points, which keeps sums exact.
 */
#include "app/pricing/quotation.h"

#include <cmath>

#include "app/drawing/documents/bom.h"
#include "app/drawing/model/form.h"

namespace pavexa {

namespace {

// The kind a line of the bill of materials is priced as; none for the steel bars, which are
// priced by their weight in the totals.
std::optional<PriceKind> kindOfLine(const BomLine& line) {
    // AC and DC cables share a kind, so both lines are priced at the same unit cost but stay
    // separate lines. Matching is by the line's name, so a material without an entry here does not
    // reach the quotation through the line loop.
    static const std::pair<QString, PriceKind> kinds[] = {
        {bom::kModule, PriceKind::module},
        {bom::kReceivingCard, PriceKind::receivingCard},
        {bom::kSendingCard, PriceKind::sendingCard},
        {bom::kPowerSupply, PriceKind::powerSupply},
        {bom::kDataCable, PriceKind::dataCable},
        {bom::kPowerCable, PriceKind::powerCable},
        {bom::kDcCable, PriceKind::powerCable},
        {bom::kRibbonCable, PriceKind::ribbonCable},
        {bom::kDistributionBox, PriceKind::distributionBox},
        {bom::kMainsCircuit, PriceKind::mainsCircuit},
    };
    for (const auto& [name, kind] : kinds)
        if (line.name == name) return kind;
    return std::nullopt;
}

}  // namespace

Quotation makeQuotation(const DrawModel& model, const PriceList& prices, const ProjectInfo& project,
                        const QDate& date) {
    Quotation q;
    q.date = date;
    q.terms = prices.terms;
    q.validUntil = date.addDays(prices.terms.validityDays);
    q.project = project;
    q.example = prices.example;
    const QString name = project.name.trimmed();
    q.number =
        date.toString(QStringLiteral("yyyyMMdd")) + u'-' + (name.isEmpty() ? QStringLiteral("01") : name);
    // A markup of 30 % is 3000 basis points, so the unit price is taken at 10000 + 3000, or 130 %
    // of cost: 120.00 becomes 156.00.
    const qint64 markup = basisPoints(prices.terms.markupPercent);

    const auto add = [&](PriceKind kind, const QString& lineName, const QString& details, double quantity,
                         int decimals, const QString& unit, const QString& remark) {
        const Money cost = prices.cost(kind);
        if (cost.isZero()) return;
        // The quantity as shown is the quantity multiplied, so a buyer can check every amount.
        const qint64 scaled = scaledQuantity(quantity, decimals);
        QuoteLine line{kind,
                       lineName,
                       details,
                       unit,
                       static_cast<double>(scaled) / std::pow(10.0, decimals),
                       decimals,
                       cost,
                       cost.percent(10000 + markup),
                       {},
                       cost.times(scaled, decimals),
                       remark};
        // Set after the line is built because it needs the finished unit price, already in whole
        // cents, and so agrees with the price the buyer sees.
        line.amount = line.unitPrice.times(scaled, decimals);
        q.lines.append(line);
    };

    for (const BomLine& line : billOfMaterials(model))
        if (const std::optional<PriceKind> kind = kindOfLine(line))
            add(*kind, line.name, line.details, line.total(), line.decimals, line.unit, line.remark);
    // The steel bars have no kind in the loop above, so steel is charged once, by the ordered
    // weight.
    for (const BomLine& total : bomTotals(model))
        if (total.name == bom::kOrderedWeight)
            add(PriceKind::steelKg, QStringLiteral("钢结构"), total.details, total.quantity, total.decimals,
                total.unit, QStringLiteral("按订购原料管重量计，含加工"));
    // Width and height are in millimetres: 3000 × 2000 / 1e6 is 6 m².
    const double area = model.width * model.height / 1e6;
    add(PriceKind::transportM2, QStringLiteral("运输"), QStringLiteral("按显示面积"), area, 2,
        QStringLiteral("m²"), {});
    add(PriceKind::installM2, QStringLiteral("安装调试"), QStringLiteral("按显示面积"), area, 2,
        QStringLiteral("m²"), {});
    add(PriceKind::designLump, QStringLiteral("设计及图纸"), QStringLiteral("结构、供电及数据图纸"), 1, 0,
        QStringLiteral("项"), {});

    for (const QuoteLine& line : q.lines) {
        q.subtotal += line.amount;
        q.costTotal += line.costAmount;
    }
    // Tax is taken on what is left after the discount, so the order matters. With a subtotal of
    // 1000.00, a discount of 5 % and tax of 13 %: discount 50.00, tax 123.50, total 1073.50.
    q.discount = q.subtotal.percent(basisPoints(prices.terms.discountPercent));
    q.tax = (q.subtotal - q.discount).percent(basisPoints(prices.terms.taxPercent));
    q.total = q.subtotal - q.discount + q.tax;
    return q;
}

QString quotationBaseName(const DrawModel& model) {
    return exportBaseName(model, QString()) + QStringLiteral("-报价单");
}

}  // namespace pavexa
