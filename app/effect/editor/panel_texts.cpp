#include "app/effect/editor/panel_texts.h"

#include <algorithm>
#include <cmath>

#include "app/core/number_text.h"

namespace pavexa {

namespace {

// Rounds half away from zero and never shows "-0".
QString wholeNumber(double value) {
    if (!std::isfinite(value)) return plainNumber(value);
    return QString::number(std::round(value) + 0.0, 'f', 0);
}

}  // namespace

QString formatOutput(const QString& key, double value) {
    if (key == QLatin1String("fontSizePercent")) return wholeNumber(value) + QLatin1Char('%');
    if (key == QLatin1String("textAngle")) return fixedDecimals(value, 1) + QStringLiteral("°");
    return wholeNumber(100 * value) + QLatin1Char('%');
}

QString exportingText(double progress, int durationSeconds) {
    return QStringLiteral("正在导出 %1 / %2 秒")
        .arg(fixedDecimals(progress * durationSeconds, 1))
        .arg(durationSeconds);
}

QString loadingText(int loadingCount) {
    if (loadingCount <= 0) return {};
    return QStringLiteral("正在读取素材…（%1 个），读取完成后才能导出").arg(loadingCount);
}

QString lengthCounter(int length, int maxLength) {
    return QStringLiteral("%1/%2").arg(length).arg(maxLength);
}

const QList<Choice>& exportResolutionChoices() {
    static const QList<Choice> choices{{QStringLiteral("scene"), QStringLiteral("画布原始尺寸")},
                                       {QStringLiteral("1280"), QStringLiteral("长边 1280 px")},
                                       {QStringLiteral("1920"), QStringLiteral("长边 1920 px")},
                                       {QStringLiteral("2560"), QStringLiteral("长边 2560 px")}};
    return choices;
}

const QList<Choice>& exportDurationChoices() {
    static const QList<Choice> choices{{QStringLiteral("5"), QStringLiteral("5 秒")},
                                       {QStringLiteral("10"), QStringLiteral("10 秒")},
                                       {QStringLiteral("15"), QStringLiteral("15 秒")},
                                       {QStringLiteral("30"), QStringLiteral("30 秒")}};
    return choices;
}

int exportLongSide(const QString& resolution) {
    if (resolution == QLatin1String("scene")) return 0;
    bool ok = false;
    const int side = resolution.toInt(&ok);
    return ok && side > 0 ? side : 1920;
}

}  // namespace pavexa
