#pragma once

#include <QString>

namespace pavexa {

// One cell of the statistics: "电源数量", "88", "台".
struct StatRow {
    QString label;
    QString value;
    QString unit;  // empty when there is none

    bool operator==(const StatRow&) const = default;
};

}  // namespace pavexa
