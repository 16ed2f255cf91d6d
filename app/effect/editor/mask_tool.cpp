#include "app/effect/editor/mask_tool.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

#include "app/effect/editor/editor_state.h"
#include "app/effect/render/render.h"

namespace pavexa {

namespace {

// The run of edits of one brush stroke: its moves are one undo step.
const QString kStrokeRun = QStringLiteral("foregroundStroke");
// A double click arrives after the press that set its point; a point this close to the last one
// is that same point.
constexpr double kSamePointPixels = 0.5;

// The scene's mask, made anew when it was made for another photo or for none.
ForegroundMask& maskFor(Scene& scene, QSize photo) {
    if (scene.foregroundMask.size() != photo) scene.foregroundMask = ForegroundMask(photo);
    return scene.foregroundMask;
}

}  // namespace

QSize MaskTool::photoSize() const {
    return backgroundPicture(state_.scene(), state_.resources, state_.previewTime).size();
}

bool MaskTool::available() const {
    return !photoSize().isEmpty() && !state_.recording;
}

QRectF MaskTool::fitted() const {
    const Scene& scene = state_.scene();
    return fittedRect(photoSize(), scene.backgroundFit, scene.canvasW, scene.canvasH, scene.backgroundZoom);
}

std::optional<double> MaskTool::scenePerPhotoPixel() const {
    const QSize photo = photoSize();
    const QRectF area = fitted();
    if (photo.isEmpty() || area.isNull()) return std::nullopt;
    return area.width() / photo.width();
}

std::optional<QPointF> MaskTool::photoPoint(QPointF scenePoint) const {
    const QSize photo = photoSize();
    const QRectF area = fitted();
    if (photo.isEmpty() || area.isNull()) return std::nullopt;
    return QPointF((scenePoint.x() - area.left()) * photo.width() / area.width(),
                   (scenePoint.y() - area.top()) * photo.height() / area.height());
}

void MaskTool::setMode(MaskMode mode) {
    if (!available()) mode = MaskMode::Off;
    if (mode == mode_) return;
    pointerUp();
    draft_.clear();
    // The veil shows while painting and goes with the tool; the check box can change that.
    if ((mode_ == MaskMode::Off) != (mode == MaskMode::Off)) showMask_ = mode != MaskMode::Off;
    mode_ = mode;
    state_.repaint();
}

void MaskTool::setBrushSize(double size) {
    if (std::isfinite(size)) brush_.size = std::clamp(size, 1.0, 2000.0);
    state_.repaint();
}

void MaskTool::setHardness(double hardness) {
    if (std::isfinite(hardness)) brush_.hardness = std::clamp(hardness, 0.0, 1.0);
    state_.repaint();
}

void MaskTool::setShowMask(bool show) {
    showMask_ = show;
    state_.repaint();
}

bool MaskTool::pointerDown(QPointF p) {
    const MaskMode now = mode();
    if (now == MaskMode::Off) return false;
    const std::optional<QPointF> point = photoPoint(p);
    if (!point) return true;
    if (now == MaskMode::Polygon) {
        draft_ << p;
        state_.repaint();
        return true;
    }
    state_.document().startRun(kStrokeRun);
    lastPhotoPoint_ = *point;
    paintTo(*point);
    state_.repaint();
    return true;
}

void MaskTool::pointerMove(QPointF p) {
    if (!lastPhotoPoint_ || state_.document().runKey() != kStrokeRun) return;
    if (const std::optional<QPointF> point = photoPoint(p)) paintTo(*point);
}

void MaskTool::paintTo(QPointF point) {
    MaskBrush brush = brush_;
    brush.erase = mode() == MaskMode::Eraser;
    const QSize photo = photoSize();
    const QPointF from = *lastPhotoPoint_;
    state_.document().editInRun(
        kStrokeRun, [&](Scene& scene) { paintStroke(maskFor(scene, photo), from, point, brush); });
    lastPhotoPoint_ = point;
}

void MaskTool::pointerUp() {
    if (!lastPhotoPoint_) return;
    lastPhotoPoint_.reset();
    if (state_.document().runKey() == kStrokeRun) state_.document().endRun();
    // The moves told only the canvas; the rest of the editor learns of the stroke now.
    state_.repaint();
}

bool MaskTool::doubleClick(QPointF p) {
    if (mode() != MaskMode::Polygon) return false;
    if (draft_.isEmpty() || QLineF(draft_.last(), p).length() > kSamePointPixels) draft_ << p;
    onKey(Qt::Key_Return);
    return true;
}

bool MaskTool::onKey(int key) {
    if (!active()) return false;
    if (key == Qt::Key_Escape) {
        if (lastPhotoPoint_) pointerUp();
        if (!draft_.isEmpty()) {
            draft_.clear();
        } else {
            mode_ = MaskMode::Off;
            showMask_ = false;
        }
        state_.repaint();
        return true;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mode() == MaskMode::Polygon) {
        QPolygonF corners;
        for (const QPointF& p : std::as_const(draft_))
            if (const std::optional<QPointF> point = photoPoint(p)) corners << *point;
        draft_.clear();
        const QSize photo = photoSize();
        if (corners.size() >= 3)
            state_.document().edit(QStringLiteral("foregroundPolygon"),
                                   [&](Scene& scene) { fillMaskPolygon(maskFor(scene, photo), corners); });
        state_.repaint();
        return true;
    }
    return false;
}

void MaskTool::clear() {
    if (state_.scene().foregroundMask.isNull() || state_.scene().foregroundMask.isEmpty()) return;
    state_.changeScene([](Scene& scene) { scene.foregroundMask = ForegroundMask(); },
                       QStringLiteral("clearForeground"));
}

}  // namespace pavexa
