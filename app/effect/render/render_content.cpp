/*
 * Paints what a screen shows into a flat picture of its own, before the renderer maps it onto the
 * surface. recordContentPicture lays down the background colour, then looks up the media and draws
 * its frame, the text, the bars or a placeholder over it. The fitting, veil and label helpers hold
 * no state; those that paint work on whatever canvas they are given, in its current coordinates.
 */
#include "app/effect/render/render_content.h"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

#include "app/effect/scene/text_layout.h"

namespace pavexa {

namespace {

bool finite(double value) {
    return std::isfinite(value);
}

// Infinity gives the low bound too, not the high one. The test comes first because NaN would pass
// through the clamp into an undefined conversion to int.
int roundedClamped(double value, int low, int high) {
    if (!finite(value)) return low;
    return int(std::clamp(std::round(value), double(low), double(high)));
}

// The seven bars in order: white, yellow, cyan, green, magenta, red, blue.
const QColor kBarColours[7] = {QColor(0xff, 0xff, 0xff), QColor(0xff, 0xe6, 0x36), QColor(0x36, 0xe5, 0xed),
                               QColor(0x4c, 0xde, 0x72), QColor(0xef, 0x4b, 0xca), QColor(0xed, 0x48, 0x56),
                               QColor(0x3d, 0x61, 0xe9)};

const QColor kPlaceholderColour(0x8e, 0xab, 0xc7);

}  // namespace

QSize pictureSize(const ScreenConfig& screen) {
    return {roundedClamped(screen.sw, 64, 1920), roundedClamped(screen.sh, 32, 1080)};
}

bool showsMedia(const ScreenConfig& screen) {
    return screen.content == ContentKind::Image || screen.content == ContentKind::Video;
}

// The pointer leads into the table itself, so it holds only while the table is unchanged.
const MediaResource* screenResource(const ScreenConfig& screen, const ResourceTable& resources) {
    if (!screen.mediaId) return nullptr;
    const auto found = resources.constFind(*screen.mediaId);
    // A load's stand-in has nothing to show yet.
    return found == resources.cend() || found->loading ? nullptr : &found.value();
}

QString placeholderText(const ScreenConfig& screen, const ResourceTable& resources) {
    // The optional is tested for presence, so a load at 0 percent still gets the loading text.
    if (const std::optional<int> percent = loadingPercent(screen, resources))
        return loadingMediaText(*percent);
    return QStringLiteral("请上传屏内素材");
}

QImage contentPicture(const ScreenConfig& screen, const ResourceTable& resources, double t) {
    QImage picture;
    recordContentPicture(picture, screen, resources, t);
    return picture;
}

void recordContentPicture(QImage& picture, const ScreenConfig& screen, const ResourceTable& resources,
                          double t) {
    const QSize size = pictureSize(screen);
    const int pw = size.width(), ph = size.height();
    // An opaque background makes the whole picture opaque, which lets it be copied rather than
    // blended wherever it lands.
    const QImage::Format format =
        screen.backgroundColor.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    if (picture.size() != size || picture.format() != format) picture = QImage(size, format);
    // A reused picture still holds the last frame, which would show through a translucent
    // background colour.
    picture.fill(Qt::transparent);
    QPainter canvas(&picture);
    canvas.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                          QPainter::TextAntialiasing);
    canvas.fillRect(QRectF(0, 0, pw, ph), screen.backgroundColor);

    const MediaResource* resource = showsMedia(screen) ? screenResource(screen, resources) : nullptr;
    if (resource) {
        const QImage frame = frameAt(*resource, t);
        if (!frame.isNull()) {
            // The picture or video lies at the screen's opacity over its background colour.
            canvas.save();
            // An opacity that is not finite counts as fully opaque. The save and restore around it
            // keep the opacity from reaching later drawing.
            canvas.setOpacity(std::clamp(finite(screen.opacity) ? screen.opacity : 1.0, 0.0, 1.0));
            fitMedia(canvas, frame, screen.fit, pw, ph, screen.contentZoom);
            canvas.restore();
        }
    }
    // Text that does not follow the surface is left out here; the renderer draws it flat over the
    // mapped content.
    if (screen.content == ContentKind::Text && screen.followShape)
        drawScreenText(canvas, screen, QRectF(0, 0, pw, ph), ph, t);
    if (screen.content == ContentKind::Bars) {
        // Each bar reaches one pixel into the next, so no seam shows between them.
        for (int i = 0; i < 7; ++i)
            canvas.fillRect(QRectF(i * pw / 7.0, 0, pw / 7.0 + 1, ph), kBarColours[i]);
    }
    // This hangs on the resource, not on its frame: a resource found with a null frame leaves just
    // the background colour.
    if (showsMedia(screen) && !resource)
        label(canvas, placeholderText(screen, resources), kPlaceholderColour, pw / 2.0, ph / 2.0, 24);
}

