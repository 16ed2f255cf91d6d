#include "app/drawing/documents/bom.h"

#include <QStringList>

#include <cmath>

#include "app/core/failure.h"
#include "app/core/number_text.h"
#include "app/drawing/documents/document_inputs.h"
#include "app/drawing/documents/steel_pieces.h"
#include "app/drawing/model/data_plan.h"
#include "app/drawing/model/mains_plan.h"
#include "app/drawing/model/power.h"

namespace pavexa {

namespace {

// A product of a rate in percent may land a hair above a whole number ("3.0000000000000004").
constexpr double kSpareRounding = 1e-9;

QString moduleDetails(const DrawParams& p) {
    if (const std::optional<Preset> preset = presetById(p.preset)) return preset->label;
    return QStringLiteral("自定义 ") + fmt(p.mw) + u'×' + fmt(p.mh) + QStringLiteral("mm");
}

// "竖管 23 根 × 3840mm，横管 2 根 × 7040mm" for the inner or the frame pieces.
QString pieceText(const QList<TubePiece>& pieces, bool frame) {
    QStringList texts;
    for (const TubePiece& piece : pieces)
        if (piece.frame == frame)
            texts << piece.name + QStringLiteral(" %1 根 × ").arg(piece.count) + fmt(piece.length) +
                         QStringLiteral("mm");
    return texts.join(QStringLiteral("，"));
}

BomLine tubeLine(const QString& name, const TubeSection& section, double metres, double kg,
                 const QString& pieces) {
    return {name,
            section.text() + QStringLiteral("mm"),
            metres,
            2,
            QStringLiteral("m"),
            std::nullopt,
            QStringLiteral("理论重量 ") + fixedDecimals(kg, 2) + QStringLiteral("kg；") + pieces};
}

QString phaseText(const MainsPlan& mains) {
    if (mains.phases.size() != 3) return QStringLiteral("单相");
    QStringList phases;
    for (int i = 0; i < 3; ++i)
        phases << QStringLiteral("L%1 %2 路").arg(i + 1).arg(mains.phases[i].circuits);
    return QStringLiteral("三相：") + phases.join(QStringLiteral(" / "));
}

}  // namespace

qint64 spareCount(qint64 quantity, double ratePercent) {
    return static_cast<qint64>(std::ceil(static_cast<double>(quantity) * ratePercent / 100 - kSpareRounding));
}

QList<BomLine> billOfMaterials(const DrawModel& m) {
    const DrawParams& p = m.params;
    if (const QString message = validateDocumentInputs(p); !message.isEmpty())
        throw Failure::badInput(message);
    const PowerInfo power = computePower(m);
    const DataPlan data = computeDataPlan(m);
    const MainsPlan mains = computeMainsPlan(m, power);

    const auto part = [&](const QString& name, const QString& details, qint64 count, const QString& unit,
                          const QString& remark) {
        return BomLine{name,  details, static_cast<double>(count), 0, unit, spareCount(count, p.spareRate),
                       remark};
    };
    const auto unspared = [](const QString& name, const QString& details, qint64 count, const QString& unit,
                             const QString& remark) {
        return BomLine{name, details, static_cast<double>(count), 0, unit, std::nullopt, remark};
    };

    const auto cards = static_cast<qint64>(data.cards.size());
    const auto ports = static_cast<qint64>(data.ports.size());
    const auto supplies = static_cast<qint64>(power.groups.size());
    QList<BomLine> lines = {
        part(QStringLiteral("LED模组"), moduleDetails(p), p.cols * p.rows, QStringLiteral("块"),
             QStringLiteral("%1 列 × %2 行，").arg(p.cols).arg(p.rows) +
                 (p.portrait ? QStringLiteral("竖装") : QStringLiteral("横装"))),
        part(
            QStringLiteral("接收卡"), QStringLiteral("带载 %1×%2px").arg(p.cardPxW).arg(p.cardPxH), cards,
            QStringLiteral("张"),
            QStringLiteral("每张带 %1 列 × %2 行模组").arg(data.blockColumns).arg(data.blockRows)),
        part(QStringLiteral("发送卡"), QStringLiteral("%1 网口").arg(p.portsPerSender), data.senders,
             QStringLiteral("台"),
             QStringLiteral("网口 %1 个，单网口带载 ").arg(ports) + groupedDigits(data.portCapacity) +
                 QStringLiteral(" px")),
        part(QStringLiteral("LED电源"), fmt(p.supplyWatts) + QStringLiteral("W · ") + fmt(p.voltage) + u'V',
             supplies, QStringLiteral("台"), QStringLiteral("每台最多带 %1 块模组").arg(power.capacity)),
    };

    const QList<TubePiece> pieces = tubePieces(m);
    lines << tubeLine(QStringLiteral("结构管"), {p.tubeW, p.tubeH, p.wt}, m.tubeLength, m.tubeWeight,
                      pieceText(pieces, false));
    if (!m.embedded)
        lines << tubeLine(QStringLiteral("包边框管"), {p.frameW, p.frameH, p.wtFrame}, m.frameLength,
                          m.frameWeight, pieceText(pieces, true));
    lines << BomLine{QStringLiteral("钢材理论重量"),
                     m.embedded ? QStringLiteral("结构管") : QStringLiteral("结构管 + 包边框管"),
                     m.totalWeight,
                     2,
                     QStringLiteral("kg"),
                     std::nullopt,
                     QStringLiteral("按理论管长估算，不含损耗与配件")};

    lines << unspared(QStringLiteral("市电回路"),
                      fmt(p.breakerAmps) + QStringLiteral("A 空开 · ") + fmt(p.mainsVoltage) + u'V',
                      static_cast<qint64>(mains.circuits.size()), QStringLiteral("路"), phaseText(mains))
          << unspared(QStringLiteral("网线"), QStringLiteral("发送卡至接收卡"), ports, QStringLiteral("根"),
                      QStringLiteral("每个网口一根"))
          << unspared(QStringLiteral("网线"), QStringLiteral("接收卡级联"), cards - ports,
                      QStringLiteral("根"), QStringLiteral("同一网口上相邻两张接收卡之间一根"))
          << unspared(QStringLiteral("电源线"),
                      QStringLiteral("AC ") + fmt(p.mainsVoltage) + QStringLiteral("V 输入"), supplies,
                      QStringLiteral("根"), QStringLiteral("每台电源一根"));
    return lines;
}

}  // namespace pavexa
