#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

#include "app/drawing/model/model.h"

namespace pavexa {

// One line of the bill of materials.
struct BomLine {
    QString name;
    QString details;  // the "规格" column: size, pitch or rating
    double quantity = 0;
    int decimals = 0;  // shown of the quantity
    QString unit;
    std::optional<qint64> spares;  // countable parts only; steel, cables and circuits have none
    QString remark;

    double total() const { return quantity + static_cast<double>(spares.value_or(0)); }

    bool operator==(const BomLine&) const = default;
};

// Spares of a countable part: `ratePercent` of the quantity, rounded up to whole pieces.
qint64 spareCount(qint64 quantity, double ratePercent);

// The names of the lines other documents look for (the quotation prices them).
namespace bom {
inline const QString kModule = QStringLiteral("LED模组");
inline const QString kReceivingCard = QStringLiteral("接收卡");
inline const QString kSendingCard = QStringLiteral("发送卡");
inline const QString kPowerSupply = QStringLiteral("LED电源");
inline const QString kSteel = QStringLiteral("钢管");
inline const QString kMainsCircuit = QStringLiteral("市电回路");
inline const QString kDistributionBox = QStringLiteral("配电箱");
inline const QString kDataCable = QStringLiteral("网线");
inline const QString kPowerCable = QStringLiteral("电源线");
inline const QString kDcCable = QStringLiteral("直流电源线");
inline const QString kRibbonCable = QStringLiteral("模组排线");
inline const QString kNetWeight = QStringLiteral("钢材理论重量");
inline const QString kOrderedWeight = QStringLiteral("原料管重量");
inline const QString kGrossWeight = QStringLiteral("整屏重量");
}  // namespace bom

// What a buyer orders to build the screen, with the model's own figures: modules, receiving and
// sending cards, power supplies, the steel as stock bars of the cut list (one line per section,
// its net length and theoretical weight in the remark), mains circuits and the distribution box,
// data cables (one per port and one per card link), AC power cables (one per supply), DC power
// cables and module ribbon cables (one per module). Spares go to the consumables only: modules,
// receiving cards, supplies, DC and ribbon cables. Throws Failure when the document inputs are out
// of range or the power, data or mains layer cannot be planned, with that layer's message.
QList<BomLine> billOfMaterials(const DrawModel& model);

// The totals under the lines: the net theoretical steel weight of the pieces, the weight of the
// stock bars ordered (what steel is bought and priced by) and the whole screen's weight, modules
// and steel (what the wall or truss carries), all in kg. Throws as
// billOfMaterials does.
QList<BomLine> bomTotals(const DrawModel& model);

}  // namespace pavexa
