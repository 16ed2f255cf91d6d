#include "app/effect/workspace/canvas_area.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

#include "app/effect/editor/editor_state.h"
#include "app/effect/workspace/canvas.h"
#include "app/effect/workspace/view_scale.h"
#include "app/effect/workspace/zoom_choice.h"
#include "app/widgets/hand_pan.h"

namespace pavexa {

namespace {

const QColor kAreaColour(0x0B, 0x10, 0x1A);
constexpr int kStageMargin = 24;
constexpr int kShadowSpread = 18;

// The stage behind the scene box: it keeps the box centred and paints the box's drop shadow as
// a few widening translucent rounded rectangles, which costs nothing next to the scene itself.
class Stage : public QWidget {
  public:
    explicit Stage(QWidget* box) : box_(box) {
        auto* layout = new QGridLayout(this);
        layout->setContentsMargins(kStageMargin, kStageMargin, kStageMargin, kStageMargin);
        layout->addWidget(box, 0, 0, Qt::AlignCenter);
        box->installEventFilter(this);
    }

  protected:
    // The shadow reaches beyond the box, where a moved or resized box repaints nothing by
    // itself: without this the old shadow stays behind.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == box_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) update();
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), kAreaColour);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF box = QRectF(box_->geometry()).translated(0, 6);
        for (int i = kShadowSpread; i > 0; i -= 3) {
            painter.setBrush(QColor(0, 0, 0, 14));
            painter.drawRoundedRect(box.adjusted(-i, -i, i, i), i, i);
        }
    }

  private:
    QWidget* box_;
};

}  // namespace

CanvasArea::CanvasArea(EditorState& state, ZoomChoice& zoom, QWidget* parent)
    : QScrollArea(parent), state_(state), zoom_(zoom) {
    setObjectName(QStringLiteral("EffectCanvasArea"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    box_ = new SceneCanvas(state_);
    auto* stage = new Stage(box_);
    stage->setObjectName(QStringLiteral("EffectCanvasStage"));
    setWidget(stage);
    QPalette background = palette();
    background.setColor(QPalette::Window, kAreaColour);
    setPalette(background);
    new HandPan(viewport(), horizontalScrollBar(), verticalScrollBar());
    connect(&state_, &EditorState::changed, this, &CanvasArea::relayout);
    connect(&zoom_, &ZoomChoice::changed, this, &CanvasArea::relayout);
    relayout();
}

void CanvasArea::relayout() {
    const QWidget* top = window();
    box_->setScale(
        viewScale(zoom_.value(), QSizeF(top->size()), state_.scene().canvasW, state_.scene().canvasH));
}

void CanvasArea::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    relayout();
}

void CanvasArea::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    // "fit" follows the window, which may change size while another workspace is shown and
    // without this area changing its own; the window is known only once the area is shown in it.
    window()->installEventFilter(this);
    relayout();
}

bool CanvasArea::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window() && event->type() == QEvent::Resize) relayout();
    return QScrollArea::eventFilter(watched, event);
}

void CanvasArea::wheelEvent(QWheelEvent* event) {
    const std::optional<int> step = wheelZoom_.step(*event);
    if (!step) {
        QScrollArea::wheelEvent(event);
        return;
    }
    event->accept();
    if (*step != 0) zoomAt(event->position(), *step);
}

void CanvasArea::zoomAt(QPointF position, int direction) {
    const QString next = zoomStep(zoom_.value(), direction, QSizeF(window()->size()), state_.scene().canvasW,
                                  state_.scene().canvasH);
    if (next == zoom_.value()) return;
    const QPointF anchor = box_->pointOf(box_->mapFrom(viewport(), position));
    zoom_.set(next);
    // The scroll range must fit the new size now, not once the posted layout requests are handled.
    widget()->layout()->activate();
    QCoreApplication::sendPostedEvents(viewport(), QEvent::LayoutRequest);
    const QPointF shift = box_->mapTo(viewport(), anchor * box_->scale()) - position;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + int(std::lround(shift.x())));
    verticalScrollBar()->setValue(verticalScrollBar()->value() + int(std::lround(shift.y())));
}

}  // namespace pavexa
