/*
 * Builds the shared pieces of a card: painted icons and chevrons, styled labels, a divider and a
 * header row. The two pixmap functions paint in logical units on a surface scaled by the device
 * pixel ratio, so the strokes stay sharp on dense screens. The widget functions return objects
 * without a parent, so the caller must put them in a layout or give them a parent. cardHeader
 * combines the pieces, and note builds on styledLabel.
 */
#include "app/widgets/card_parts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include "app/widgets/theme.h"

namespace pavexa {

namespace {

// The icons are drawn here rather than taken from a symbol font the bundled subset lacks.
QPixmap iconPixmap(CardIcon icon, qreal ratio) {
    constexpr int kSize = 16;
    // With a ratio of 2 this allocates 32 x 32 device pixels, while the drawing code below still
    // uses coordinates from 0 to 16.
    QPixmap pixmap(QSize(kSize, kSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new QPixmap has undefined contents, so it must be cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(theme::kPrimary, 1.4);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    if (icon == CardIcon::Grid) {
        const QRectF box(2, 2, 12, 12);
        painter.drawRoundedRect(box, 2, 2);
        painter.drawLine(QPointF(6, 2), QPointF(6, 14));
        painter.drawLine(QPointF(10, 2), QPointF(10, 14));
        painter.drawLine(QPointF(2, 6), QPointF(14, 6));
        painter.drawLine(QPointF(2, 10), QPointF(14, 10));
    } else if (icon == CardIcon::Folder) {
        const QPointF folder[] = {{1.5, 3}, {6, 3}, {7.5, 4.8}, {14.5, 4.8}, {14.5, 13.5}, {1.5, 13.5}};
        painter.drawPolygon(folder, 6);
        painter.drawLine(QPointF(1.5, 7), QPointF(14.5, 7));
    } else {
        // Also the fallback for a value other than Grid or Folder. The top and bottom edges
        // zigzag, and the two lines below follow the folds at x = 5.5 and 10.5.
        const QPointF fold[] = {{1.5, 3.5},   {5.5, 2},   {10.5, 3.5}, {14.5, 2},
                                {14.5, 12.5}, {10.5, 14}, {5.5, 12.5}, {1.5, 14}};
        painter.drawPolygon(fold, 8);
        painter.drawLine(QPointF(5.5, 2), QPointF(5.5, 12.5));
        painter.drawLine(QPointF(10.5, 3.5), QPointF(10.5, 14));
    }
    return pixmap;
}

}  // namespace

QPixmap chevron(bool open, qreal devicePixelRatio) {
    constexpr int kSize = 12;
    QPixmap pixmap(QSize(kSize, kSize) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(theme::kLabelText, 1.5);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    // y grows downwards: when open, the tip at 4 lies above the ends at 8, so the chevron points
    // up.
    const double tip = open ? 4 : 8, ends = open ? 8 : 4;
    const QPointF points[] = {{2.5, ends}, {6, tip}, {9.5, ends}};
    painter.drawPolyline(points, 3);
    return pixmap;
}

QLabel* styledLabel(const QString& text, double pixelSize, const QColor& color, int weight) {
    auto* label = new QLabel(text);
    label->setFont(theme::font(pixelSize, weight));
    // The label's own sheet overrides background and border rules inherited from a parent's sheet.
    // color.name() yields #RRGGBB, so an alpha value is dropped.
    label->setStyleSheet(
        QStringLiteral("color: %1; background: transparent; border: none;").arg(color.name()));
    return label;
}

QWidget* divider() {
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: #263044; border: none;"));
    return line;
}

QLabel* note(const QString& text) {
    QLabel* label = styledLabel(text, 11, theme::kHintText);
    label->setWordWrap(true);
    return label;
}

QWidget* cardHeader(CardIcon icon, const QString& title, QWidget* trailing) {
    auto* header = new QWidget;
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* iconLabel = new QLabel;
    iconLabel->setPixmap(iconPixmap(icon, header->devicePixelRatioF()));
    iconLabel->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    layout->addWidget(iconLabel);
    // The stretch of 1 gives the title the spare width, which pushes the trailing widget to the
    // right edge.
    layout->addWidget(styledLabel(title, 12, theme::kSoftText, QFont::DemiBold), 1);
    // trailing may be null; otherwise the layout makes header its parent, and so its owner.
    if (trailing) layout->addWidget(trailing);
    return header;
}

}  // namespace pavexa
