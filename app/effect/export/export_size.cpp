/*
 * Works out pixel sizes and file names for exports. Both size functions go through evenSide, and
 * videoSizeProblem then judges whether a size suits a video.
 */
#include "app/effect/export/export_size.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace pavexa {

namespace {

// H.264 level 5.1/5.2 allow at most this many 16 × 16 macroblocks in one picture.
constexpr long long kMaxMp4Macroblocks = 36864;

// Far beyond any canvas; keeps absurd sizes from overflowing the integer.
constexpr double kMaxSide = 1 << 20;

// Odd results drop by one, so 166.5 rounds to 167 and ends as 166. The cap is applied before the
// cast to keep it within int.
int evenSide(double side) {
    const double rounded = std::round(side);  // halves away from zero
    if (!(rounded > 0)) return 0;             // also NaN
    const int whole = int(std::min(rounded, kMaxSide));
    return whole - whole % 2;
}

}  // namespace

QSize scaledExportSize(double canvasW, double canvasH, int longSide) {
    // A 1920 × 1080 canvas with a long side of 1280 is scaled by 2/3 to 1280 × 720.
    const double scale = longSide == 0 ? 1.0 : longSide / std::max(canvasW, canvasH);
    return {evenSide(canvasW * scale), evenSide(canvasH * scale)};
}

QSize pngExportSize(double canvasW, double canvasH, int longSide) {
    const QSize size = scaledExportSize(canvasW, canvasH, longSide);
    return {std::max(size.width(), 2), std::max(size.height(), 2)};
}

std::optional<QString> videoSizeProblem(QSize size, const QString& format) {
    if (size.width() < 2 || size.height() < 2) return QStringLiteral("导出尺寸无效。");
    // Adding 15 counts a partly filled block as whole. 3840 × 2160 needs 240 × 135 = 32400 blocks
    // and passes; 3840 × 3840 needs 57600 and is refused as MP4.
    const long long macroblocks = (long long)((size.width() + 15) / 16) * ((size.height() + 15) / 16);
    if (format == QLatin1String("mp4") && macroblocks > kMaxMp4Macroblocks)
        return QStringLiteral("MP4 画面过大，请将导出分辨率设为长边 2560 或更小。");
    return std::nullopt;
}

QString exportName(double canvasW, double canvasH, std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const qint64 micros = duration_cast<microseconds>(when.time_since_epoch()).count();
    const qint64 millis = micros / 1000;
    // Padded to three digits, so 89 ms and 5 µs end the stamp in "089005".
    const int microRemainder = int(micros % 1000);
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC);
    QString stamp = utc.toString(QStringLiteral("yyyy-MM-dd'T'HH-mm-ss-zzz"));
    if (microRemainder != 0) stamp += QStringLiteral("%1").arg(microRemainder, 3, 10, QLatin1Char('0'));
    return QStringLiteral("LED效果-%1x%2-%3Z").arg(qint64(canvasW)).arg(qint64(canvasH)).arg(stamp);
}

}  // namespace pavexa
