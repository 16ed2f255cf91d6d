#pragma once

// What RenderCache keeps, and the keys that say when a kept item is still valid. Internal to the
// renderer.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <array>
#include <optional>
#include <vector>

#include "app/effect/render/led_layer.h"
#include "app/effect/render/rasterizer.h"
#include "app/effect/render/render_blend.h"
#include "app/effect/render/render_cache.h"
#include "app/effect/render/render_foreground.h"
#include "app/effect/render/render_night.h"
#include "app/effect/render/reusable_image.h"
#include "app/effect/scene/model.h"

namespace pavexa {

// Items are rebuilt when their key changes; each rebuild takes a new generation number, which the
// keys of the items made from it record.

// Everything a content picture depends on; fields a screen's content does not use stay at
// their defaults so that changing them keeps the picture.
struct ContentKey {
    QSize picture;
    QColor background;
    ContentKind content{};
    bool mediaFound = false;
    QString placeholder;  // the text of a screen without media, which follows its load
    qint64 frame = 0;     // cacheKey of the media image shown, 0 for none
    ContentFit fit{};
    double zoom = 0;
    double opacity = 0;
    QString text;
    QColor textColor;
    double fontSizePercent = 0;
    TextAlign textAlign{};
    VerticalAlign verticalAlign{};
    TextScroll scroll{};
    double textAngle = 0;
    double textSpeed = 0;
    std::optional<double> time;  // only while the text scrolls

    bool operator==(const ContentKey&) const = default;
};

// Everything the outline, coverage and mesh of a screen depend on, output size included.
struct GeometryKey {
    double x = 0, y = 0, sw = 0, sh = 0, rotation = 0;
    ScreenShape shape{};
    double bend = 0;
    int cols = 0, rows = 0;
    std::array<QPointF, 4> corners{};
    GridOffsets gridOffsets;
    double scaleX = 0, scaleY = 0;
    QPointF origin;
    QSize target;

    bool operator==(const GeometryKey&) const = default;
};

// A screen's surface in output pixels.
struct SurfaceEntry {
    std::optional<GeometryKey> key;
    quint64 generation = 0;                   // changes whenever the surface is rebuilt
    QPainterPath outline;                     // scene pixels, for painting
    ReusableImage coverage;                   // the memory of mask.alpha
    CoverageMask mask;                        // anti-aliased coverage of the outline
    std::vector<TexturedTriangle> triangles;  // content picture onto the surface
};

// The shadow, fill and wrap under a screen.
struct UnderKey {
    quint64 surface = 0;
    double border = 0;
    QColor borderColor;
    bool shadow = false;

    bool operator==(const UnderKey&) const = default;
};

struct UnderEntry {
    std::optional<UnderKey> key;
    quint64 generation = 0;
    ReusableImage layer;
    QPoint origin;
};

struct FlatTextKey {
    quint64 surface = 0;
    ContentKey text;  // text fields and time only
    double contentZoom = 0;
    QRectF area;
    QColor veil;

    bool operator==(const FlatTextKey&) const = default;
};

// The text area of the screen's geometry, searched again only when its key changes.
struct TextAreaEntry {
    std::optional<QString> key;
    QRectF rect;
};

struct FlatTextEntry {
    std::optional<FlatTextKey> key;
    quint64 generation = 0;
    ReusableImage layer;  // over the surface's mask
};

struct ContentEntry {
    std::optional<ContentKey> key;
    quint64 generation = 0;
    QImage picture;
};

// The finished screen: which parts it was made of.
struct SpriteKey {
    quint64 under = 0, content = 0, text = 0;
    QRgb overlay = 0;

    bool operator==(const SpriteKey&) const = default;
};

struct SpriteEntry {
    std::optional<SpriteKey> key;
    ReusableImage image;
    QPoint origin;
    OpaqueRuns opaque;  // copied rather than blended
};

// The glow of the finished screen at an ambient level.
struct GlowKey {
    SpriteKey sprite;
    double ambient = 0;

    bool operator==(const GlowKey&) const = default;
};

struct GlowEntry {
    std::optional<GlowKey> key;
    GlowLayer layer;
};

struct ScreenEntries {
    SurfaceEntry surface;
    UnderEntry under;
    ContentEntry content;
    LedEntry leds;
    TextAreaEntry area;
    FlatTextEntry text;
    SpriteEntry sprite;
    GlowEntry glow;
    bool used = false;
};

struct BackgroundKey {
    qint64 picture = 0;
    QColor base;
    ContentFit fit{};
    double zoom = 0, brightness = 0, ambient = 0;
    double canvasW = 0, canvasH = 0;
    QPointF origin;
    QSize target;

    bool operator==(const BackgroundKey&) const = default;
};

struct RenderCache::Store {
    QHash<int, ScreenEntries> screens;  // by screen id
    std::optional<BackgroundKey> backgroundKey;
    QImage background;
    ForegroundEntry foreground;
    QImage frame;               // for canvases that are not images
    ReusableImage shadowAlpha;  // working memory of the shadow blur
    ReusableImage shadowScratch;
    quint64 nextGeneration = 1;  // 0 means none
};

}  // namespace pavexa
