/*
 * Splits a piece's device transform into its linear part, which joins the text and colour in the
 * lookup key, and its origin, which only decides where the finished image is blitted. A miss
 * renders the piece through the caller's two callbacks and stores it in a thread-local table; a
 * hit goes straight to the blit. Every false result comes before anything is drawn on the canvas,
 * so the caller can still paint the piece itself.
 */
#include "app/effect/scene/text_sprites.h"

#include <QHash>
#include <QImage>
#include <QPaintEngine>

#include <cmath>

namespace pavexa {

namespace {

// The largest sprite allowed, 4 Mi pixels at 4 bytes each, takes 16 MiB, so it fits once the cache
// is emptied.
constexpr qint64 kMaxCacheBytes = 48ll << 20;
// A sprite larger than this is drawn directly instead; it would evict everything else.
constexpr qint64 kMaxSpritePixels = 4ll << 20;

struct Sprite {
    QImage image;
    QPoint offset;  // device position of the image's top-left relative to the piece's origin
};

struct SpriteCache {
    QHash<QString, Sprite> sprites;
    qint64 bytes = 0;
};

SpriteCache& spriteCache() {
    thread_local SpriteCache cache;
    return cache;
}

// The text is substituted last, so a "%1" inside it is not taken for a placeholder, and a '|' in
// it cannot blur the numeric fields before it.
QString spriteKey(const QString& text, const QColor& colour, const QTransform& linear) {
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(colour.rgba())
        .arg(linear.m11(), 0, 'g', 10)
        .arg(linear.m12(), 0, 'g', 10)
        .arg(linear.m21(), 0, 'g', 10)
        .arg(linear.m22(), 0, 'g', 10)
        .arg(text);
}

}  // namespace

bool drawCachedTextPiece(QPainter& canvas, const QString& text, const QColor& colour,
                         const QTransform& pieceToDevice, const std::function<QRectF()>& inkBounds,
                         const std::function<void(QPainter&)>& paint) {
    const QPaintEngine* engine = canvas.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !pieceToDevice.isAffine()) return false;

    const QTransform linear(pieceToDevice.m11(), pieceToDevice.m12(), pieceToDevice.m21(),
                            pieceToDevice.m22(), 0, 0);
    const QString key = spriteKey(text, colour, linear);
    SpriteCache& cache = spriteCache();
    auto found = cache.sprites.constFind(key);
    if (found == cache.sprites.constEnd()) {
        const QRectF device = linear.mapRect(inkBounds());
        if (!std::isfinite(device.left()) || !std::isfinite(device.top()) || !std::isfinite(device.width()) ||
            !std::isfinite(device.height()))
            return false;
        // Rounds outwards to whole pixels: a span from -3.4 to 10.2 gives offset -4 and width 11 +
        // 4 + 1 = 16.
        const QPoint offset(int(std::floor(device.left())), int(std::floor(device.top())));
        const double width = std::ceil(device.right()) - offset.x() + 1;
        const double height = std::ceil(device.bottom()) - offset.y() + 1;
        if (width * height > double(kMaxSpritePixels)) return false;

        QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) return false;
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        // The linear map applies first, then the shift that brings the offset to pixel (0, 0).
        painter.setTransform(linear * QTransform::fromTranslate(-offset.x(), -offset.y()));
        painter.setPen(colour);
        paint(painter);
        painter.end();

        const qint64 bytes = image.sizeInBytes();
        if (cache.bytes + bytes > kMaxCacheBytes) {
            cache.sprites.clear();
            cache.bytes = 0;
        }
        cache.bytes += bytes;
        found = cache.sprites.insert(key, Sprite{image, offset});
    }

    // The bound also keeps the rounded origin within int range.
    const QPointF origin = pieceToDevice.map(QPointF(0, 0));
    if (!std::isfinite(origin.x()) || !std::isfinite(origin.y()) || std::abs(origin.x()) > 1e8 ||
        std::abs(origin.y()) > 1e8)
        return true;  // nowhere near the device: nothing to draw
    canvas.save();
    // pieceToDevice already contains the canvas transform, which would otherwise apply twice.
    canvas.resetTransform();
    canvas.drawImage(QPoint(int(std::lround(origin.x())) + found->offset.x(),
                            int(std::lround(origin.y())) + found->offset.y()),
                     found->image);
    canvas.restore();
    return true;
}

void clearTextSprites() {
    spriteCache().sprites.clear();
    spriteCache().bytes = 0;
}

}  // namespace pavexa
