#include "app/effect/workspace/canvas.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <cmath>

#include "app/effect/editor/editor_state.h"
#include "app/effect/panels/file_drops.h"

namespace pavexa {

SceneCanvas::SceneCanvas(EditorState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("EffectSceneBox"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    setAcceptDrops(true);
    // The brush circle follows the pointer without a button held.
    setMouseTracking(true);
    connect(&state_, &EditorState::changed, this, qOverload<>(&QWidget::update));
    connect(&state_, &EditorState::timeAdvanced, this, qOverload<>(&QWidget::update));
}

void SceneCanvas::setScale(double scale) {
    scale_ = scale;
    const double w = state_.scene().canvasW * scale;
    const double h = state_.scene().canvasH * scale;
    const QSize size(std::isfinite(w) ? std::max(1, int(std::lround(w))) : 1,
                     std::isfinite(h) ? std::max(1, int(std::lround(h))) : 1);
    if (size != this->size()) setFixedSize(size);
    update();
}

void SceneCanvas::paintEvent(QPaintEvent* event) {
    // Zoomed in, the box is many times the size of the view around it: only the part that shows
    // is rendered, so the cost and the memory follow the view, not the zoom.
    // A box painted outside any window (grab, render) has no visible region: it paints what it is asked.
    const QRegion visible = visibleRegion();
    const QRect view = visible.isEmpty() ? rect() : visible.boundingRect();
    const QRect part = event->rect() & view;
    if (part.isEmpty()) return;
    const double ratio = devicePixelRatioF();
    const QSize pixels(std::max(1, int(std::lround(view.width() * ratio))),
                       std::max(1, int(std::lround(view.height() * ratio))));
    // Anything but a brush move asks for the whole box, so a smaller part means the rest of the
    // frame still stands: a stroke costs the pixels it changes, not the whole view.
    const bool onlyPart =
        part != view && frame_.size() == pixels && frameView_ == view && frameBox_ == size();
    if (frame_.size() != pixels) frame_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    frameView_ = view;
    frameBox_ = size();
    const QRect window =
        onlyPart ? QRectF(QPointF(part.topLeft() - view.topLeft()) * ratio, QSizeF(part.size()) * ratio)
                           .toAlignedRect() &
                       frame_.rect()
                 : frame_.rect();
    scenePainter_.setScene(state_.scene());
    scenePainter_.setResources(state_.resources);
    scenePainter_.setTime(state_.previewTime);
    {
        QPainter framePainter(&frame_);
        if (onlyPart) framePainter.setClipRect(window);
        scenePainter_.paint(framePainter, QSizeF(size()) * ratio, QPointF(view.topLeft()) * ratio);
    }
    if (state_.maskTool.showMask()) scenePainter_.tintForeground(frame_, window);
    QPainter painter(this);
    painter.drawImage(QRectF(view), frame_);

    QList<QPointF> handles;
    for (const Handle& handle : state_.computeHandles())
        handles.append(handle.point);
    std::optional<SceneAnnotation> draft;
    if (state_.drag) draft = state_.drag->annotation;
    const std::optional<int> highlighted =
        state_.showHandles ? std::optional<int>(state_.selectedId) : std::nullopt;
    OverlayPainter(state_.scene(), highlighted, state_.gridEdit, draft, handles)
        .paint(painter, QSizeF(size()));
    paintMaskAids(painter);
    const Qt::CursorShape shape = state_.maskTool.active() ? Qt::CrossCursor : Qt::ArrowCursor;
    if (cursor().shape() != shape) setCursor(shape);
}

void SceneCanvas::paintMaskAids(QPainter& painter) const {
    const MaskTool& tool = state_.maskTool;
    if (!tool.active()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPolygonF draft;
    for (const QPointF& p : tool.polygonDraft())
        draft << p * scale_;
    if (!draft.isEmpty()) {
        if (hover_) draft << *hover_;
        painter.setPen(QPen(QColor(0xff, 0x4d, 0x4d), 1.5));
        painter.setBrush(QColor(0xff, 0x4d, 0x4d, 50));
        painter.drawPolygon(draft);
    }
    const std::optional<double> perPixel = tool.scenePerPhotoPixel();
    if (hover_ && perPixel && tool.mode() != MaskMode::Polygon) {
        const double radius = tool.brushSize() / 2 * *perPixel * scale_;
        painter.setBrush(Qt::NoBrush);
        // Dark under light, so the circle shows on any photo.
        painter.setPen(QPen(QColor(0, 0, 0, 160), 3));
        painter.drawEllipse(*hover_, radius, radius);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawEllipse(*hover_, radius, radius);
    }
    painter.restore();
}

QRect SceneCanvas::brushMoveArea(std::optional<QPointF> from, QPointF to) const {
    const MaskTool& tool = state_.maskTool;
    const std::optional<double> perPixel = tool.scenePerPhotoPixel();
    if (!perPixel || tool.mode() == MaskMode::Polygon) return {};
    // The circle's pens, and the photo pixel around the brush that smooth scaling reaches.
    const double reach = tool.brushSize() / 2 * *perPixel * scale_ + 3 + 2 * *perPixel * scale_;
    const auto around = [reach](QPointF p) {
        return QRectF(p - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach));
    };
    const QRectF area = from ? around(*from) | around(to) : around(to);
    return area.toAlignedRect().adjusted(-1, -1, 1, 1);
}

void SceneCanvas::mousePressEvent(QMouseEvent* event) {
    // A stroke starts here: the first move's repaint must reach back to this point.
    hover_ = event->position();
    const bool painted =
        event->button() == Qt::LeftButton && state_.maskTool.pointerDown(pointOf(event->position()));
    if (!painted) state_.pointerDown(pointOf(event->position()), scale_, event->buttons());
    event->accept();
}

void SceneCanvas::mouseMoveEvent(QMouseEvent* event) {
    const std::optional<QPointF> before = hover_;
    hover_ = event->position();
    if (state_.maskTool.active()) {
        state_.maskTool.pointerMove(pointOf(event->position()));
        const QRect area = brushMoveArea(before, event->position());
        if (area.isNull())
            update();
        else
            update(area);
    } else {
        state_.pointerMove(pointOf(event->position()));
    }
    event->accept();
}

void SceneCanvas::mouseReleaseEvent(QMouseEvent* event) {
    // The press ends when no button is held any more, like a pointer that is lifted.
    if (event->buttons() == Qt::NoButton) {
        state_.maskTool.pointerUp();
        state_.pointerUp();
    }
    event->accept();
}

void SceneCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && state_.maskTool.doubleClick(pointOf(event->position())))
        event->accept();
    else
        QWidget::mouseDoubleClickEvent(event);
}