QRectF fittedRect(QSizeF image, ContentFit fit, double w, double h, double zoom) {
    // The sizes are tested as a negated "greater than zero" so that NaN is refused as well.
    if (image.isEmpty() || !(w > 0 && h > 0 && zoom > 0) || !finite(w) || !finite(h) || !finite(zoom))
        return {};
    const double iw = image.width(), ih = image.height();
    QRectF target;
    if (fit == ContentFit::Stretch) {
        target = QRectF((1 - zoom) * w / 2, (1 - zoom) * h / 2, w * zoom, h * zoom);
    } else {
        // A 200 × 100 image in a 100 × 100 box at zoom 1 gets scale 1 for Cover, giving (−50, 0,
        // 200, 100), and 0.5 for Contain, giving (0, 25, 100, 50).
        const double s =
            (fit == ContentFit::Cover ? std::max(w / iw, h / ih) : std::min(w / iw, h / ih)) * zoom;
        target = QRectF((w - iw * s) / 2, (h - ih * s) / 2, iw * s, ih * s);
    }
    // Finite but huge inputs can still overflow in the products above.
    if (!finite(target.left()) || !finite(target.top()) || !finite(target.width()) ||
        !finite(target.height()))
        return {};
    return target;
}

void fitMedia(QPainter& canvas, const QImage& image, ContentFit fit, double w, double h, double zoom) {
    const QRectF target = fittedRect(image.size(), fit, w, h, zoom);
    if (!target.isNull()) canvas.drawImage(target, image);
}

// Value 2 gives white at 0.55 and value 0.5 black at 0.425; value 3 would reach 1.1 and is held at
// 0.75.
QColor brightnessVeil(double value) {
    if (!finite(value) || value == 1) return Qt::transparent;
    if (value > 1) return QColor::fromRgbF(1, 1, 1, float(std::clamp((value - 1) * 0.55, 0.0, 0.75)));
    return QColor::fromRgbF(0, 0, 0, float(std::clamp((1 - value) * 0.85, 0.0, 0.95)));
}

void brightness(QPainter& canvas, const QRectF& rect, double value) {
    const QColor veil = brightnessVeil(value);
    if (veil.alpha() > 0) canvas.fillRect(rect, veil);
}

void label(QPainter& canvas, const QString& text, const QColor& colour, double x, double y, double size) {
    if (text.isEmpty() || !(size > 0) || !finite(size) || !finite(x) || !finite(y)) return;
    // Qt fonts take whole pixel sizes; a fractional size is drawn from the nearest whole one,
    // scaled.
    const int pixels = std::max(1, int(std::round(std::min(size, 4000.0))));
    // Size 12.5 uses a 13 px font scaled by about 0.96, and size 0.3 a 1 px font scaled by 0.3.
    // Above 4000 the font stays at 4000 and the factor grows.
    const double factor = size / pixels;
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(pixels);
    const QFontMetricsF metrics(font);
    // The advance is measured in the whole-pixel font, so it needs the factor before it can centre
    // the text in canvas units.
    const double width = metrics.horizontalAdvance(text) * factor;
    canvas.save();
    canvas.translate(x - width / 2, y - size);
    canvas.scale(factor, factor);
    canvas.setFont(font);
    canvas.setPen(colour);
    // drawText places the baseline, so moving down by the ascent puts the top of the line at the
    // translated origin.
    canvas.drawText(QPointF(0, metrics.ascent()), text);
    canvas.restore();
}

}  // namespace pavexa
