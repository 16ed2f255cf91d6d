/*
 * Shows one message at the bottom of its parent and hides it again by a timer. showMessage sets
 * text and colours before place, which needs both to work out the height, and an event filter
 * places the bar again when the parent is resized. The parent must not be null.
 */
#include "app/drawing/message_bar.h"

#include <QEvent>

#include "app/theme.h"

namespace pavexa {

MessageBar::MessageBar(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("messageBar"));
    setFont(theme::font(13));
    setWordWrap(true);
    setMargin(12);
    hide();
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &QWidget::hide);
    parent->installEventFilter(this);
}

void MessageBar::showMessage(const QString& message, bool error) {
    error_ = error;
    setText(message);
    const QString style =
        QStringLiteral("#messageBar { background: %1; color: #E8EEF7; border-radius: 8px; }")
            .arg(error ? QStringLiteral("#56313D") : QStringLiteral("#243E55"));
    // Setting a style sheet makes Qt restyle the widget, so an unchanged one is not set again.
    if (styleSheet() != style) setStyleSheet(style);
    place();
    show();
    raise();
    // Starting a running timer restarts its interval, so a replacing message gets its full time.
    timer_.start(kShowMs);
}

void MessageBar::place() {
    const QWidget* host = parentWidget();
    // A host 1000 wide gives a bar of 720 at x = 140; one 600 wide gives 552 at x = 24.
    const int width = std::min(host->width() - 48, 720);
    const int height = heightForWidth(width);
    setGeometry((host->width() - width) / 2, host->height() - height - 16, width, height);
}

bool MessageBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) place();
    return QLabel::eventFilter(watched, event);
}

}  // namespace pavexa
