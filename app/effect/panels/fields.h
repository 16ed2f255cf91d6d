#pragma once

#include <QColor>
#include <QString>

#include <functional>

#include "app/effect/scene/model.h"
#include "app/widgets/controls.h"

class QLineEdit;
class QPlainTextEdit;

namespace pavexa {

class EditorState;

// A number field of the panels: its text field carries the form key as object name, and every
// edit hands the raw text to `onTyped`.
NumberField* numberField(const QString& label, const QString& key,
                         std::function<void(const QString&)> onTyped,
                         const NumberField::Options& options = {});

// A one-line text field with the form key as object name, at most `maxLength` characters
// (0: no limit), in a FieldLabel; with a limit the label's hint counts the typed characters.
FieldLabel* textField(const QString& label, const QString& key, int maxLength,
                      std::function<void(const QString&)> onTyped);

// Copies the editor's field texts into every text field below `root` that carries a form key,
// where they differ. Called after syncControls, which leaves the field being typed in alone.
void syncFieldTexts(QWidget* root, const EditorState& state);

// Choice widgets carry a choice's scene-file text as their value: the handler of a widget's
// text that passes on the choice it names and ignores any other text (an emptied select).
template <SceneChoice Choice>
std::function<void(const QString&)> whenChosen(std::function<void(Choice)> apply) {
    return [apply = std::move(apply)](const QString& text) {
        if (const std::optional<Choice> choice = choiceFromText<Choice>(text)) apply(*choice);
    };
}

// Value setters that touch the control only when the value differs.
void showColor(ColorField* field, const QColor& color);
void showSlider(SliderRow* row, double value, const QString& formatKey);

}  // namespace pavexa
