#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QString>
#include <QTemporaryDir>

#include "app/effect/editor/editor_state.h"
#include "app/effect/workspace/effect_workspace.h"
#include "testing/scripted_file_dialogs.h"

namespace pavexa::test {

// The effect workspace as the user sees it, with its side panels installed through the
// workspace's own seam, shown on the offscreen platform, and the file dialogs scripted.
class EffectPanelsTest : public testing::Test {
  protected:
    EffectPanelsTest();
    ~EffectPanelsTest() override;

    EditorState& state() { return workspace.state(); }
    const ScreenConfig& selected() { return *state().current(); }

    // The widget of type T with this object name; fails the test when there is none.
    template <class T = QWidget>
    T* named(const QString& name) {
        T* widget = workspace.findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << "no widget named " << name.toStdString();
        return widget;
    }
    // The visible button showing exactly this text.
    QAbstractButton* buttonText(const QString& text);
    // The text field of a form key.
    QLineEdit* field(const QString& key) { return named<QLineEdit>(key); }

    void click(QWidget* button);
    // Replaces the field's text by typing `text` into it, one key at a time.
    void retype(const QString& key, const QString& text);
    // Types more characters at the end of the field.
    void typeMore(const QString& key, const QString& text);
    // Commits text as an input method does (how Chinese reaches a field); replaces a selection.
    static void commitText(QWidget* editor, const QString& text);

    // A picture file in the test's folder; returns its path.
    QString writePicture(const QString& name, QSize size = {64, 36}, QColor colour = Qt::darkCyan);

    QTemporaryDir folder;
    ScriptedFileDialogs dialogs;
    EffectWorkspace workspace;
};

}  // namespace pavexa::test
