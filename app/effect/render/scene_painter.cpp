/*
 * Draws the live view in two layers: the scene itself, and the editing aids on top. The scene
 * painter hands its scene, resources and time to renderScene together with a cache that persists
 * between paints, and the foreground tint reads what the last paint left in that cache. The
 * overlay painter keeps no cache and draws from the values it was built with, in scene coordinates
 * scaled to the painted size.
 */
#include "app/effect/render/scene_painter.h"

#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

#include "app/effect/render/render.h"
#include "app/effect/render/render_store.h"

namespace pavexa {

namespace {

const QColor kSelectionColour(0x5d, 0xb7, 0xff);
// The veil over the foreground while it is painted: red at a little under half strength.
constexpr QRgb kForegroundTint = qRgba(110, 0, 0, 110);
const QColor kGridColour(0x6f, 0xc5, 0xff, 170);
const QColor kHandleColour(0x4d, 0xa6, 0xff);
// In scene pixels, so handles scale with the view: at half size they are 3.5 output pixels in
// radius.
constexpr double kHandleRadius = 7;
// Grid lines drawn at most per direction; more could not be told apart and would stall a frame.
constexpr int kMaxGridLines = 256;

bool finite(QPointF p) {
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

void drawGrid(QPainter& canvas, const ScreenConfig& screen) {
    const int cols = std::min(gridCols(screen), kMaxGridLines),
              rows = std::min(gridRows(screen), kMaxGridLines);
    auto node = [&](int c, int r) { return surfacePoint(screen, double(c) / cols, double(r) / rows); };
    canvas.setPen(QPen(kGridColour, 1));
    // Runs to `rows` inclusive, as n cells have n + 1 lines. Each line is straight between nodes,
    // so a bent surface is followed only as finely as the grid.
    for (int r = 0; r <= rows; ++r) {
        QPolygonF line;
        for (int c = 0; c <= cols; ++c)
            line << node(c, r);
        canvas.drawPolyline(line);
    }
    for (int c = 0; c <= cols; ++c) {
        QPolygonF line;
        for (int r = 0; r <= rows; ++r)
            line << node(c, r);
        canvas.drawPolyline(line);
    }
}

}  // namespace

ScenePainter::ScenePainter(Scene scene, ResourceTable resources, double time)
    : scene_(std::move(scene)), resources_(std::move(resources)), time_(time) {}

void ScenePainter::paint(QPainter& painter, const QSizeF& size, QPointF origin) {
    renderScene(painter, scene_, resources_, time_, size.width(), size.height(), &cache_, origin);
}

// Call it after paint, since the foreground entry comes from this painter's own cache.
void ScenePainter::tintForeground(QImage& frame, const QRect& within) {
    pavexa::tintForeground(frame, cache_.store().foreground, kForegroundTint, within);
}

OverlayPainter::OverlayPainter(Scene scene, std::optional<int> selectedId, bool showGrid,
                               std::optional<SceneAnnotation> draft, QList<QPointF> handles)
    : scene_(std::move(scene)),
      selectedId_(selectedId),
      showGrid_(showGrid),
      draft_(std::move(draft)),
      handles_(std::move(handles)) {}

void OverlayPainter::paint(QPainter& painter, const QSizeF& size) const {
    const double scaleX = size.width() / scene_.canvasW, scaleY = size.height() / scene_.canvasH;
    // A canvas side of zero gives an infinite or undefined scale. Returning before save() keeps
    // the painter's state balanced.
    if (!(scaleX > 0 && scaleY > 0 && std::isfinite(scaleX) && std::isfinite(scaleY))) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scaleX, scaleY);
    // The id is tested before it is dereferenced, so with no selection nothing matches and the
    // search yields cend().
    const auto selected =
        std::find_if(scene_.screens.cbegin(), scene_.screens.cend(),
                     [&](const ScreenConfig& screen) { return selectedId_ && screen.id == *selectedId_; });
    if (selected != scene_.screens.cend() && isDrawable(*selected)) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(kSelectionColour, 2));
        painter.drawPath(polygon(boundary(*selected)));
        if (showGrid_) drawGrid(painter, *selected);
    }
    for (const QPointF& handle : handles_) {
        // A handle with an infinite or undefined coordinate is skipped without affecting the
        // others.
        if (!finite(handle)) continue;
        painter.setPen(Qt::NoPen);
        painter.setBrush(kHandleColour);
        painter.drawEllipse(handle, kHandleRadius, kHandleRadius);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawEllipse(handle, kHandleRadius, kHandleRadius);
    }
    if (draft_)
        drawAnnotation(painter, draft_->start, draft_->end, draft_->text, draft_->color, draft_->size);
    painter.restore();
}

}  // namespace pavexa
