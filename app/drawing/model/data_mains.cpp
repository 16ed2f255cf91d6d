/*
 * Gathers the cabling plan, the mains plan and the energy figures of one model, then turns them
 * into statistics rows. computeDataMains catches each plan's Failure separately and keeps its
 * message, so one refused plan does not hide the other. dataStatRows starts from that record and
 * leaves out the rows of a missing plan, while the efficiency and energy rows are added either
 * way.
 */
#include "app/drawing/model/data_mains.h"

#include <QStringList>

#include "app/core/failure.h"
#include "app/core/number_text.h"
#include "app/drawing/model/power.h"

namespace pavexa {

DataMainsInfo computeDataMains(const DrawModel& model) {
    DataMainsInfo info;
    try {
        // The optional is assigned after computeDataPlan returns, so a throw leaves it empty.
        info.data = computeDataPlan(model);
    } catch (const Failure& failure) {
        info.dataError = failure.message();
    }
    try {
        // computePower runs first because the mains plan is built on its result; a Failure from
        // either call ends up in mainsError.
        info.mains = computeMainsPlan(model, computePower(model));
    } catch (const Failure& failure) {
        info.mainsError = failure.message();
    }
    info.energy = computeEnergy(model);
    return info;
}

QList<StatRow> dataStatRows(const DrawModel& model) {
    const DataMainsInfo info = computeDataMains(model);
    QList<StatRow> rows;
    if (const std::optional<DataPlan>& data = info.data) {
        rows << StatRow{QStringLiteral("接收卡数量"), QString::number(data->cards.size()),
                        QStringLiteral("张"), StatId::cards}
             << StatRow{QStringLiteral("网口数量"), QString::number(data->ports.size()), QStringLiteral("个"),
                        StatId::ports}
             << StatRow{QStringLiteral("发送卡数量"), QString::number(data->senders), QStringLiteral("台"),
                        StatId::senders}
             << StatRow{QStringLiteral("单网口带载"), groupedDigits(data->portCapacity), QStringLiteral("px"),
                        StatId::portLoad};
    }
    const DrawParams& p = model.params;
    // Read from the parameters alone, so this row stands even when both plans were refused.
    rows << StatRow{QStringLiteral("电源效率 / 功率因数"),
                    fmt(p.psuEfficiency) + QStringLiteral("% / ") + fmt(p.powerFactor), QString(),
                    StatId::supplyLosses};
    if (const std::optional<MainsPlan>& mains = info.mains) {
        // The number of phase loads decides the wording: three entries add the imbalance to the
        // unit, any other count shows plain A.
        const bool three = mains->phases.size() == 3;
        QStringList amps;
        for (const PhaseLoad& phase : mains->phases)
            amps << fixedDecimals(phase.amps, 1);
        rows << StatRow{QStringLiteral("市电回路"), QString::number(mains->circuits.size()),
                        three ? QStringLiteral("路 · 三相") : QStringLiteral("路 · 单相"), StatId::circuits}
             << StatRow{QStringLiteral("各相电流"), amps.join(QStringLiteral(" / ")),
                        three ? QStringLiteral("A（不平衡 %1）").arg(fixedDecimals(mains->imbalanceAmps, 1))
                              : QStringLiteral("A"),
                        StatId::phaseAmps};
    }
    const EnergyFigures& e = info.energy;
    rows << StatRow{QStringLiteral("平均功耗"), fixedDecimals(e.averageWatts, 0),
                    QStringLiteral("W（最大 %1）").arg(fixedDecimals(e.maxWatts, 0)), StatId::averagePower}
         << StatRow{QStringLiteral("发热量"),
                    fixedDecimals(e.averageBtuPerHour, 0) + QStringLiteral(" / ") +
                        fixedDecimals(e.maxBtuPerHour, 0),
                    QStringLiteral("BTU/h（平均 / 最大）"), StatId::heat}
         << StatRow{QStringLiteral("日耗电量"), fixedDecimals(e.kwhPerDay, 2), QStringLiteral("kWh"),
                    StatId::energyPerDay};
    return rows;
}

}  // namespace pavexa
