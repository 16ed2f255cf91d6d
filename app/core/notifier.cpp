/*
 * Holds one notice and signals its changes; a single-shot timer ends in dismiss, which stays
 * silent when nothing is shown, and empty text starts no timer.
 */
#include "app/core/notifier.h"

namespace pavexa {

Notifier::Notifier(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &Notifier::dismiss);
}

void Notifier::notify(const QString& text, bool error) {
    timer_.stop();
    notice_ = {text, error};
    emit changed();
    if (!text.isEmpty()) timer_.start(kShowFor);
}

void Notifier::dismiss() {
    timer_.stop();
    if (notice_.text.isEmpty()) return;
    notice_ = {};
    emit changed();
}

}  // namespace pavexa
