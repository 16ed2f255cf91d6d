#pragma once

#include <QList>
#include <QPainter>
#include <QPointF>
#include <QSizeF>

#include <optional>

#include "app/effect/render/render_cache.h"
#include "app/effect/render/render_content.h"
#include "app/effect/scene/model.h"

namespace pavexa {

// Paints the live view of a scene at one moment: renderScene with the painted area's width and
// height. Keeps a render cache across paints so unchanged pictures, shadows and layers are
// reused. Copies of scenes and resource tables are cheap (implicitly shared), so the editor
// hands over its current ones before each paint.
class ScenePainter {
  public:
    ScenePainter() = default;
    ScenePainter(Scene scene, ResourceTable resources, double time);

    void setScene(Scene scene) { scene_ = std::move(scene); }
    void setResources(ResourceTable resources) { resources_ = std::move(resources); }
    void setTime(double time) { time_ = time; }
    const Scene& scene() const { return scene_; }
    double time() const { return time_; }

    // Paints the scene scaled to `size`; the painter's device shows it from `origin` on.
    void paint(QPainter& painter, const QSizeF& size, QPointF origin = {});
    // Veils the foreground of the last paint in red on `frame`, the image that paint drew into
    // at the same size: how the mask shows while it is painted. Only within `within` when one is
    // given.
    void tintForeground(QImage& frame, const QRect& within = {});
    // The view changes with the clock and with every edit, so it always repaints.
    bool shouldRepaint() const { return true; }

  private:
    Scene scene_;
    ResourceTable resources_;
    double time_ = 0;
    RenderCache cache_;
};

// Paints the editing aids over the live view, scaled like the scene: the selected screen's
// outline and, with the grid switch on, its control grid; the handles; the annotation being
// drawn. Never part of an export.
class OverlayPainter {
  public:
    OverlayPainter() = default;
    OverlayPainter(Scene scene, std::optional<int> selectedId, bool showGrid,
                   std::optional<SceneAnnotation> draft, QList<QPointF> handles);

    void paint(QPainter& painter, const QSizeF& size) const;
    bool shouldRepaint() const { return true; }

  private:
    Scene scene_;
    std::optional<int> selectedId_;
    bool showGrid_ = false;
    std::optional<SceneAnnotation> draft_;
    QList<QPointF> handles_;
};

}  // namespace pavexa
