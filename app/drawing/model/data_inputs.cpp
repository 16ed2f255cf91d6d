#include "app/drawing/model/data_inputs.h"

#include <cmath>

namespace pavexa {

namespace {

bool integerIn(qint64 n, qint64 low, qint64 high) {
    return n >= low && n <= high;
}

bool realIn(double x, double low, double high) {
    return std::isfinite(x) && x >= low && x <= high;
}

// Above zero: a zero rate, breaker or share would divide by zero or carry nothing.
bool positiveUpTo(double x, double high) {
    return std::isfinite(x) && x > 0 && x <= high;
}

}  // namespace

QString validateDataInputs(const DrawParams& p) {
    if (!integerIn(p.cardPxW, 16, 4096) || !integerIn(p.cardPxH, 16, 4096))
        return QStringLiteral("接收卡带载宽高应为 16–4096 的整数。");
    if (!positiveUpTo(p.portMbps, 10000)) return QStringLiteral("网口带宽须大于 0，且不超过 10000Mbps。");
    if (!realIn(p.frameRate, 24, 240)) return QStringLiteral("帧率应为 24–240Hz。");
    if (p.bitDepth != 8 && p.bitDepth != 10 && p.bitDepth != 12)
        return QStringLiteral("灰度位深应为 8、10 或 12 位。");
    if (!integerIn(p.portsPerSender, 1, 64)) return QStringLiteral("每台发送卡网口数应为 1–64 的整数。");
    if (!realIn(p.mainsVoltage, 100, 480)) return QStringLiteral("市电电压应为 100–480V。");
    if (!positiveUpTo(p.breakerAmps, 250)) return QStringLiteral("空开额定电流须大于 0，且不超过 250A。");
    if (!positiveUpTo(p.derate, 100)) return QStringLiteral("回路负载上限须大于 0，且不超过 100%。");
    if (p.phases != 1 && p.phases != 3) return QStringLiteral("市电相数应为 1 或 3。");
    if (!realIn(p.averagePercent, 0, 100)) return QStringLiteral("平均功耗比例应为 0–100%。");
    if (!realIn(p.hoursPerDay, 0, 24)) return QStringLiteral("每日使用时长应为 0–24 小时。");
    return {};
}

}  // namespace pavexa
