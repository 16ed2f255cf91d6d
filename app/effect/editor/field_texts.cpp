/*
 * Holds the panels' field texts apart from the model: typing stores the raw text, and a sync
 * formats canvas and selected-screen values back into the fields. The sync passes over the field
 * being typed into, then signals the panels to copy the texts. Operations that change displayed
 * values therefore sync after the edit, not before.
 */
#include "app/effect/editor/editor_state.h"

#include <cmath>

#include "app/effect/scene/text_layout.h"

namespace pavexa {

namespace {

QString truncatedText(double value) {
    if (!std::isfinite(value)) return QString::number(value);
    // Adding 0.0 turns negative zero into plain zero, so -0.4 shows as "0" and not "-0".
    return QString::number(std::trunc(value) + 0.0, 'f', 0);
}

QString roundedText(double value) {
    if (!std::isfinite(value)) return QString::number(value);
    return QString::number(std::round(value) + 0.0, 'f', 0);
}

// A number as typed: "5", "1.86"; empty for an unknown LED resolution or pitch.
QString optionalText(double value) {
    // Fifteen digits keep 12345.678 whole, where the default six would give "12345.7", yet hide
    // binary noise in values like 1.86.
    return value == 0 ? QString() : QString::number(value, 'g', 15);
}

}  // namespace

void EditorState::setFieldText(const QString& key, const QString& text) {
    controllers_[key] = text;
}

void EditorState::syncControls() {
    auto write = [this](const QString& key, const QString& text) {
        // Without this, typing 12.7 into a rounded field would turn into "13" under the user's
        // cursor.
        if (key == editingKey_) return;
        // A key the constructor did not register is skipped, not added.
        auto it = controllers_.find(key);
        if (it != controllers_.end() && *it != text) *it = text;
    };
    write(QStringLiteral("canvasW"), truncatedText(scene().canvasW));
    write(QStringLiteral("canvasH"), truncatedText(scene().canvasH));
    // This text has no source in the scene, so the field's own text is kept and only an empty one
    // gets the default.
    const QString annotationText = field(QStringLiteral("annotationText"));
    write(QStringLiteral("annotationText"),
          annotationText.isEmpty() ? QStringLiteral("尺寸标注") : annotationText);
    // With no screen selected, the screen fields keep their last texts.
    if (const ScreenConfig* screen = current()) {
        write(QStringLiteral("name"), screen->name);
        write(QStringLiteral("text"), screen->text);
        write(QStringLiteral("x"), roundedText(screen->x));
        write(QStringLiteral("y"), roundedText(screen->y));
        write(QStringLiteral("sw"), roundedText(screen->sw));
        write(QStringLiteral("sh"), roundedText(screen->sh));
        write(QStringLiteral("rotation"), truncatedText(screen->rotation));
        write(QStringLiteral("physicalW"), truncatedText(screen->physicalW));
        write(QStringLiteral("physicalH"), truncatedText(screen->physicalH));
        write(QStringLiteral("border"), truncatedText(screen->border));
        write(QStringLiteral("annotationSize"), truncatedText(screen->annotationSize));
        write(QStringLiteral("textSpeed"), truncatedText(screen->textSpeed));
        write(QStringLiteral("cols"), QString::number(screen->cols));
        write(QStringLiteral("rows"), QString::number(screen->rows));
        write(QStringLiteral("ledW"), optionalText(screen->ledW));
        write(QStringLiteral("ledH"), optionalText(screen->ledH));
        write(QStringLiteral("pitchMm"), optionalText(screen->pitchMm));
        write(QStringLiteral("viewingDistance"), QString::number(screen->viewingDistance, 'g', 15));
    }
    emit controlsSynced();
}

}  // namespace pavexa
