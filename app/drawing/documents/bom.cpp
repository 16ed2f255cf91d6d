/*
 * Turns a drawing model into the order lines and weight totals of the screen. billOfMaterials
 * checks the document inputs, plans power, data and mains in that order, and derives its part
 * counts from those plans and the module grid. The steel comes from sectionSteel, which runs the
 * cut list and adds weights to it; both public functions call it, so for one model the bars in the
 * totals agree with the bars in the lines. No state is kept between calls, so each one computes
 * the plans and the nesting it needs again.
 */
#include "app/drawing/documents/bom.h"

#include <QStringList>

#include <cmath>

#include "app/core/failure.h"
#include "app/core/number_text.h"
#include "app/drawing/documents/cut_list.h"
#include "app/drawing/documents/document_inputs.h"
#include "app/drawing/documents/steel_pieces.h"
#include "app/drawing/model/data_plan.h"
#include "app/drawing/model/mains_plan.h"
#include "app/drawing/model/power.h"

namespace pavexa {

namespace {

// A product of a rate in percent may land a hair above a whole number ("3.0000000000000004").
constexpr double kSpareRounding = 1e-9;

// A preset id that presetById does not find falls back to the custom text, built from the module's
// own width and height.
QString moduleDetails(const DrawParams& p) {
    if (const std::optional<Preset> preset = presetById(p.preset)) return preset->label;
    return QStringLiteral("自定义 ") + fmt(p.mw) + u'×' + fmt(p.mh) + QStringLiteral("mm");
}

// "竖管 23 根 × 3840mm，横管 2 根 × 7040mm": the pieces of one section.
QString pieceText(const QList<TubePiece>& pieces, const TubeSection& section) {
    // Sections are compared exactly, without a tolerance. That works because the pieces and the
    // cut list's sections carry copies of the same values.
    QStringList texts;
    for (const TubePiece& piece : pieces)
        if (piece.section == section)
            texts << piece.name + QStringLiteral(" %1 根 × ").arg(piece.count) + fmt(piece.length) +
                         QStringLiteral("mm") +
                         (piece.making.isEmpty() ? QString() : u'（' + piece.making + u'）');
    return texts.join(QStringLiteral("，"));
}

// The steel of one section as it is ordered: the stock bars of the cut list, with the net
// weight of its pieces and the weight of the bars bought.
struct SectionSteel {
    // netMetres and netKg cover the finished pieces alone, while orderedKg also covers the offcuts
    // and kerfs of the whole bars.
    TubeSection section;
    qint64 bars = 0;
    double netMetres = 0;
    double netKg = 0;
    double orderedKg = 0;
    QString pieces;
};

QList<SectionSteel> sectionSteel(const DrawModel& m) {
    const DrawParams& p = m.params;
    const CutList list = computeCutList(m);
    // These two must be built from the same parameters as in tubePieces, or the exact comparisons
    // below would match nothing and the steel would weigh 0.
    const TubeSection inner{p.tubeW, p.tubeH, p.wt};
    const TubeSection frame{p.frameW, p.frameH, p.wtFrame};
    QList<SectionSteel> steel;
    for (const SectionCutting& cutting : list.sections) {
        // The model's own weights, so the sections add up to its total to the last bit.
        double netKg = 0;
        // The two tests are independent rather than either-or: when inner and frame tubes have the
        // same section, the cut list holds one entry for both, and it must carry both weights.
        if (cutting.section == inner) netKg += m.tubeWeight;
        if (!m.embedded && cutting.section == frame) netKg += m.frameWeight;
        // The weight per millimetre is taken back from the net weight and then applied to the full
        // bars. With 100 kg over 100000 mm it is 0.001 kg/mm, so 20 bars of 6000 mm weigh 120 kg.
        // A section without length gets 0 instead of a division by zero.
        const double kgPerMm = cutting.pieceLength > 0 ? netKg / cutting.pieceLength : 0;
        steel.append({cutting.section, cutting.bars, cutting.pieceLength / 1000, netKg,
                      static_cast<double>(cutting.bars) * list.stockLength * kgPerMm,
                      pieceText(list.pieces, cutting.section)});
    }
    return steel;
}

// The quantity is whole stock bars, not metres or kilograms; those go into the remark. Without
// spares, total() equals the number of bars.
BomLine steelLine(const SectionSteel& steel, double stockLength) {
    return {bom::kSteel,
            steel.section.text() + QStringLiteral("mm 原料管 ") + fmt(stockLength) + QStringLiteral("mm"),
            static_cast<double>(steel.bars),
            0,
            QStringLiteral("根"),
            std::nullopt,
            QStringLiteral("净长 ") + fixedDecimals(steel.netMetres, 2) + QStringLiteral("m，理论重量 ") +
                fixedDecimals(steel.netKg, 2) + QStringLiteral("kg；") + steel.pieces};
}

// Any number of phases other than three reads as single-phase, which also keeps the indexing below
// within the list.
QString phaseText(const MainsPlan& mains) {
    if (mains.phases.size() != 3) return QStringLiteral("单相");
    QStringList phases;
    for (int i = 0; i < 3; ++i)
        phases << QStringLiteral("L%1 %2 路").arg(i + 1).arg(mains.phases[i].circuits);
    return QStringLiteral("三相：") + phases.join(QStringLiteral(" / "));
}

}  // namespace

// The small amount is subtracted before rounding up, so an exact result does not gain a piece: 100
// at 3 % gives 3, while 101 at 3 % is 3.03 and gives 4. A quantity or rate of zero gives 0.
qint64 spareCount(qint64 quantity, double ratePercent) {
    return static_cast<qint64>(std::ceil(static_cast<double>(quantity) * ratePercent / 100 - kSpareRounding));
}

QList<BomLine> billOfMaterials(const DrawModel& m) {
    const DrawParams& p = m.params;
    if (const QString message = validateDocumentInputs(p); !message.isEmpty())
        throw Failure::badInput(message);
    // computeMainsPlan takes the power plan as input, so power has to be computed before mains.
    const PowerInfo power = computePower(m);
    const DataPlan data = computeDataPlan(m);
    const MainsPlan mains = computeMainsPlan(m, power);

    // For consumables: the spares follow from the count and the spare rate. A rate of 0 still
    // gives a spares value of 0, which the table shows, unlike the empty cell of an unspared line.
    const auto part = [&](const QString& name, const QString& details, qint64 count, const QString& unit,
                          const QString& remark) {
        return BomLine{name,  details, static_cast<double>(count), 0, unit, spareCount(count, p.spareRate),
                       remark};
    };
    // For lines without spares: nullopt leaves the spares cell empty, and total() counts it as 0.
    const auto unspared = [](const QString& name, const QString& details, qint64 count, const QString& unit,
                             const QString& remark) {
        return BomLine{name, details, static_cast<double>(count), 0, unit, std::nullopt, remark};
    };

    const auto cards = static_cast<qint64>(data.cards.size());
    const auto ports = static_cast<qint64>(data.ports.size());
    const auto supplies = static_cast<qint64>(power.groups.size());
    QList<BomLine> lines = {
        part(bom::kModule, moduleDetails(p), static_cast<qint64>(p.cols) * p.rows, QStringLiteral("块"),
             QStringLiteral("%1 列 × %2 行，").arg(p.cols).arg(p.rows) +
                 (p.portrait ? QStringLiteral("竖装") : QStringLiteral("横装"))),
        part(bom::kReceivingCard, QStringLiteral("带载 %1×%2px").arg(p.cardPxW).arg(p.cardPxH), cards,
             QStringLiteral("张"),
             QStringLiteral("每张带 %1 列 × %2 行模组").arg(data.blockColumns).arg(data.blockRows)),
        // The controller is no consumable: no spares.
        unspared(bom::kSendingCard, QStringLiteral("%1 网口").arg(p.portsPerSender), data.senders,
                 QStringLiteral("台"),
                 QStringLiteral("网口 %1 个，单网口带载 ").arg(ports) + groupedDigits(data.portCapacity) +
                     QStringLiteral(" px")),
        part(bom::kPowerSupply, fmt(p.supplyWatts) + QStringLiteral("W · ") + fmt(p.voltage) + u'V', supplies,
             QStringLiteral("台"), QStringLiteral("每台最多带 %1 块模组").arg(power.capacity)),
    };

    // One line per section of the cut list, in its order, so a frame with the same section as the
    // inner tubes adds no line of its own.
    for (const SectionSteel& steel : sectionSteel(m))
        lines << steelLine(steel, p.stockLength);

    // The circuit count serves twice: as the quantity of the mains circuit line and as the size of
    // the single distribution box.
    const auto circuits = static_cast<qint64>(mains.circuits.size());
    const auto modules = static_cast<qint64>(p.cols) * p.rows;
    // The card links are cards - ports, because a chain of n cards behind one port has n - 1
    // links. Ten cards on three ports need 3 cables from the sending card and 7 between cards.
    // This relies on each port having at least one card; an empty port would make the count too
    // low.
    lines << unspared(bom::kMainsCircuit,
                      fmt(p.breakerAmps) + QStringLiteral("A 空开 · ") + fmt(p.mainsVoltage) + u'V', circuits,
                      QStringLiteral("路"), phaseText(mains))
          << unspared(bom::kDistributionBox, QStringLiteral("%1 路 · ").arg(circuits) + phaseText(mains), 1,
                      QStringLiteral("台"), QStringLiteral("每块屏一台，含各回路空开"))
          << unspared(bom::kDataCable, QStringLiteral("发送卡至接收卡"), ports, QStringLiteral("根"),
                      QStringLiteral("每个网口一根"))
          << unspared(bom::kDataCable, QStringLiteral("接收卡级联"), cards - ports, QStringLiteral("根"),
                      QStringLiteral("同一网口上相邻两张接收卡之间一根"))
          << unspared(bom::kPowerCable,
                      QStringLiteral("AC ") + fmt(p.mainsVoltage) + QStringLiteral("V 输入"), supplies,
                      QStringLiteral("根"), QStringLiteral("每台电源一根"))
          << part(bom::kDcCable, QStringLiteral("DC ") + fmt(p.voltage) + QStringLiteral("V 电源至模组"),
                  modules, QStringLiteral("根"), QStringLiteral("每块模组一根"))
          << part(bom::kRibbonCable, QStringLiteral("数据排线"), modules, QStringLiteral("根"),
                  QStringLiteral("每块模组一根：相邻模组之间或接收卡至模组"));
    return lines;
}

QList<BomLine> bomTotals(const DrawModel& m) {
    if (const QString message = validateDocumentInputs(m.params); !message.isEmpty()) throw Failure(message);
    double orderedKg = 0;
    qint64 bars = 0;
    // Bars of different sections are added into one count, which is used only in the details text;
    // the weight is summed separately because each section has its own weight per millimetre.
    for (const SectionSteel& steel : sectionSteel(m)) {
        orderedKg += steel.orderedKg;
        bars += steel.bars;
    }
    // The totals reuse BomLine so that they fit the same table columns. They have no spares, so
    // quantity and total are the same figure, shown with two decimals.
    return {
        {bom::kNetWeight, m.embedded ? QStringLiteral("结构管") : QStringLiteral("结构管 + 包边框管"),
         m.totalWeight, 2, QStringLiteral("kg"), std::nullopt, QStringLiteral("按净长计，不含损耗与配件")},
        {bom::kOrderedWeight, QStringLiteral("原料管 %1 根").arg(bars), orderedKg, 2, QStringLiteral("kg"),
         std::nullopt, QStringLiteral("按订购的整根原料管计，含余料与锯口")},
        {bom::kGrossWeight, QStringLiteral("屏体 + 钢材"), m.grossWeight, 2, QStringLiteral("kg"),
         std::nullopt,
         QStringLiteral("屏体 %1 块 × ").arg(m.params.cols * m.params.rows) + fmt(m.params.moduleKg) +
             QStringLiteral(" kg，钢材按净长计，不含线材与配件")}};
}

}  // namespace pavexa
