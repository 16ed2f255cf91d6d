/*
 * Builds the panels' text fields and writes editor values into them. The form key set as object
 * name is the link: syncFieldTexts() finds a field by it and asks the state for the text under the
 * same key.
 */
#include "app/effect/panels/fields.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include "app/effect/editor/editor_state.h"
#include "app/effect/editor/panel_texts.h"

namespace pavexa {

NumberField* numberField(const QString& label, const QString& key,
                         std::function<void(const QString&)> onTyped, const NumberField::Options& options) {
    auto* field = new NumberField(label, std::move(onTyped), options);
    field->editor()->setObjectName(key);
    return field;
}

FieldLabel* textField(const QString& label, const QString& key, int maxLength,
                      std::function<void(const QString&)> onTyped) {
    auto* edit = new QLineEdit;
    edit->setObjectName(key);
    if (maxLength > 0) edit->setMaxLength(maxLength);
    // The new edit is empty, so the counter starts at 0; without a limit there is no hint.
    auto* field = new FieldLabel(label, edit, maxLength > 0 ? lengthCounter(0, maxLength) : QString());
    // The counter follows every change of the text, typed or written by the editor.
    if (maxLength > 0)
        QObject::connect(edit, &QLineEdit::textChanged, field, [field, maxLength](const QString& text) {
            field->setHint(lengthCounter(int(text.size()), maxLength));
        });
    // textEdited fires only for the user's typing, not for setText(). Texts written by
    // syncFieldTexts() therefore never come back through onTyped as edits.
    QObject::connect(edit, &QLineEdit::textEdited, field,
                     [onTyped = std::move(onTyped)](const QString& text) {
                         if (onTyped) onTyped(text);
                     });
    return field;
}

void syncFieldTexts(QWidget* root, const EditorState& state) {
    for (QLineEdit* edit : root->findChildren<QLineEdit*>()) {
        // Other edits below the root, with no name or a name outside the controller keys, are left
        // alone.
        if (!kControllerKeys.contains(edit->objectName())) continue;
        const QString text = state.field(edit->objectName());
        // Writing an equal text would still move the cursor to the end.
        if (edit->text() != text) edit->setText(text);
    }
    for (QPlainTextEdit* edit : root->findChildren<QPlainTextEdit*>()) {
        if (!kControllerKeys.contains(edit->objectName())) continue;
        const QString text = state.field(edit->objectName());
        // setPlainText() also resets the cursor and the undo history, so it is called only for a
        // real difference.
        if (edit->toPlainText() != text) edit->setPlainText(text);
    }
}

void showColor(ColorField* field, const QColor& color) {
    if (field->color() != color) field->setColor(color);
}

void showSlider(SliderRow* row, double value, const QString& formatKey) {
    row->setValue(value, formatOutput(formatKey, value));
}

}  // namespace pavexa
