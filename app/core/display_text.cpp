#include "app/core/display_text.h"

#include <QStringList>

namespace pavexa {

namespace {

// Control characters, and the invisible ones that reorder or hide text (bidirectional
// overrides, zero-width characters, line and paragraph separators).
bool mustEscape(QChar c) {
    switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            return false;
    }
}

QString escape(QChar c) {
    return QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
}

// The text as shown, one piece per character (an escape, a character or a surrogate pair), so
// that a cut never splits either.
QStringList shownPieces(const QString& text, bool keepLayout) {
    QStringList pieces;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            pieces << text.mid(i++, 2);
        } else if (mustEscape(c) && !(keepLayout && (c == u'\n' || c == u'\t'))) {
            pieces << escape(c);
        } else {
            pieces << QString(c);
        }
    }
    return pieces;
}

}  // namespace

QString displayText(const QString& text, qsizetype maxChars) {
    const QStringList pieces = shownPieces(text, false);
    QString shown = pieces.join(QString());
    if (shown.size() <= maxChars) return shown;
    shown.clear();
    for (const QString& piece : pieces) {
        if (shown.size() + piece.size() > maxChars - 1) break;
        shown += piece;
    }
    return shown + QChar(0x2026);
}

QString displayMessage(const QString& message) {
    return shownPieces(message, true).join(QString());
}

}  // namespace pavexa
