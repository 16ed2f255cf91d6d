#pragma once

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QString>
#include <QTest>

// Typing as a user does, for widget tests (header only: it builds in them).
namespace pavexa::test {

// Types `text` into `widget`: ASCII through key presses, any other character (Chinese) as text
// committed by the input method, which is how it reaches a field on a real desktop.
inline void typeText(QWidget* widget, const QString& text) {
    qsizetype start = 0;
    while (start < text.size()) {
        const bool ascii = text[start].unicode() < 0x80;
        qsizetype end = start;
        while (end < text.size() && (text[end].unicode() < 0x80) == ascii)
            ++end;
        const QString run = text.mid(start, end - start);
        if (ascii) {
            QTest::keyClicks(widget, run);
        } else {
            QInputMethodEvent committed;
            committed.setCommitString(run);
            QApplication::sendEvent(widget, &committed);
        }
        start = end;
    }
}

// Replaces the field's whole text by typing, as after selecting all of it.
inline void replaceText(QLineEdit* field, const QString& text) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    typeText(field, text);
}

}  // namespace pavexa::test
