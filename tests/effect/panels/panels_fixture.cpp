/*
 * Runs each test against a real, shown workspace and feeds it mouse clicks, key presses and input
 * method commits, so an edit takes the same path through the widgets as a user's. The lookups
 * record a missing widget as a failure and return null; click, retype and typeMore stop at that
 * null instead of crashing.
 */
#include "tests/effect/panels/panels_fixture.h"

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QTest>
#include <QThreadPool>

#include "app/widgets/theme.h"

namespace pavexa::test {

EffectPanelsTest::EffectPanelsTest() {
    workspace.setStyleSheet(appStyleSheet());
    workspace.resize(1500, 980);
    workspace.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&workspace));
}

EffectPanelsTest::~EffectPanelsTest() {
    // Text areas still being computed report to the editor; let them land before it goes.
    QThreadPool::globalInstance()->waitForDone();
    // Waiting only ends the workers; what they queued for this thread is delivered here, while the
    // workspace member still exists.
    QCoreApplication::processEvents();
}

QAbstractButton* EffectPanelsTest::buttonText(const QString& text) {
    for (QAbstractButton* button : workspace.findChildren<QAbstractButton*>())
        if (button->text() == text && button->isVisible()) return button;
    ADD_FAILURE() << "no visible button " << text.toStdString();
    return nullptr;
}

void EffectPanelsTest::click(QWidget* button) {
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

void EffectPanelsTest::retype(const QString& key, const QString& text) {
    QLineEdit* edit = field(key);
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    // Selecting and deleting first clears the field even when the new text is empty.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    bool ascii = true;
    // One character outside ASCII sends the whole text as a single commit: "12" arrives as two key
    // presses, "主屏" as one edit.
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x7f;
    if (ascii)
        QTest::keyClicks(edit, text);
    else
        commitText(edit, text);
}

void EffectPanelsTest::typeMore(const QString& key, const QString& text) {
    QLineEdit* edit = field(key);
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    // Moves the cursor without extending a selection, so the typing appends instead of replacing.
    edit->end(false);
    QTest::keyClicks(edit, text);
}

void EffectPanelsTest::commitText(QWidget* editor, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(editor, &event);
}

QString EffectPanelsTest::writePicture(const QString& name, QSize size, QColor colour) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    const QString path = folder.filePath(name);
    EXPECT_TRUE(picture.save(path));
    return path;
}

}  // namespace pavexa::test
