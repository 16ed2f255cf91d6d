#pragma once

#include <QImage>
#include <QScrollArea>
#include <QWidget>

#include "app/effect/render/scene_painter.h"

namespace pavexa {

class CanvasPan;
class EditorState;

// The scene box: the live scene painted by ScenePainter at the view scale with the editing aids
// of OverlayPainter above it. Presses, moves and releases of the pointer and the keys it sees go
// to the editor state, in scene coordinates. Files dropped on it go to dropOnCanvas, except
// scene files, which it leaves to the window.
class SceneBox : public QWidget {
    Q_OBJECT
  public:
    explicit SceneBox(EditorState& state, QWidget* parent = nullptr);

    // Screen pixels per scene unit.
    double scale() const { return scale_; }
    // Sizes the box to the scene's canvas at `scale`.
    void setScale(double scale);
    // Scene coordinates of a position in the box.
    QPointF pointOf(QPointF position) const { return position / scale_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    EditorState& state_;
    double scale_ = 0.5;
    ScenePainter scenePainter_;
    // The scene is rendered into this image at device pixels: the renderer's fast path writes
    // straight into an untransformed image, which a widget's own paint device is not.
    QImage frame_;
};

// The canvas area below the header bar: the scene box centred with a drop shadow inside a
// scroll area, scaled by the view-scale rule and re-laid-out whenever the state or the window
// changes. Ctrl+wheel steps the zoom about the pointer; the plain wheel scrolls, and so does a
// drag with the middle button or with Space held (CanvasPan).
class CanvasArea : public QScrollArea {
    Q_OBJECT
  public:
    explicit CanvasArea(EditorState& state, QWidget* parent = nullptr);

    SceneBox* box() const { return box_; }
    // Applies the view scale for the current zoom, canvas size and window size.
    void relayout();
    // Steps the zoom one choice larger (`direction` > 0) or smaller, keeping the scene point at
    // `position` (viewport coordinates) under it as far as the scroll range allows.
    void zoomAt(QPointF position, int direction);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    EditorState& state_;
    SceneBox* box_ = nullptr;
    CanvasPan* pan_ = nullptr;
    int wheelRest_ = 0;  // wheel turn not yet used by a zoom step, in eighths of a degree
};

}  // namespace pavexa
