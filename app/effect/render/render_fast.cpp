#include "app/effect/render/render_fast.h"

#include <QPen>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/effect/render/render.h"
#include "app/effect/render/render_blend.h"
#include "app/effect/render/render_mesh.h"
#include "app/effect/render/render_night.h"
#include "app/effect/render/render_shadow.h"
#include "app/effect/render/render_store.h"
#include "app/effect/scene/text_area.h"
#include "app/effect/scene/text_layout.h"

namespace pavexa {

namespace {

// One frame's drawing: the target, its painter (mapping scene pixels to the target), the scale,
// and the output pixel of the whole scaled scene that lands on the target's top-left.
struct Frame {
    const Scene* scene;
    QPainter& painter;
    QImage& target;
    double scaleX, scaleY;
    QPointF origin;
    double t;
    RenderCache::Store& store;
    // The target pixels this frame draws, and the same pixels as an image of their own that
    // shares the target's memory: the pixels outside keep what they hold.
    QRect window;
    QImage& part;
    // The target pixels where something lies over the background: only there can the
    // foreground change anything.
    QRegion overBackground;
    bool opaqueBackground = false;

    QPoint toPart(QPoint target) const { return target - window.topLeft(); }

    QTransform toOutput() const { return QTransform(scaleX, 0, 0, scaleY, -origin.x(), -origin.y()); }
};

bool scrolls(const ScreenConfig& screen) {
    return screen.scroll != TextScroll::Fixed && screen.textSpeed > 0;
}

// The text fields of a key, filled only for screens that show text.
void fillTextKey(ContentKey& key, const ScreenConfig& screen, double t) {
    key.text = screen.text;
    key.textColor = screen.textColor;
    key.fontSizePercent = screen.fontSizePercent;
    key.textAlign = screen.textAlign;
    key.verticalAlign = screen.verticalAlign;
    key.scroll = screen.scroll;
    key.textAngle = screen.textAngle;
    key.textSpeed = screen.textSpeed;
    key.zoom = screen.contentZoom;
    if (scrolls(screen)) key.time = t;
}

ContentKey contentKey(const ScreenConfig& screen, const ResourceTable& resources, double t) {
    ContentKey key;
    key.picture = pictureSize(screen);
    key.background = screen.backgroundColor;
    key.content = screen.content;
    if (showsMedia(screen)) {
        if (const MediaResource* resource = screenResource(screen, resources)) {
            key.mediaFound = true;
            key.frame = frameAt(*resource, t).cacheKey();
            key.fit = screen.fit;
            key.zoom = screen.contentZoom;
            key.opacity = screen.opacity;
        } else {
            key.placeholder = placeholderText(screen, resources);
        }
    } else if (screen.content == ContentKind::Text && screen.followShape) {
        fillTextKey(key, screen, t);
    }
    return key;
}

GeometryKey geometryKey(const ScreenConfig& screen, const Frame& frame) {
    return {screen.x,           screen.y,     screen.sw,    screen.sh,    screen.rotation,
            screen.shape,       screen.bend,  screen.cols,  screen.rows,  screen.corners,
            screen.gridOffsets, frame.scaleX, frame.scaleY, frame.origin, frame.target.size()};
}

// The quad p0..p3 with every edge moved `distance` outwards; a corner whose edges are nearly
// parallel stays where it is.
std::array<QPointF, 4> grownQuad(const std::array<QPointF, 4>& p, double distance) {
    double area = 0;
    for (int i = 0; i < 4; ++i)
        area += p[i].x() * p[(i + 1) % 4].y() - p[(i + 1) % 4].x() * p[i].y();
    const double outward = area > 0 ? 1 : -1;  // y grows downwards: positive area is clockwise on screen
    struct Line {
        QPointF point, direction;
    };
    std::array<Line, 4> lines;
    for (int i = 0; i < 4; ++i) {
        const QPointF d = p[(i + 1) % 4] - p[i];
        const double length = std::hypot(d.x(), d.y());
        const QPointF normal = length > 0 ? QPointF(d.y(), -d.x()) * (outward / length) : QPointF();
        lines[i] = {p[i] + normal * distance, d};
    }
    std::array<QPointF, 4> grown = p;
    for (int i = 0; i < 4; ++i) {
        const Line& a = lines[(i + 3) % 4];
        const Line& b = lines[i];
        const double den = a.direction.x() * b.direction.y() - a.direction.y() * b.direction.x();
        if (std::abs(den) < 1e-9 * (1 + std::hypot(a.direction.x(), a.direction.y()) *
                                            std::hypot(b.direction.x(), b.direction.y())))
            continue;
        const QPointF delta = b.point - a.point;
        const double along = (delta.x() * b.direction.y() - delta.y() * b.direction.x()) / den;
        grown[i] = a.point + a.direction * along;
    }
    return grown;
}

// The triangles that carry the content picture onto the surface, in output pixels.
std::vector<TexturedTriangle> surfaceTriangles(const ScreenConfig& screen, const QTransform& toOutput) {
    const QSize picture = pictureSize(screen);
    std::vector<TexturedTriangle> triangles;
    if (drawsDirectly(screen)) {
        // The box in two triangles, grown by a pixel so that the outline's anti-aliased fringe has
        // content under it; the outline's coverage cuts it back.
        const std::array<QPointF, 4> source{QPointF(0, 0), QPointF(picture.width(), 0),
                                            QPointF(picture.width(), picture.height()),
                                            QPointF(0, picture.height())};
        const std::array<QPointF, 4> box{
            toOutput.map(surfacePoint(screen, 0, 0)), toOutput.map(surfacePoint(screen, 1, 0)),
            toOutput.map(surfacePoint(screen, 1, 1)), toOutput.map(surfacePoint(screen, 0, 1))};
        const std::array<QPointF, 4> region = grownQuad(box, 1.0);
        triangles.push_back(
            {{source[0], source[1], source[2]}, {box[0], box[1], box[2]}, {region[0], region[1], region[2]}});
        triangles.push_back(
            {{source[0], source[2], source[3]}, {box[0], box[2], box[3]}, {region[0], region[2], region[3]}});
        return triangles;
    }
    // The output transform only scales, and the mesh must be fine enough along the larger scale.
    const QList<MeshTriangle> mesh =
        meshTriangles(screen, picture, std::max(std::abs(toOutput.m11()), std::abs(toOutput.m22())));
    triangles.reserve(size_t(mesh.size()));
    for (const MeshTriangle& cell : mesh) {
        // The seam overlap is measured in scene pixels, as the painter path clips it.
        const Triangle region = enlarged(cell.target, kSeamOverlap);
        TexturedTriangle mapped;
        mapped.source = cell.source;
        for (int i = 0; i < 3; ++i) {
            mapped.target[size_t(i)] = toOutput.map(cell.target[size_t(i)]);
            mapped.region[size_t(i)] = toOutput.map(region[size_t(i)]);
        }
        triangles.push_back(mapped);
    }
    return triangles;
}

SurfaceEntry& surfaceOf(ScreenEntries& entries, const ScreenConfig& screen, Frame& frame) {
    SurfaceEntry& surface = entries.surface;
    const GeometryKey key = geometryKey(screen, frame);
    if (surface.key == key) return surface;
    surface.key = key;
    surface.generation = frame.store.nextGeneration++;
    surface.outline = polygon(boundary(screen));
    const QPainterPath outputPath = frame.toOutput().map(surface.outline);
    const QRect area = outputPath.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1) & frame.target.rect();
    surface.mask = CoverageMask();  // lets go of the old coverage before its memory is drawn again
    QImage& alpha = surface.coverage.reshape(area.size().expandedTo(QSize(1, 1)), QImage::Format_Alpha8);
    alpha.fill(0);
    if (!area.isEmpty()) {
        QPainter painter(&alpha);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-area.topLeft());
        painter.fillPath(outputPath, Qt::black);
    }
    surface.mask = CoverageMask::fromAlpha(alpha, area.topLeft());
    surface.triangles = surfaceTriangles(screen, frame.toOutput());
    return surface;
}

