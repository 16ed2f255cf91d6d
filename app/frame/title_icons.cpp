/*
 * Draws the title bar's icons as strokes and provides the button that shows them. WindowButton
 * keeps the current icon kind; its paintEvent() fills the hover background, centres a box and
 * hands it to paintTitleIcon(). setIcon() changes the kind later and asks for a repaint.
 */
#include "app/frame/title_icons.h"

#include <QPainter>
#include <QPainterPath>

#include "app/widgets/theme.h"

namespace pavexa {

// Saves and restores the painter, so the caller's pen, brush and hints survive.
void paintTitleIcon(QPainter& painter, TitleIcon icon, const QRectF& box, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const qreal s = box.width();
    const QPointF o = box.topLeft();
    // Maps unit coordinates into the box: with a width of 15, (0.5, 0.08) lies 7.5 right of and
    // 1.2 below its corner. The width scales both axes, so the box should be square.
    auto at = [&](qreal x, qreal y) { return o + QPointF(x * s, y * s); };
    switch (icon) {
        case TitleIcon::DownloadTray: {
            painter.drawLine(at(0.5, 0.08), at(0.5, 0.62));
            painter.drawPolyline(QPolygonF{at(0.28, 0.42), at(0.5, 0.64), at(0.72, 0.42)});
            painter.drawPolyline(QPolygonF{at(0.08, 0.62), at(0.08, 0.9), at(0.92, 0.9), at(0.92, 0.62)});
            break;
        }
        case TitleIcon::CircularArrows: {
            const QRectF ring(at(0.12, 0.12), at(0.88, 0.88));
            // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. The arcs
            // run from 30 to 180 and from 210 to 360, leaving two 30-degree gaps.
            painter.drawArc(ring, 30 * 16, 150 * 16);
            painter.drawArc(ring, 210 * 16, 150 * 16);
            // The middle point sits on the ring at 30 degrees, where the first arc begins; the
            // second head is this one turned by half a circle.
            painter.drawPolyline(QPolygonF{at(0.68, 0.02), at(0.83, 0.3), at(0.56, 0.32)});
            painter.drawPolyline(QPolygonF{at(0.32, 0.98), at(0.17, 0.7), at(0.44, 0.68)});
            break;
        }
        case TitleIcon::Minimize:
            painter.drawLine(at(0.1, 0.55), at(0.9, 0.55));
            break;
        case TitleIcon::Maximize:
            painter.drawRect(QRectF(at(0.12, 0.12), at(0.88, 0.88)));
            break;
        case TitleIcon::Restore: {
            painter.drawRect(QRectF(at(0.1, 0.3), at(0.7, 0.9)));
            // The rear window is an open line that stops where the front square covers it.
            painter.drawPolyline(
                QPolygonF{at(0.3, 0.3), at(0.3, 0.1), at(0.9, 0.1), at(0.9, 0.7), at(0.7, 0.7)});
            break;
        }
        case TitleIcon::Close: {
            painter.drawLine(at(0.12, 0.12), at(0.88, 0.88));
            painter.drawLine(at(0.88, 0.12), at(0.12, 0.88));
            break;
        }
    }
    painter.restore();
}

WindowButton::WindowButton(TitleIcon icon, const QString& tooltip, std::function<void()> action,
                           QWidget* parent)
    : QAbstractButton(parent), icon_(icon) {
    setFixedSize(46, 32);
    setToolTip(tooltip);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
    // Makes Qt repaint on enter and leave; paintEvent() relies on that for its hover colours.
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action) action();
    });
}

// Hides QAbstractButton::setIcon(), which takes a QIcon; the base class's icon is not used for
// painting.
void WindowButton::setIcon(TitleIcon icon, const QString& tooltip) {
    icon_ = icon;
    setToolTip(tooltip);
    update();
}

void WindowButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (underMouse()) {
        const bool closing = icon_ == TitleIcon::Close;
        painter.fillRect(rect(), closing ? QColor(0xC4, 0x2B, 0x1C) : QColor(0xFF, 0xFF, 0xFF, 0x14));
    }
    // Dividing by 2.0 keeps the half pixel: in a 46 × 32 button the box starts at (15.5, 8.5).
    const QRectF box(QPointF((width() - 15) / 2.0, (height() - 15) / 2.0), QSizeF(15, 15));
    const QColor color = underMouse() && icon_ == TitleIcon::Close ? QColor(Qt::white) : theme::kLabelText;
    paintTitleIcon(painter, icon_, box, color);
}

}  // namespace pavexa
