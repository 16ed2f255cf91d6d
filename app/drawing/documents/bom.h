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

// What the screen is built of, with the model's own figures: modules, receiving and sending
// cards, power supplies, the inner and frame tubes (length, weight in the remark) and the total
// steel weight, mains circuits, data cables (one per port and one per card link) and power
// cables (one per supply). Throws Failure when the document inputs are out of range or the
// power, data or mains layer cannot be planned, with that layer's message.
QList<BomLine> billOfMaterials(const DrawModel& model);

}  // namespace pavexa
