#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <optional>

#include "app/drawing/model/drawing_doc.h"
#include "app/drawing/model/form.h"
#include "app/widgets/zoom_steps.h"

class QScrollBar;

namespace pavexa {

// The dark preview box of the drawing workspace. A document is drawn at the zoom, a percentage of
// its own size, or, with kFitZoom, as large as shows it whole; it sits centred where it is
// smaller than the area and scrolls where it is larger. Ctrl+wheel asks for the next zoom step
// about the pointer, the wheel scrolls (sideways with Shift), and a drag with the primary or the
// middle button, or with Space held, moves the drawing (HandPan, as on the effect canvas). The
// bars float over the drawing. Without a document it shows the error in red, or, with none, that
// the drawing is awaited; with one, the error heads the area above the drawing.
class PreviewArea : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kHeight = 360;

    explicit PreviewArea(QWidget* parent = nullptr);

    void setDoc(const std::optional<DrawDoc>& doc);
    // The error shown in place of a document, or above the last one; empty shows that the
    // drawing is awaited.
    void setError(const QString& error);
    // A percentage or kFitZoom. After a zoom the area asked for, the point under the pointer
    // stays there; after any other, the drawing starts from its top, centred across.
    void setZoom(int percent);

    const std::optional<DrawDoc>& doc() const { return doc_; }
    QString error() const { return error_; }
    // The percentage the drawing is shown at, the fitting one included (100 without a document).
    double shownPercent() const;
    // Where the document is drawn, in the area's coordinates (scrolling included).
    QRectF documentBox() const;
    // Pixel size of the painted picture shown in the box, which holds the part of the drawing in
    // view (the whole drawing while it is not too large); a zoom shows the old one stretched
    // until the new one is painted. Empty when there is none.
    QSize pictureSize() const { return picture_.size(); }
    QScrollBar* verticalBar() const { return vertical_; }
    QScrollBar* horizontalBar() const { return horizontal_; }

  signals:
    // Ctrl+wheel asks for this zoom percentage.
    void zoomWanted(int percent);
    // The fitting zoom changed with the area's size or the document.
    void shownPercentChanged();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    double scale() const;
    QSizeF boxSize() const;
    void updateBars(bool recentre);
    QSize boxPixels() const;
    // The part of the box's pixels a picture should hold now: all of them, or for a large box
    // what is in view with a view's worth around it.
    QRect wantedRegion(bool withMargin) const;
    void drawDocument(QPainter& painter);
    // Starts painting the document's `region` at `pixels` on a worker unless one is under way.
    void requestPicture(const QSize& pixels, const QRect& region);
    void pictureReady(const QImage& painted);

    std::optional<DrawDoc> doc_;
    QString error_;
    int zoom_ = kFitZoom;
    QScrollBar* vertical_;
    QScrollBar* horizontal_;
    std::optional<QPoint> dragFrom_;
    WheelZoom wheelZoom_;
    // The pointer position of a zoom the area asked for, kept until that zoom arrives.
    std::optional<QPointF> zoomAnchor_;
    double lastShownPercent_ = 0;
    // The document painted at the box's pixels, or the part `pictureRegion_` of them, so that
    // scrolling only copies pixels. A document at the fitting size is painted at once; a zoomed
    // one on a worker, which can take a tenth of a second, while the previous picture is shown
    // stretched.
    QImage picture_;
    QRect pictureRegion_;
    QSize pictureBox_;
    std::optional<DrawDoc> pictureDoc_;
    bool painting_ = false;
    std::optional<DrawDoc> paintingDoc_;
    QSize paintingPixels_;
    QRect paintingRegion_;
};

}  // namespace pavexa
