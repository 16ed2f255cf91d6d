/*
 * Shows a document in a scrollable box, drawn from a cached picture. Geometry starts at scale():
 * boxSize(), documentBox() and boxPixels() derive from it, and updateBars() turns the overflow
 * into scroll ranges, so it runs after a change of zoom, area size or document. Each paint
 * compares the cached picture with what is in view; a miss either paints at once or starts a
 * worker, whose result returns through pictureReady() and causes another paint. A zoom by wheel is
 * only asked for by signal and takes effect in setZoom().
 */
#include "app/drawing/workspace/preview_area.h"
#include "app/core/async.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/widgets/hand_pan.h"

namespace pavexa {

namespace {

const QColor kAreaFill(0x09, 0x0E, 0x17);
const QColor kAreaBorder(0x26, 0x30, 0x44);
const QColor kErrorText(0xF0, 0x67, 0x5A);
const QColor kWaitingText(0x5E, 0x6A, 0x80);
constexpr int kBarThickness = 8;
// Room left around a drawing that fits.
constexpr double kFitMargin = 8;
// Up to about the fitting size of a wide window, a new document is painted at once.
constexpr qint64 kPaintAtOncePixels = 2'000'000;
// Up to this many pixels a picture holds the whole drawing; a larger one holds the part in view
// with a view's worth around it, so that the memory follows the view, not the zoom.
constexpr qint64 kWholePicturePixels = 16'000'000;

// The part `region` of the document painted on white at `pixels`; safe on any thread.
QImage paintedDocument(const DrawDoc& doc, const QSize& pixels, const QRect& region) {
    // At least one pixel each way, since QPainter cannot paint on a null image.
    QImage image(region.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Moves the region's corner to the image's origin. The painter below still gets the size of
    // the whole box, so every region is painted at the same scale.
    painter.translate(-region.topLeft());
    DocPainter(doc).paint(painter, QSizeF(pixels));
    return image;
}

}  // namespace

PreviewArea::PreviewArea(QWidget* parent)
    : QWidget(parent),
      vertical_(new QScrollBar(Qt::Vertical, this)),
      horizontal_(new QScrollBar(Qt::Horizontal, this)) {
    setObjectName(QStringLiteral("previewArea"));
    setFixedHeight(kHeight);
    setMinimumWidth(200);
    // Qt no longer clears the background, so paintEvent() has to fill the whole area first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (QScrollBar* bar : {vertical_, horizontal_}) {
        bar->hide();
        connect(bar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    }
    new HandPan(this, horizontal_, vertical_);
}

// The same document again keeps the scroll position; another one, or none, starts from the top and
// centre. The signal goes out only if the shown percentage really changed.
void PreviewArea::setDoc(const std::optional<DrawDoc>& doc) {
    const bool same = doc && doc_ && doc->isSameDocument(*doc_);
    doc_ = doc;
    if (!same) updateBars(true);
    update();
    if (shownPercent() != lastShownPercent_) {
        lastShownPercent_ = shownPercent();
        emit shownPercentChanged();
    }
}

void PreviewArea::setError(const QString& error) {
    if (error == error_) return;
    error_ = error;
    update();
}

void PreviewArea::setZoom(int percent) {
    // Taken out before the early return, so that an anchor serves one call at most, even when the
    // zoom stays as it was.
    const std::optional<QPointF> anchor = std::exchange(zoomAnchor_, std::nullopt);
    if (percent == zoom_) return;
    // The drawing's point under the pointer, in document units.
    std::optional<QPointF> held;
    // Must be worked out before zoom_ changes, as documentBox() and scale() still describe the old
    // zoom here.
    if (anchor && doc_) held = (*anchor - documentBox().topLeft()) / scale();
    zoom_ = percent;
    updateBars(!held);
    if (held) {
        // Solves for the scroll value that puts the held point back under the pointer. With the
        // pointer at x 300 and the box's left at -200 at 100%, the held point is 500; at 200% the
        // value becomes 500 * 2 - 300 = 700. The ranges were set just before, and the bars clamp
        // to them.
        horizontal_->setValue(int(std::lround(held->x() * scale() - anchor->x())));
        vertical_->setValue(int(std::lround(held->y() * scale() - anchor->y())));
    }
    // Recorded without a signal: the caller of setZoom() has to read shownPercent() itself.
    lastShownPercent_ = shownPercent();
    update();
}

double PreviewArea::scale() const {
    if (!doc_ || !(doc_->width() > 0) || !(doc_->height() > 0)) return 1;
    if (zoom_ != kFitZoom) return zoom_ / 100.0;
    // The tighter side decides: a 1000 x 500 document in an 816 x 360 area gives min(800 / 1000,
    // 344 / 500) = 0.688. The lower bound keeps the scale positive when the area is smaller than
    // its margins, which matters because setZoom() divides by it.
    const double fit =
        std::min((width() - 2 * kFitMargin) / doc_->width(), (height() - 2 * kFitMargin) / doc_->height());
    return std::clamp(fit, 1e-3, kZoomPercents.last() / 100.0);
}

double PreviewArea::shownPercent() const {
    return scale() * 100;
}

QSizeF PreviewArea::boxSize() const {
    if (!doc_ || !(doc_->width() > 0)) return {};
    return QSizeF(doc_->width(), doc_->height()) * scale();
}

QRectF PreviewArea::documentBox() const {
    const QSizeF box = boxSize();
    // Each axis is treated on its own: centred while it fits, otherwise shifted by its bar's
    // value.
    const double left = box.width() <= width() ? (width() - box.width()) / 2 : -horizontal_->value();
    const double top = box.height() <= height() ? (height() - box.height()) / 2 : -vertical_->value();
    return {QPointF(left, top), box};
}

void PreviewArea::updateBars(bool recentre) {
    const QSizeF box = boxSize();
    const int overflowY = std::max(0, int(std::ceil(box.height())) - height());
    const int overflowX = std::max(0, int(std::ceil(box.width())) - width());
    // Read before setRange(), which may clamp the value. At 100 of 400 the share is 0.25, so a new
    // overflow of 800 puts the bar at 200. An axis that did not overflow before starts in the
    // middle.
    const double shareX =
        horizontal_->maximum() > 0 ? double(horizontal_->value()) / horizontal_->maximum() : 0.5;
    vertical_->setRange(0, overflowY);
    vertical_->setPageStep(height());
    vertical_->setSingleStep(40);
    horizontal_->setRange(0, overflowX);
    horizontal_->setPageStep(width());
    horizontal_->setSingleStep(40);
    if (recentre) vertical_->setValue(0);
    // A wider drawing starts centred, as a narrower one is.
    horizontal_->setValue(int(std::lround((recentre ? 0.5 : shareX) * overflowX)));
    vertical_->setGeometry(width() - kBarThickness - 1, 1, kBarThickness, height() - 2);
    // Ends short of the vertical bar when that one is shown, so the two do not overlap in the
    // corner.
    horizontal_->setGeometry(1, height() - kBarThickness - 1, width() - 2 - (overflowY ? kBarThickness : 0),
                             kBarThickness);
    vertical_->setVisible(overflowY > 0);
    horizontal_->setVisible(overflowX > 0);
}

// The box in device pixels, never below 1 x 1, so the divisions by the picture's box size stay
// valid.
QSize PreviewArea::boxPixels() const {
    const QSizeF box = boxSize() * devicePixelRatioF();
    return {std::max(1, int(std::lround(box.width()))), std::max(1, int(std::lround(box.height())))};
}

QRect PreviewArea::wantedRegion(bool withMargin) const {
    const QSize pixels = boxPixels();
    const QRect whole(QPoint(), pixels);
    if (qint64(pixels.width()) * pixels.height() <= kWholePicturePixels) return whole;
    const QRectF box = documentBox();
    // The visible part relative to the box's corner, still in logical units. At ratio 1, an 800 x
    // 360 view at (2000, 1000) of an 8000 x 4000 box grows with the margin to 2400 x 1080 at
    // (1200, 640); the result is clipped to the box.
    QRectF view = QRectF(rect()).intersected(box).translated(-box.topLeft());
    if (withMargin) view.adjust(-width(), -height(), width(), height());
    const double ratio = devicePixelRatioF();
    return QRectF(view.topLeft() * ratio, view.size() * ratio).toAlignedRect() & whole;
}

void PreviewArea::drawDocument(QPainter& painter) {
    const QRectF box = documentBox();
    const QSize pixels = boxPixels();
    const bool sameDoc = pictureDoc_ && pictureDoc_->isSameDocument(*doc_);
    if (!sameDoc) {
        const QRect wanted = wantedRegion(true);
        if (wanted == QRect(QPoint(), pixels) &&
            qint64(pixels.width()) * pixels.height() <= kPaintAtOncePixels) {
            picture_ = paintedDocument(*doc_, pixels, wanted);
            pictureRegion_ = wanted;
            pictureBox_ = pixels;
            pictureDoc_ = doc_;
        } else {
            // Dropped so that the old document's picture is not stretched into the new one's box
            // while the worker paints.
            picture_ = QImage();
            pictureDoc_.reset();
        }
    }
    // Tested without the margin but requested with it, so scrolling inside the margin needs no new
    // picture.
    const bool current = pictureDoc_ && pictureBox_ == pixels && pictureRegion_.contains(wantedRegion(false));
    if (!current || pictureRegion_.size() != pixels) painter.fillRect(box, Qt::white);
    if (!picture_.isNull()) {
        // Where the picture's part lies in the box now: stretched for a moment after a zoom.
        const double sx = box.width() / pictureBox_.width(), sy = box.height() / pictureBox_.height();
        // The scales map picture pixels to the logical box: a picture made for a box 1000 pixels
        // wide is drawn at factor 0.5 in a box 500 wide, be it after zooming out or on a display
        // of ratio 2.
        const QRectF target(box.left() + pictureRegion_.x() * sx, box.top() + pictureRegion_.y() * sy,
                            pictureRegion_.width() * sx, pictureRegion_.height() * sy);
        painter.drawImage(target, picture_);
    }
    if (!current) requestPicture(pixels, wantedRegion(true));
}

void PreviewArea::requestPicture(const QSize& pixels, const QRect& region) {
    if (painting_) return;  // pictureReady asks again for what is wanted by then
    painting_ = true;
    // Kept for pictureReady(), which must know what the result shows, as the document and zoom may
    // change meanwhile.
    paintingDoc_ = doc_;
    paintingPixels_ = pixels;
    paintingRegion_ = region;
    whenDone(
        QtConcurrent::run([doc = *doc_, pixels, region] { return paintedDocument(doc, pixels, region); }),
        this, [this](QFuture<QImage> painted) { pictureReady(painted.result()); });
}

void PreviewArea::pictureReady(const QImage& painted) {
    painting_ = false;
    // A result for another document or zoom is discarded. The region is not compared: if the view
    // has scrolled out of it, the next paint notices and requests again.
    if (doc_ && paintingDoc_ && paintingDoc_->isSameDocument(*doc_) && paintingPixels_ == boxPixels()) {
        picture_ = painted;
        pictureRegion_ = paintingRegion_;
        pictureBox_ = paintingPixels_;
        pictureDoc_ = paintingDoc_;
    }
    paintingDoc_.reset();
    // Needed after a discarded result too, because only a paint starts the next request.
    update();
}

void PreviewArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kAreaFill);
    if (doc_) {
        drawDocument(painter);
        if (!error_.isEmpty()) {
            // The last drawing stays under the refusal, which heads the area.
            const QRect strip(0, 0, width(), painter.fontMetrics().height() * 2);
            painter.fillRect(strip, kAreaFill);
            painter.setPen(kErrorText);
            painter.drawText(strip.adjusted(16, 0, -16, 0), Qt::AlignCenter | Qt::TextSingleLine, error_);
        }
    } else {
        painter.setPen(error_.isEmpty() ? kWaitingText : kErrorText);
        const QString text = error_.isEmpty() ? QStringLiteral("等待生成图纸") : error_;
        painter.drawText(rect().adjusted(16, 16, -16, -16), Qt::AlignCenter | Qt::TextWordWrap, text);
    }
    painter.setPen(kAreaBorder);
    painter.setBrush(Qt::NoBrush);
    // The half pixel inset puts the one pixel pen fully inside the widget's edge.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void PreviewArea::resizeEvent(QResizeEvent*) {
    // Comes first because the fitting scale depends on the area's size; the scroll position is
    // kept.
    updateBars(false);
    if (shownPercent() != lastShownPercent_) {
        lastShownPercent_ = shownPercent();
        emit shownPercentChanged();
    }
}

