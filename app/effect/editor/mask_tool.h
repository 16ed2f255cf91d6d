#pragma once

#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSize>

#include <optional>

#include "app/effect/scene/mask_painting.h"

namespace pavexa {

class EditorState;

// What the canvas does with the pointer while the foreground is painted: nothing special
// (selecting and dragging screens), the brush, the eraser, or the polygon.
enum class MaskMode { Off, Brush, Eraser, Polygon };

// The foreground painting tool: paints the scene's mask with the pointer instead of selecting or
// dragging screens. Each stroke and each polygon is one undo step. Points are scene coordinates;
// the mask is kept in the background photo's pixels, so a stroke lands on the same photo pixels
// at any zoom and whatever the canvas size.
class MaskTool {
  public:
    explicit MaskTool(EditorState& state) : state_(state) {}

    // The photo the mask lies on is loaded; without it every mode is off.
    bool available() const;
    MaskMode mode() const { return available() ? mode_ : MaskMode::Off; }
    bool active() const { return mode() != MaskMode::Off; }
    // Chooses a mode: a painting mode shows the mask, Off (the "选择" choice) hides it again. A
    // polygon being drawn is dropped.
    void setMode(MaskMode mode);

    // The brush: diameter in photo pixels and hardness 0..1.
    double brushSize() const { return brush_.size; }
    double hardness() const { return brush_.hardness; }
    void setBrushSize(double size);
    void setHardness(double hardness);

    // Whether the canvas shows the mask as a red veil: on while painting, unless turned off.
    bool showMask() const { return showMask_ && available(); }
    void setShowMask(bool show);

    // The pointer on the canvas (scene coordinates); true when the tool used it. A move of the
    // brush changes the scene without telling the editor: the canvas repaints the part it
    // changed, and the release tells the rest.
    bool pointerDown(QPointF p);
    void pointerMove(QPointF p);
    void pointerUp();
    // A double click closes the polygon being drawn.
    bool doubleClick(QPointF p);
    // Enter closes the polygon; Esc drops it or, without one, ends the tool. True when used.
    bool onKey(int key);

    // The corners of the polygon being drawn, scene coordinates.
    const QPolygonF& polygonDraft() const { return draft_; }
    // Takes every foreground away, one undo step.
    void clear();

    // Scene pixels per photo pixel, and the photo pixel under a scene point; none without a photo.
    std::optional<double> scenePerPhotoPixel() const;
    std::optional<QPointF> photoPoint(QPointF scenePoint) const;

  private:
    QSize photoSize() const;
    QRectF fitted() const;
    void paintTo(QPointF p);

    EditorState& state_;
    MaskMode mode_ = MaskMode::Off;
    MaskBrush brush_;
    bool showMask_ = false;
    std::optional<QPointF> lastPhotoPoint_;  // while a stroke goes on
    QPolygonF draft_;
};

}  // namespace pavexa
