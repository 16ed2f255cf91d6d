#include "app/drawing/workspace/preview_area.h"
#include "app/core/async.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace pavexa {

namespace {

const QColor kAreaFill(0x09, 0x0E, 0x17);
const QColor kAreaBorder(0x26, 0x30, 0x44);
const QColor kErrorText(0xF0, 0x67, 0x5A);
const QColor kWaitingText(0x5E, 0x6A, 0x80);
constexpr int kBarThickness = 8;
// Up to about the fitting size of a wide window, a new document is painted at once.
constexpr qint64 kPaintAtOncePixels = 2'000'000;

// The document on white at `pixels`; safe on any thread.
QImage paintedDocument(const DrawDoc& doc, const QSize& pixels) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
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
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (QScrollBar* bar : {vertical_, horizontal_}) {
        bar->hide();
        connect(bar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    }
}

void PreviewArea::setDoc(const std::optional<DrawDoc>& doc) {
    const bool same = doc && doc_ && doc->isSameDocument(*doc_);
    doc_ = doc;
    if (!same) updateBars(true);
    update();
}

void PreviewArea::setError(const QString& error) {
    if (error == error_) return;
    error_ = error;
    update();
}

void PreviewArea::setZoom(int percent) {
    if (percent == zoom_) return;
    zoom_ = percent;
    updateBars(true);
    update();
}

QSizeF PreviewArea::boxSize() const {
    if (!doc_ || doc_->width() <= 0) return {};
    const double width = this->width() * zoom_ / 100.0;
    return {width, doc_->height() * width / doc_->width()};
}

QRectF PreviewArea::documentBox() const {
    const QSizeF box = boxSize();
    const double left = box.width() <= width() ? (width() - box.width()) / 2 : -horizontal_->value();
    return {QPointF(left, -vertical_->value()), box};
}

void PreviewArea::updateBars(bool recentre) {
    const QSizeF box = boxSize();
    const int overflowY = std::max(0, int(std::ceil(box.height())) - height());
    const int overflowX = std::max(0, int(std::ceil(box.width())) - width());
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
    horizontal_->setGeometry(1, height() - kBarThickness - 1, width() - 2 - (overflowY ? kBarThickness : 0),
                             kBarThickness);
    vertical_->setVisible(overflowY > 0);
    horizontal_->setVisible(overflowX > 0);
}

QSize PreviewArea::boxPixels() const {
    const QSizeF box = boxSize() * devicePixelRatioF();
    return {std::max(1, int(std::lround(box.width()))), std::max(1, int(std::lround(box.height())))};
}

void PreviewArea::drawDocument(QPainter& painter) {
    const QRectF box = documentBox();
    const QSize pixels = boxPixels();
    const bool sameDoc = pictureDoc_ && pictureDoc_->isSameDocument(*doc_);
    if (!sameDoc && qint64(pixels.width()) * pixels.height() <= kPaintAtOncePixels) {
        picture_ = paintedDocument(*doc_, pixels);
        pictureDoc_ = doc_;
    } else if (!sameDoc) {
        picture_ = QImage();
        pictureDoc_.reset();
    }
    if (picture_.isNull())
        painter.fillRect(box, Qt::white);
    else
        painter.drawImage(box, picture_);  // stretched for a moment after a zoom
    if (!pictureDoc_ || picture_.size() != pixels) requestPicture(pixels);
}

void PreviewArea::requestPicture(const QSize& pixels) {
    if (painting_) return;  // pictureReady asks again for what is wanted by then
    painting_ = true;
    paintingDoc_ = doc_;
    paintingPixels_ = pixels;
    whenDone(QtConcurrent::run([doc = *doc_, pixels] { return paintedDocument(doc, pixels); }), this,
             [this](QFuture<QImage> painted) { pictureReady(painted.result()); });
}

void PreviewArea::pictureReady(const QImage& painted) {
    painting_ = false;
    if (doc_ && paintingDoc_ && paintingDoc_->isSameDocument(*doc_) && paintingPixels_ == boxPixels()) {
        picture_ = painted;
        pictureDoc_ = paintingDoc_;
    }
    paintingDoc_.reset();
    update();
}

void PreviewArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kAreaFill);
    if (doc_) {
        drawDocument(painter);
    } else {
        painter.setPen(error_.isEmpty() ? kWaitingText : kErrorText);
        const QString text = error_.isEmpty() ? QStringLiteral("等待生成图纸") : error_;
        painter.drawText(rect().adjusted(16, 16, -16, -16), Qt::AlignCenter | Qt::TextWordWrap, text);
    }
    painter.setPen(kAreaBorder);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void PreviewArea::resizeEvent(QResizeEvent*) {
    updateBars(false);
}

void PreviewArea::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    const bool sideways =
        event->modifiers().testFlag(Qt::ShiftModifier) || std::abs(delta.x()) > std::abs(delta.y());
    QScrollBar* bar = sideways ? horizontal_ : vertical_;
    const int steps = sideways && delta.x() != 0 ? delta.x() : delta.y();
    if (bar->maximum() == 0) return event->ignore();  // let the page scroll instead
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
    dragFrom_ = now;
}

void PreviewArea::mouseReleaseEvent(QMouseEvent*) {
    dragFrom_.reset();
    unsetCursor();
}

}  // namespace pavexa
