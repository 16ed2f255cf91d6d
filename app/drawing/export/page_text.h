#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace pavexa {

// A text set to fit a width: its size and its characters, cut short with "…" when even the
// smallest size was too wide.
struct FittedText {
    QString text;
    double sizePt = 0;
};

// The texts of the drawing set's own pages (cover, title blocks, tables). Unlike a document's
// texts, which are placed by an estimate, these are measured with the font's own advances, so
// that they can be fitted into cells and never run over a line. They stay text in the PDF.
class PageTextWriter {
  public:
    PageTextWriter(QPainter& painter, const QString& fontFamily);

    // Width in points of `text` at `sizePt`.
    double width(const QString& text, double sizePt) const;

    // `text` at `sizePt` when it fits `room` points; else at the largest size down to `minSizePt`
    // at which it does, in steps of a quarter point; else at `minSizePt`, cut short with "…".
    FittedText fit(const QString& text, double room, double sizePt, double minSizePt) const;

    // Draws `text` with its baseline at baseline.y(), starting at baseline.x() (Qt::AlignLeft),
    // centred on it (Qt::AlignHCenter) or ending there (Qt::AlignRight).
    void draw(const QString& text, const QPointF& baseline, double sizePt, Qt::Alignment align,
              const QColor& color = Qt::black);

    // Draws fit(`text`, the cell's width less `padding` on both sides, ...) on one line centred
    // in the cell's height, aligned in its width as `align` says.
    void drawInCell(const QString& text, const QRectF& cell, double sizePt, double minSizePt, double padding,
                    Qt::Alignment align, const QColor& color = Qt::black);

  private:
    QPainter& painter_;
    QFont font_;
    QFontMetricsF metrics_;
};

}  // namespace pavexa
