/*
 * Shows one message at a time over its parent, which must not be null. showMessage() sets text and
 * style, place() works out the size from both, and then the label is shown, raised and timed. An
 * event filter on the parent calls place() again on a resize while a message is up.
 */
#include "app/widgets/message_bar.h"

#include <QEvent>

#include <algorithm>

#include "app/widgets/theme.h"

namespace pavexa {

namespace {
constexpr int kMaxWidth = 700;
constexpr int kBottomGap = 30;
}  // namespace

MessageBar::MessageBar(QWidget* parent, std::chrono::milliseconds showFor)
    : QLabel(parent), showFor_(showFor) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    // An explicit hide keeps the empty label from appearing together with its parent.
    hide();
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &QWidget::hide);
    parent->installEventFilter(this);
}

void MessageBar::showMessage(const QString& message, bool error) {
    error_ = error;
    setText(message);
    const QColor fill = error ? theme::kMessageErrorFill : theme::kMessageFill;
    const QColor border = error ? theme::kMessageErrorBorder : theme::kMessageBorder;
    const QString style = QStringLiteral(
                              "QLabel { color: %1; font-size: 12px; padding: 10px 18px; border-radius: 10px;"
                              " background: %2; border: 1px solid %3; }")
                              .arg(theme::kMessageText.name(), fill.name(QColor::HexRgb).toUpper(),
                                   border.name(QColor::HexRgb).toUpper());
    if (styleSheet() != style) setStyleSheet(style);
    place();
    show();
    raise();
    // Starting a running timer begins it anew, so a replacing message gets its full time.
    if (showFor_.count() > 0) timer_.start(showFor_);
}

void MessageBar::dismiss() {
    timer_.stop();
    hide();
}

void MessageBar::place() {
    const QWidget* host = parentWidget();
    // The measurements below need the font of the style sheet, which may not be applied yet before
    // the first show.
    ensurePolished();
    const QMargins margins = contentsMargins();
    const int natural = fontMetrics().horizontalAdvance(text()) + margins.left() + margins.right() + 2;
    // A host 500 wide and a text needing 900 give min(700, 900, 440) = 440, placed at x = 30. The
    // floor of 40 wins on a host narrower than 100.
    const int width = std::max(40, std::min({kMaxWidth, natural, host->width() - 2 * kBottomGap}));
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((host->width() - width) / 2, host->height() - kBottomGap - height, width, height);
}

bool MessageBar::eventFilter(QObject* watched, QEvent* event) {
    // Not isVisible(): a message shown while the host is hidden must follow the size the host
    // takes when it is shown.
    if (watched == parentWidget() && event->type() == QEvent::Resize && !isHidden()) place();
    return QLabel::eventFilter(watched, event);
}

}  // namespace pavexa