void PreviewArea::wheelEvent(QWheelEvent* event) {
    if (const std::optional<int> step = wheelZoom_.step(*event)) {
        event->accept();
        if (*step == 0 || !doc_) return;
        if (const std::optional<int> next = nextZoomPercent(shownPercent(), *step)) {
            // Valid only while the signal is handled: a setZoom() called from the handler takes
            // it, and the reset keeps a later, unrelated zoom from using it.
            zoomAnchor_ = event->position();
            emit zoomWanted(*next);
            zoomAnchor_.reset();
        }
        return;
    }
    const QPoint delta = event->angleDelta();
    const bool sideways =
        event->modifiers().testFlag(Qt::ShiftModifier) || std::abs(delta.x()) > std::abs(delta.y());
    QScrollBar* bar = sideways ? horizontal_ : vertical_;
    // With Shift a plain wheel may report only a vertical delta, which then scrolls sideways.
    const int steps = sideways && delta.x() != 0 ? delta.x() : delta.y();
    if (bar->maximum() == 0) return event->ignore();  // let the page scroll instead
    // Qt reports 120 for one notch of a usual wheel, so a notch moves the bar by one single step,
    // 40 pixels.
    bar->setValue(bar->value() - steps * bar->singleStep() / 120);
    event->accept();
}

void PreviewArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && (vertical_->maximum() > 0 || horizontal_->maximum() > 0)) {
        dragFrom_ = event->position().toPoint();
        setCursor(Qt::ClosedHandCursor);
    }
}

void PreviewArea::mouseMoveEvent(QMouseEvent* event) {
    if (!dragFrom_) return;
    const QPoint now = event->position().toPoint();
    horizontal_->setValue(horizontal_->value() - (now.x() - dragFrom_->x()));
    vertical_->setValue(vertical_->value() - (now.y() - dragFrom_->y()));
    // Moves the start along, so each event scrolls by the latest difference and a drag that ran
    // into the end of a bar reacts at once when it turns back.
    dragFrom_ = now;
}

void PreviewArea::mouseReleaseEvent(QMouseEvent*) {
    dragFrom_.reset();
    unsetCursor();
}

}  // namespace pavexa
