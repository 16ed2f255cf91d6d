#include "app/effect/workspace/canvas.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "app/effect/editor/editor_state.h"
#include "app/effect/panels/file_drops.h"

namespace pavexa {

SceneCanvas::SceneCanvas(EditorState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("EffectSceneBox"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    setAcceptDrops(true);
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
    const QRect part = event->rect() & (visible.isEmpty() ? rect() : visible.boundingRect());
    if (part.isEmpty()) return;
    const double ratio = devicePixelRatioF();
    const QSize pixels(std::max(1, int(std::lround(part.width() * ratio))),
                       std::max(1, int(std::lround(part.height() * ratio))));
    if (frame_.size() != pixels) frame_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    scenePainter_.setScene(state_.scene());
    scenePainter_.setResources(state_.resources);
    scenePainter_.setTime(state_.previewTime);
    {
        QPainter framePainter(&frame_);
        scenePainter_.paint(framePainter, QSizeF(size()) * ratio, QPointF(part.topLeft()) * ratio);
    }
    QPainter painter(this);
    painter.drawImage(QRectF(part), frame_);

    QList<QPointF> handles;
    for (const Handle& handle : state_.computeHandles())
        handles.append(handle.point);
    std::optional<SceneAnnotation> draft;
    if (state_.drag) draft = state_.drag->annotation;
    const std::optional<int> highlighted =
        state_.showHandles ? std::optional<int>(state_.selectedId) : std::nullopt;
    OverlayPainter(state_.scene(), highlighted, state_.gridEdit, draft, handles)
        .paint(painter, QSizeF(size()));
}

void SceneCanvas::mousePressEvent(QMouseEvent* event) {
    state_.pointerDown(pointOf(event->position()), scale_, event->buttons());
    event->accept();
}

void SceneCanvas::mouseMoveEvent(QMouseEvent* event) {
    state_.pointerMove(pointOf(event->position()));
    event->accept();
}

void SceneCanvas::mouseReleaseEvent(QMouseEvent* event) {
    // The press ends when no button is held any more, like a pointer that is lifted.
    if (event->buttons() == Qt::NoButton) state_.pointerUp();
    event->accept();
}

void SceneCanvas::keyPressEvent(QKeyEvent* event) {
    // Handled here because the scroll area around the box would take the arrow keys.
    if (state_.onKey(event->key(), event->modifiers(), true, event->isAutoRepeat()))
        event->accept();
    else
        event->ignore();
}

bool SceneCanvas::event(QEvent* event) {
    // A press the window system takes away (a popup, a lost grab) ends like a release.
    if (event->type() == QEvent::UngrabMouse) state_.pointerUp();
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
