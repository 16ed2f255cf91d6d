#pragma once

#include <QScrollArea>

#include "app/widgets/zoom_steps.h"

namespace pavexa {

class EditorState;
class SceneCanvas;
class ZoomChoice;

// The canvas area below the header bar: the scene box centred with a drop shadow inside a
// scroll area, scaled by the view-scale rule and re-laid-out whenever the state or the window
// changes. Ctrl+wheel steps the zoom about the pointer; the plain wheel scrolls, and so does a
// drag with the middle button or with Space held (HandPan).
class CanvasArea : public QScrollArea {
    Q_OBJECT
  public:
    CanvasArea(EditorState& state, ZoomChoice& zoom, QWidget* parent = nullptr);

    SceneCanvas* box() const { return box_; }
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
    ZoomChoice& zoom_;
    SceneCanvas* box_ = nullptr;
    WheelZoom wheelZoom_;
};

}  // namespace pavexa