UnderEntry& underOf(ScreenEntries& entries, const ScreenConfig& screen, const SurfaceEntry& surface,
                    Frame& frame) {
    UnderEntry& under = entries.under;
    const UnderKey key{surface.generation, screen.border, screen.borderColor, screen.shadow};
    if (under.key == key) return under;
    under.key = key;
    under.generation = frame.store.nextGeneration++;
    const QTransform toOutput = frame.toOutput();
    const QPainterPath outputPath = toOutput.map(surface.outline);
    const double wrap = screen.border > 0 ? screen.border * std::max(frame.scaleX, frame.scaleY) : 0;
    QRect area =
        outputPath.boundingRect().adjusted(-wrap, -wrap, wrap, wrap).toAlignedRect().adjusted(-2, -2, 2, 2);
    PlacedImage shadow;
    if (screen.shadow) {
        shadow = shadowCoverage(toOutput.map(surface.outline.translated(0, kShadowDrop)),
                                kShadowSigma * frame.scaleX, kShadowSigma * frame.scaleY, frame.target.rect(),
                                frame.store.shadowAlpha, frame.store.shadowScratch);
        if (!shadow.image.isNull()) area |= QRect(shadow.origin, shadow.image.size());
    }
    area &= frame.target.rect();
    under.origin = area.topLeft();
    QImage& layer =
        under.layer.reshape(area.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    if (!shadow.image.isNull()) writeShadow(layer, area.topLeft(), shadow);
    {
        QPainter painter(&layer);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.translate(-area.topLeft());
        painter.setWorldTransform(frame.toOutput(), true);
        drawScreenWrap(painter, surface.outline, screen, *frame.scene);
    }
    return under;
}

const ContentEntry& pictureOf(ScreenEntries& entries, const ScreenConfig& screen,
                              const ResourceTable& resources, Frame& frame) {
    ContentEntry& content = entries.content;
    const ContentKey key = contentKey(screen, resources, frame.t);
    if (content.key != key) {
        content.key = key;
        content.generation = frame.store.nextGeneration++;
        recordContentPicture(content.picture, screen, resources, frame.t);
    }
    return content;
}

// The flat text of a screen veiled by its brightness. Drawing the text in the veiled colour over
// veiled content gives exactly the veil over text over content, since both are linear.
QColor veiledColour(const QColor& colour, const QColor& veil) {
    const double a = veil.alphaF(), c = colour.alphaF();
    if (a <= 0) return colour;
    auto channel = [&](double text, double veilChannel) {
        return c > 0 ? ((1 - a) * text * c + c * a * veilChannel) / c : 0.0;
    };
    return QColor::fromRgbF(float(channel(colour.redF(), veil.redF())),
                            float(channel(colour.greenF(), veil.greenF())),
                            float(channel(colour.blueF(), veil.blueF())), float(c));
}

const QRectF& textAreaOf(TextAreaEntry& area, const ScreenConfig& screen) {
    QString key = jsonKey(screen);
    if (area.key != key) {
        area.rect = textArea(screen);
        area.key = std::move(key);
    }
    return area.rect;
}

const FlatTextEntry& flatTextOf(ScreenEntries& entries, const ScreenConfig& screen,
                                const SurfaceEntry& surface, Frame& frame) {
    FlatTextEntry& text = entries.text;
    FlatTextKey key;
    key.surface = surface.generation;
    fillTextKey(key.text, screen, frame.t);
    key.contentZoom = screen.contentZoom;
    key.area = textAreaOf(entries.area, screen);
    key.veil = brightnessVeil(screen.brightness);
    if (text.key == key) return text;
    text.key = key;
    text.generation = frame.store.nextGeneration++;
    QImage& layer = text.layer.reshape(surface.mask.alpha.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    ScreenConfig veiled = screen.copy();
    veiled.textColor = veiledColour(screen.textColor, key.veil);
    QPainter painter(&layer);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.translate(-surface.mask.origin);
    painter.setWorldTransform(frame.toOutput(), true);
    drawFlatText(painter, veiled, key.area, frame.t);
    return text;
}

// The whole screen as one premultiplied image over its under-layer's area: shadow and wrap,
// the content mapped onto the surface under the brightness veil, the flat text. Laying it over
// the target equals drawing the parts one after the other, and a screen whose parts are
// unchanged costs one blend.
const SpriteEntry& spriteOf(ScreenEntries& entries, const ScreenConfig& screen,
                            const ResourceTable& resources, Frame& frame) {
    const SurfaceEntry& surface = surfaceOf(entries, screen, frame);
    const UnderEntry& under = underOf(entries, screen, surface, frame);
    const ContentEntry& content = pictureOf(entries, screen, resources, frame);
    const LedEntry* leds = drawsLedLook(screen)
                               ? &ledLookOf(entries.leds, screen, content.picture, content.generation,
                                            frame.toOutput(), frame.store.nextGeneration)
                               : nullptr;
    const QImage& texture = leds ? leds->texture : content.picture;
    const FlatTextEntry* text = hasFlatText(screen) ? &flatTextOf(entries, screen, surface, frame) : nullptr;
    const QColor veil = brightnessVeil(screen.brightness);
    const QRgb overlay = veil.alpha() > 0 ? qPremultiply(veil.rgba()) : 0;

    SpriteEntry& sprite = entries.sprite;
    const SpriteKey key{under.generation, leds ? leds->generation : content.generation,
                        text ? text->generation : 0, overlay};
    if (sprite.key == key) return sprite;
    sprite.key = key;
    sprite.origin = under.origin;
    QImage& image = sprite.image.reshape(under.layer.image().size(), QImage::Format_ARGB32_Premultiplied);
    copyLayer(image, under.layer.image(), QPoint(0, 0));
    const QPoint shift = -under.origin;
    CoverageMask mask = surface.mask;
    mask.origin += shift;
    for (auto& run : mask.fullRuns)
        run = {run.first + shift.x(), run.second + shift.x()};
    TriangleStyle style;
    style.mask = &mask;
    style.overlay = overlay;
    // The mesh was made for the content picture; the LED texture spans the same content.
    const QTransform toTexture = QTransform::fromScale(double(texture.width()) / content.picture.width(),
                                                       double(texture.height()) / content.picture.height());
    for (TexturedTriangle triangle : surface.triangles) {
        for (int i = 0; i < 3; ++i) {
            if (leds) triangle.source[size_t(i)] = toTexture.map(triangle.source[size_t(i)]);
            triangle.target[size_t(i)] += shift;
            triangle.region[size_t(i)] += shift;
        }
        drawTexturedTriangle(image, texture, triangle, style);
    }
    if (text) blendLayerMasked(image, text->layer.image(), mask.origin, mask);
    sprite.opaque = opaqueRuns(image);
    return sprite;
}

// The light a lit screen casts around itself at night, remade only when the finished screen or
// the ambient level changed.
void addGlow(ScreenEntries& entries, const ScreenConfig& screen, const ResourceTable& resources,
             Frame& frame) {
    GlowEntry& glow = entries.glow;
    const double strength = glowStrength(frame.scene->ambient);
    if (!(strength > 0) || !givesLight(screen, resources)) {
        if (glow.key) glow = GlowEntry();
        return;
    }
    const GlowKey key{*entries.sprite.key, frame.scene->ambient};
    if (glow.key != key) {
        glow.key = key;
        const LitScreen lit{entries.sprite.image.image(), entries.sprite.origin, entries.surface.mask,
                            frame.toOutput().map(entries.surface.outline).boundingRect()};
        makeGlow(glow.layer, lit, strength, frame.target.rect());
    }
    addLight(frame.target, glow.layer, entries.surface.mask, frame.window);
    frame.overBackground |= glow.layer.area;
}

void drawScreen(const ScreenConfig& screen, const ResourceTable& resources, Frame& frame) {
    ScreenEntries& entries = frame.store.screens[screen.id];
    entries.used = true;
    const SpriteEntry& sprite = spriteOf(entries, screen, resources, frame);
    blendLayer(frame.part, sprite.image.image(), frame.toPart(sprite.origin), &sprite.opaque);
    frame.overBackground |= QRect(sprite.origin, sprite.image.image().size());
    addGlow(entries, screen, resources, frame);
}

// Draws the background and returns the picture it shows (null for none).
QImage drawBackground(const Scene& scene, const ResourceTable& resources, Frame& frame) {
    const QImage picture = backgroundPicture(scene, resources, frame.t);
    if (picture.isNull()) {
        frame.painter.fillRect(QRectF(0, 0, scene.canvasW, scene.canvasH), scene.baseColor);
        return picture;
    }
    RenderCache::Store& store = frame.store;
    const BackgroundKey key{picture.cacheKey(),
                            scene.baseColor,
                            scene.backgroundFit,
                            scene.backgroundZoom,
                            scene.backgroundBrightness,
                            scene.ambient,
                            scene.canvasW,
                            scene.canvasH,
                            frame.origin,
                            frame.target.size()};
    if (store.backgroundKey != key) {
        store.backgroundKey = key;
        store.background = QImage(frame.target.size(), QImage::Format_ARGB32_Premultiplied);
        store.background.fill(Qt::transparent);
        QPainter painter(&store.background);
        painter.setRenderHints(frame.painter.renderHints());
        painter.setWorldTransform(frame.toOutput());
        drawSceneBackground(painter, scene, picture);
    }
    // An opaque base colour over whole output pixels covers everything beneath.
    const QRectF covered = frame.toOutput().mapRect(QRectF(0, 0, scene.canvasW, scene.canvasH));
    const bool opaque = scene.baseColor.alpha() == 255 && covered.contains(QRectF(frame.target.rect()));
    frame.opaqueBackground = opaque;
    if (opaque) {
        copyLayer(frame.part, store.background, frame.toPart(QPoint(0, 0)));
    } else {
        // What lay on the target before shows through, so no pixel is the background alone.
        blendLayer(frame.part, store.background, frame.toPart(QPoint(0, 0)));
        frame.overBackground = frame.window;
    }
    return picture;
}

// The background drawn once more over the screens where the mask covers it: at night it is as
// dark as the rest of the photo, and the glows added before lie behind it.
void drawForegroundOf(const Scene& scene, const QImage& picture, Frame& frame) {
    ForegroundEntry& entry = frame.store.foreground;
    if (!hasForeground(scene, picture)) {
        if (entry.key) entry = ForegroundEntry();
        return;
    }
    updateForeground(entry, scene, picture.size(), QSizeF(frame.scaleX, frame.scaleY), frame.origin,
                     frame.target.size());
    drawForeground(frame.target, frame.store.background, entry, frame.overBackground & frame.window,
                   frame.opaqueBackground);
}

}  // namespace

void renderSceneInto(QPainter& painter, QImage& target, const Scene& scene, const ResourceTable& resources,
                     double t, QSizeF size, RenderCache::Store& store, QPointF origin, QRect window) {
    window = window.isNull() ? target.rect() : window & target.rect();
    // A copy of the target would detach it from the painter at the first write: the window is a
    // second image over the same memory instead.
    QImage cut;
    if (window != target.rect() && !window.isEmpty())
        cut = QImage(target.scanLine(window.top()) + size_t(window.left()) * 4, window.width(),
                     window.height(), target.bytesPerLine(), target.format());
    QImage& part = window == target.rect() ? target : cut;
    Frame frame{&scene,
                painter,
                target,
                size.width() / scene.canvasW,
                size.height() / scene.canvasH,
                origin,
                t,
                store,
                window,
                part,
                {},
                false};
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                           QPainter::TextAntialiasing);
    painter.setWorldTransform(frame.toOutput(), true);
    const QImage picture = drawBackground(scene, resources, frame);
    for (ScreenEntries& entries : store.screens)
        entries.used = false;
    for (const ScreenConfig& screen : scene.screens)
        if (isDrawable(screen)) drawScreen(screen, resources, frame);
    drawForegroundOf(scene, picture, frame);
    // Dimensions are the editor's marks, not part of the site: above every screen and the foreground.
    for (const ScreenConfig& screen : scene.screens)
        if (isDrawable(screen) && screen.showDimensions) drawScreenDimensions(painter, screen);
    for (const SceneAnnotation& annotation : scene.annotations)
        drawAnnotation(painter, annotation.start, annotation.end, annotation.text, annotation.color,
                       annotation.size);
    painter.restore();
    store.screens.removeIf([](const auto& entry) { return !entry.value().used; });
}

}  // namespace pavexa
