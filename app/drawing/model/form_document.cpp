/*
 * Makes each edit on a copy of the current entries and passes the copy to one shared step, which
 * drops a change that alters nothing and hands the old entries to the history before the new ones
 * replace them. A refused edit therefore leaves entries and history as they were. Undo and redo
 * give the current entries to the history and take over what it returns.
 */
#include "app/drawing/model/form_document.h"

namespace pavexa {

FormDocument::FormDocument() : entries_(defaultFormEntries()) {
    markSaved(entries_);
}

bool FormDocument::change(const QString& run, const FormEntries& changed) {
    if (changed == entries_) return false;
    if (run.isEmpty())
        history_.record(entries_);
    else
        history_.recordRun(run, entries_);
    entries_ = changed;
    return true;
}

bool FormDocument::editField(QStringView key, const QString& text) {
    FormEntries changed = entries_;
    if (!editEntry(changed, key, text)) return false;
    return change(key.toString(), changed);
}

bool FormDocument::editProject(const QString& key, const QString& text) {
    FormEntries changed = entries_;
    QString* field = changed.project.find(key);
    if (!field) return false;
    *field = text;
    // The prefix keeps a project key from sharing a typing run with a form key of the same name.
    return change(QStringLiteral("project.") + key, changed);
}

bool FormDocument::setPortrait(bool portrait) {
    FormEntries changed = entries_;
    changed.portrait = portrait;
    return change({}, changed);
}

bool FormDocument::chooseBend(ArcBend bend) {
    FormEntries changed = entries_;
    pavexa::chooseBend(changed, bend);
    return change({}, changed);
}

bool FormDocument::selectPreset(const QString& id) {
    FormEntries changed = entries_;
    if (!choosePreset(changed, id)) return false;
    // The result is dropped on purpose: a known preset that changes nothing records no step but
    // still returns true.
    change({}, changed);
    return true;
}

void FormDocument::replace(const FormEntries& entries) {
    change({}, entries);
}

bool FormDocument::undo() {
    std::optional<FormEntries> before = history_.undo(entries_);
    if (!before) return false;
    entries_ = std::move(*before);
    return true;
}

bool FormDocument::redo() {
    std::optional<FormEntries> after = history_.redo(entries_);
    if (!after) return false;
    entries_ = std::move(*after);
    return true;
}

}  // namespace pavexa
