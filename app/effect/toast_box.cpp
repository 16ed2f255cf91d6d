/*
 * Mirrors the state's message in a floating label: each toastChanged signal runs refresh, which
 * hides the box for an empty text or else restyles, places and raises it. The geometry comes from
 * the parent's current size, so place must run again whenever the parent is resized.
 */
#include "app/effect/toast_box.h"

#include <algorithm>

#include "app/effect/editor_state.h"

namespace pavexa {

namespace {
constexpr int kMaxWidth = 700;
constexpr int kBottomGap = 30;
}  // namespace

ToastBox::ToastBox(EffectScreenState& state, QWidget* parent) : QLabel(parent), state_(state) {
    setObjectName(QStringLiteral("EffectToast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    connect(&state_, &EffectScreenState::toastChanged, this, &ToastBox::refresh);
    // Picks up a message that was set before the connection existed.
    refresh();
}

void ToastBox::refresh() {
    if (state_.toastText.isEmpty()) {
        hide();
        return;
    }
    setText(state_.toastText);
    setStyleSheet(
        QStringLiteral("QLabel { color: #DEEFFF; font-size: 12px; padding: 10px 18px; border-radius: 10px;"
                       " background: %1; border: 1px solid %2; }")
            .arg(state_.toastError ? QStringLiteral("#56313D") : QStringLiteral("#243E55"),
                 state_.toastError ? QStringLiteral("#8D5261") : QStringLiteral("#4B7794")));
    place();
    show();
    raise();
}

void ToastBox::place() {
    const QWidget* host = parentWidget();
    if (!host) return;
    // Applies the style sheet now, so the text is measured in its styled font.
    ensurePolished();
    const QMargins margins = contentsMargins();
    const int natural = fontMetrics().horizontalAdvance(text()) + margins.left() + margins.right() + 2;
    // With a host 600 wide, a natural width of 900 is cut to 540 and the text wraps.
    const int width = std::max(40, std::min({kMaxWidth, natural, host->width() - 2 * kBottomGap}));
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((host->width() - width) / 2, host->height() - kBottomGap - height, width, height);
}

}  // namespace pavexa