void SceneCanvas::leaveEvent(QEvent* event) {
    hover_.reset();
    update();
    QWidget::leaveEvent(event);
}

void SceneCanvas::keyPressEvent(QKeyEvent* event) {
    // Handled here because the scroll area around the box would take the arrow keys.
    if (state_.maskTool.onKey(event->key()) ||
        state_.onKey(event->key(), event->modifiers(), true, event->isAutoRepeat()))
        event->accept();
    else
        event->ignore();
}

bool SceneCanvas::event(QEvent* event) {
    // A press the window system takes away (a popup, a lost grab) ends like a release.
    if (event->type() == QEvent::UngrabMouse) {
        state_.maskTool.pointerUp();
        state_.pointerUp();
    }
    return QWidget::event(event);
}

void SceneCanvas::dragEnterEvent(QDragEnterEvent* event) {
    const QString path = droppedFile(event->mimeData());
    if (!path.isEmpty() && droppedFileKind(path) != DroppedFile::Scene) event->acceptProposedAction();
}

void SceneCanvas::dragMoveEvent(QDragMoveEvent* event) {
    event->acceptProposedAction();
}

void SceneCanvas::dropEvent(QDropEvent* event) {
    dropOnCanvas(state_, droppedFile(event->mimeData()), pointOf(event->position()));
    event->acceptProposedAction();
}

}  // namespace pavexa
