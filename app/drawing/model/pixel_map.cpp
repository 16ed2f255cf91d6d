/*
 * Draws the LED screen as an image with one pixel per LED and encodes it as PNG. The size is
 * checked before the card plan and the buffer are made, so an oversized screen is refused early.
 * The layers then go on in a fixed order: module cells written straight into the scan lines, card
 * outlines over their borders, and labels and guide lines through a QPainter. The PNG routine runs
 * all of this on a worker thread.
 */
#include "app/drawing/model/pixel_map.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

#include "app/core/failure.h"
#include "app/core/fast_png.h"
#include "app/core/fonts.h"
#include "app/drawing/model/data_plan.h"
#include "app/drawing/model/raster_image.h"

namespace pavexa {

namespace {

// All tones carry alpha ff; renderPixelMap relies on that when it treats the buffer as RGB32.
constexpr QRgb kToneA = 0xff1f2a3a;
constexpr QRgb kToneB = 0xff2e3d52;
constexpr QRgb kBorder = 0xff6b7c96;
constexpr QRgb kCardOutline = 0xfff5a623;
constexpr QRgb kGuide = 0xffffffff;
constexpr QRgb kLabel = 0xffc8d4e6;
// Smaller labels are not readable on a screen; such modules go without.
constexpr int kMinLabelPixels = 8;

// The module cells, written span by span: a full map has tens of millions of pixels, which a
// painter filling rectangles would take several times as long over.
void fillModules(QImage& image, qint64 across, qint64 down) {
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const qint64 inside = y % down;
        // A cell's first and last rows are all border. Neighbouring cells each bring their own, so
        // the line between two modules is 2 pixels thick.
        const bool edgeRow = inside == 0 || inside == down - 1;
        const qint64 row = y / down;
        // Cells are written at full width without clipping, so the image width must be a whole
        // multiple of `across`; otherwise the last cell would run past the line. `across` must
        // also be positive for the loop to advance.
        for (qint64 x0 = 0, column = 0; x0 < width; x0 += across, ++column) {
            QRgb* cell = line + x0;
            if (edgeRow) {
                std::fill_n(cell, across, kBorder);
                continue;
            }
            cell[0] = kBorder;
            // Row plus column decides the tone, giving a chequerboard: row 1, column 2 sums to 3
            // and takes kToneB.
            std::fill_n(cell + 1, across - 2, (row + column) % 2 == 0 ? kToneA : kToneB);
            cell[across - 1] = kBorder;
        }
    }
}

void outlineCards(QImage& image, const DataPlan& plan) {
    const qint64 across = plan.module.across;
    const qint64 down = plan.module.down;
    for (const ReceivingCard& card : plan.cards) {
        const int left = static_cast<int>(card.column * across);
        const int top = static_cast<int>(card.row * down);
        // Right and bottom are the last pixels inside the block, hence the -1. A card at column 2
        // spanning 3 columns of 64 pixels covers x = 128 to 319.
        const int right = static_cast<int>(left + card.columns * across - 1);
        const int bottom = static_cast<int>(top + card.rows * down - 1);
        for (int x = left; x <= right; ++x) {
            image.setPixel(x, top, kCardOutline);
            image.setPixel(x, bottom, kCardOutline);
        }
        for (int y = top; y <= bottom; ++y) {
            image.setPixel(left, y, kCardOutline);
            image.setPixel(right, y, kCardOutline);
        }
    }
}

void labelModules(QPainter& painter, const DrawParams& p, int across, int down) {
    // The module's tighter side sets the size: 64 x 64 gives min(16, 12) = 12 pixels, while 32 x
    // 16 gives 4 and no labels at all.
    const int pixels = std::min(down / 4, across / 5);
    if (pixels < kMinLabelPixels) return;
    QFont font(kUiFontFamily);
    font.setPixelSize(pixels);
    painter.setFont(font);
    painter.setPen(QColor(kLabel));
    const QFontMetrics metrics(font);
    for (qint64 r = 0; r < p.rows; ++r)
        for (qint64 c = 0; c < p.cols; ++c) {
            const QString label = QStringLiteral("C%1-R%2").arg(c + 1).arg(r + 1);
            // Leaves 2 pixels free on each side, one of them the border. Only this label is
            // skipped, since labels with fewer digits may still fit.
            if (metrics.horizontalAdvance(label) > across - 4) continue;
            painter.drawText(QRect(int(c * across), int(r * down), across, down), Qt::AlignCenter, label);
        }
}

void drawGuides(QPainter& painter, QSize size) {
    painter.setPen(QPen(QColor(kGuide), 1));
    painter.setBrush(Qt::NoBrush);
    // Index of the last pixel, so the diagonals run from corner to corner inside the image.
    const int w = size.width() - 1;
    const int h = size.height() - 1;
    painter.drawLine(0, h / 2, w, h / 2);
    painter.drawLine(w / 2, 0, w / 2, h);
    painter.drawLine(0, 0, w, h);
    painter.drawLine(0, h, w, 0);
    // Pixel centres are counted from 0, so the middle of 1080 rows is 539.5. On a 1920 x 1080
    // screen the radius is 539.5 as well, and the circle touches rows 0 and 1079.
    const double radius = std::min(size.width(), size.height()) / 2.0 - 0.5;
    painter.drawEllipse(QPointF(size.width() / 2.0 - 0.5, size.height() / 2.0 - 0.5), radius, radius);
}

}  // namespace

QSize pixelMapSize(const DrawModel& model) {
    const ModulePixels module = modulePixels(model);
    return {static_cast<int>(model.params.cols * module.across),
            static_cast<int>(model.params.rows * module.down)};
}

QImage renderPixelMap(const DrawModel& model) {
    const QSize size = pixelMapSize(model);
    if (size.width() > kPixelMapMaxSide || size.height() > kPixelMapMaxSide)
        throw Failure::badInput(QStringLiteral("整屏分辨率 %1×%2 超过像素图上限 %3 px，无法导出像素图。")
                                    .arg(size.width())
                                    .arg(size.height())
                                    .arg(kPixelMapMaxSide));
    const DataPlan plan = computeDataPlan(model);
    // A 7680 x 4320 map is 130 MB, and faulting that in page by page took most of its time.
    QImage image = newRasterImage(size);
    // Every pixel is written opaque, so the premultiplied buffer holds the same bytes as RGB32.
    if (!image.isNull()) image.reinterpretAsFormat(QImage::Format_RGB32);
    // Has to be settled before fillModules, which writes into the scan lines directly.
    if (image.isNull())
        throw Failure::resource(
            QStringLiteral("内存不足，无法生成 %1×%2 的像素图。").arg(size.width()).arg(size.height()));
    // Covers the whole image, so it must come before every other layer.
    fillModules(image, plan.module.across, plan.module.down);
    outlineCards(image, plan);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    labelModules(painter, model.params, static_cast<int>(plan.module.across),
                 static_cast<int>(plan.module.down));
    drawGuides(painter, size);
    return image;
}

QFuture<QByteArray> pixelMapPng(const DrawModel& model) {
    // The model is captured by value because the task may still be running after the caller's
    // reference has gone.
    return QtConcurrent::run([model] {
        const QByteArray png = encodeOpaquePngFast(renderPixelMap(model));
        // An empty result is the encoder's sign of failure here. Thrown on the worker, the Failure
        // reaches whoever asks the future for its result.
        if (png.isEmpty()) throw Failure::resource(QStringLiteral("像素图 PNG 编码失败。"));
        return png;
    });
}

}  // namespace pavexa
