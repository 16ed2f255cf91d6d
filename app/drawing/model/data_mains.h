#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "app/drawing/model/data_plan.h"
#include "app/drawing/model/mains_plan.h"
#include "app/drawing/model/stat_row.h"

namespace pavexa {

// The data and mains layer of a model in one record. Each part that cannot be computed is
// missing and carries its message instead; the energy figures always can be.
struct DataMainsInfo {
    std::optional<DataPlan> data;
    QString dataError;
    std::optional<MainsPlan> mains;
    QString mainsError;  // also the power distribution's own message when its inputs are invalid
    EnergyFigures energy;
};

DataMainsInfo computeDataMains(const DrawModel& model);

// The statistics rows of the layer, "接收卡数量" to "日耗电量", without those that cannot be
// computed.
QList<StatRow> dataStatRows(const DrawModel& model);

}  // namespace pavexa
