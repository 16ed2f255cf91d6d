#pragma once

#include <QImage>
#include <QWidget>

#include <optional>

#include "app/effect/render/scene_painter.h"

namespace pavexa {

class EditorState;

// The scene canvas: the live scene painted by ScenePainter at the view scale with the editing aids
// of OverlayPainter above it. Presses, moves and releases of the pointer and the keys it sees go
// to the editor state, in scene coordinates. Files dropped on it go to dropOnCanvas, except
// scene files, which it leaves to the window. While the foreground tool is active, the pointer
// paints the mask instead of selecting or dragging screens.
class SceneCanvas : public QWidget {
    Q_OBJECT
  public:
    explicit SceneCanvas(EditorState& state, QWidget* parent = nullptr);

    // Screen pixels per scene unit.
    double scale() const { return scale_; }
    // Sizes the box to the scene's canvas at `scale`.
    void setScale(double scale);
    // Scene coordinates of a position in the box.
    QPointF pointOf(QPointF position) const { return position / scale_; }
    // The device pixels of the part rendered at the last paint.
    QSize renderedPixels() const { return frame_.size(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    // The foreground tool's aids over the scene: the polygon being drawn and the brush's circle
    // at its real size under the pointer.
    void paintMaskAids(QPainter& painter) const;
    // The box pixels a brush move changes: the circle where it was and where it is, and the
    // stroke between them, which lies inside the box around both circles. Null for the polygon,
    // whose outline follows the pointer across the box.
    QRect brushMoveArea(std::optional<QPointF> from, QPointF to) const;

    EditorState& state_;
    std::optional<QPointF> hover_;  // the pointer over the box, box coordinates
    double scale_ = 0.5;
    ScenePainter scenePainter_;
    // The scene is rendered into this image at device pixels: the renderer's fast path writes
    // straight into an untransformed image, which a widget's own paint device is not.
    QImage frame_;
    // The view frame_ holds (box pixels), and the box's size then. While both stay, a paint of
    // a smaller part renders only that part into frame_: the rest still shows the same scene.
    QRect frameView_;
    QSize frameBox_;
};

}  // namespace pavexa
