#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <optional>

#include "app/drawing/model/drawing_doc.h"

class QScrollBar;

namespace pavexa {

// The dark preview box of the drawing workspace. A document is drawn at the area's width times
// the zoom, centred across; when that is taller than the area it scrolls vertically, and when
// it is wider it can be scrolled sideways (wheel with Shift, the bar, or dragging). The bars
// float over the drawing so that they never change the width the zoom refers to. Without a
// document it shows the error in red, or, with none, that the drawing is awaited.
class PreviewArea : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kHeight = 360;

    explicit PreviewArea(QWidget* parent = nullptr);

    void setDoc(const std::optional<DrawDoc>& doc);
    // The error shown in place of a document; empty shows that the drawing is awaited.
    void setError(const QString& error);
    void setZoom(int percent);

    const std::optional<DrawDoc>& doc() const { return doc_; }
    QString error() const { return error_; }
    // Where the document is drawn, in the area's coordinates (scrolling included).
    QRectF documentBox() const;
    // Pixel size of the painted picture shown in the box (a zoom shows the old one stretched
    // until the new one is painted); empty when there is none.
    QSize pictureSize() const { return picture_.size(); }
    QScrollBar* verticalBar() const { return vertical_; }
    QScrollBar* horizontalBar() const { return horizontal_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QSizeF boxSize() const;
    void updateBars(bool recentre);
    QSize boxPixels() const;
    void drawDocument(QPainter& painter);
    // Starts painting the document at `pixels` on a worker unless that is already under way.
    void requestPicture(const QSize& pixels);
    void pictureReady(const QImage& painted);

    std::optional<DrawDoc> doc_;
    QString error_;
    int zoom_ = 100;
    QScrollBar* vertical_;
    QScrollBar* horizontal_;
    std::optional<QPoint> dragFrom_;
    // The document painted at the box's size, so that scrolling only copies pixels. A document
    // at the fitting size is painted at once; a zoomed one on a worker, which can take a tenth
    // of a second, while the previous picture is shown stretched.
    QImage picture_;
    std::optional<DrawDoc> pictureDoc_;
    bool painting_ = false;
    std::optional<DrawDoc> paintingDoc_;
    QSize paintingPixels_;
};

}  // namespace pavexa
