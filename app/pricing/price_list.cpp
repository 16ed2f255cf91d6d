/*
 * Keeps one table of the priced kinds with their file keys, shown names and units, and looks rows
 * up in it by enumerator or by key. The table's order is also the order in which price lists are
 * saved and laid out in sheets, since those loops run over priceKinds(). A PriceList itself holds
 * only costs and terms, so a kind's name and unit come from the table. examplePrices() builds a
 * list that is marked as an example.
 */
#include "app/pricing/price_list.h"

#include "app/core/failure.h"

namespace pavexa {

const QList<PriceKindInfo>& priceKinds() {
    // Built on the first call and kept until the program ends, so the references that priceKinds()
    // and priceKindInfo() hand out stay valid. The first string of a row is the key written into
    // saved price lists: if one is changed, files that hold the old key are refused as having an
    // unknown kind.
    static const QList<PriceKindInfo> kinds = {
        {PriceKind::module, QStringLiteral("module"), QStringLiteral("LED模组"), QStringLiteral("块")},
        {PriceKind::receivingCard, QStringLiteral("receivingCard"), QStringLiteral("接收卡"),
         QStringLiteral("张")},
        {PriceKind::sendingCard, QStringLiteral("sendingCard"), QStringLiteral("发送卡"),
         QStringLiteral("台")},
        {PriceKind::powerSupply, QStringLiteral("powerSupply"), QStringLiteral("LED电源"),
         QStringLiteral("台")},
        {PriceKind::steelKg, QStringLiteral("steelKg"), QStringLiteral("钢结构"), QStringLiteral("kg")},
        {PriceKind::dataCable, QStringLiteral("dataCable"), QStringLiteral("网线"), QStringLiteral("根")},
        {PriceKind::powerCable, QStringLiteral("powerCable"), QStringLiteral("电源线"), QStringLiteral("根")},
        {PriceKind::ribbonCable, QStringLiteral("ribbonCable"), QStringLiteral("模组排线"),
         QStringLiteral("根")},
        {PriceKind::distributionBox, QStringLiteral("distributionBox"), QStringLiteral("配电箱"),
         QStringLiteral("台")},
        {PriceKind::mainsCircuit, QStringLiteral("mainsCircuit"), QStringLiteral("市电回路"),
         QStringLiteral("路")},
        {PriceKind::transportM2, QStringLiteral("transportM2"), QStringLiteral("运输"), QStringLiteral("m²")},
        {PriceKind::installM2, QStringLiteral("installM2"), QStringLiteral("安装调试"), QStringLiteral("m²")},
        {PriceKind::designLump, QStringLiteral("designLump"), QStringLiteral("设计及图纸"),
         QStringLiteral("项")},
    };
    return kinds;
}

const PriceKindInfo& priceKindInfo(PriceKind kind) {
    for (const PriceKindInfo& info : priceKinds())
        if (info.kind == kind) return info;
    // Reached only when an enumerator has no row in the table, so a new PriceKind needs a row
    // there too.
    throw Failure(QStringLiteral("未知的价格种类"));
}

std::optional<PriceKind> priceKindByKey(const QString& key) {
    for (const PriceKindInfo& info : priceKinds())
        if (info.key == key) return info.kind;
    // No match is an ordinary result: the file reader refuses the item, while the sheet reader
    // goes on to try the text as a term's label.
    return std::nullopt;
}

Money PriceList::cost(PriceKind kind) const {
    // find() and not [], which would add an entry for a missing kind and cannot be used on a const
    // map.
    const auto found = costs.find(kind);
    return found == costs.end() ? Money() : found->second;
}

PriceList examplePrices() {
    PriceList list;
    list.example = true;
    // Money counts in cents, so yuan(120) passes 12000.
    const auto yuan = [](qint64 amount) { return Money::fromCents(amount * 100); };
    list.costs = {{PriceKind::module, yuan(120)},           {PriceKind::receivingCard, yuan(100)},
                  {PriceKind::sendingCard, yuan(2000)},     {PriceKind::powerSupply, yuan(80)},
                  {PriceKind::steelKg, yuan(10)},           {PriceKind::dataCable, yuan(20)},
                  {PriceKind::powerCable, yuan(10)},        {PriceKind::ribbonCable, yuan(5)},
                  {PriceKind::distributionBox, yuan(3000)}, {PriceKind::mainsCircuit, yuan(200)},
                  {PriceKind::transportM2, yuan(50)},       {PriceKind::installM2, yuan(300)},
                  {PriceKind::designLump, yuan(2000)}};
    return list;
}

}  // namespace pavexa
