#pragma once

#include <QString>
#include <QStringView>

#include "app/core/snapshot_history.h"
#include "app/drawing/model/form.h"

namespace pavexa {

// The structure form as a document: its entries (texts, preset, mounting, project card) change
// only through the named edits below, each an undo step, and it knows whether they differ from
// the entries last saved or opened. A fresh document holds the default entries and counts as saved.
class FormDocument {
  public:
    FormDocument();

    const FormEntries& entries() const { return entries_; }

    // The user typed into the field of `key`; a run of typing into one field is one step. False
    // (and nothing recorded) for an unknown key or an unchanged text.
    bool editField(QStringView key, const QString& text);
    // The user typed into the project card's field of `key` ("name", ...); runs as editField.
    bool editProject(const QString& key, const QString& text);
    bool setPortrait(bool portrait);
    // The form's choice of bend, as chooseBend.
    bool chooseBend(ArcBend bend);
    // A preset "0".."15" or "custom", as selectPreset on the form; false for any other id.
    bool selectPreset(const QString& id);
    // Puts whole entries in place as one step: an opened project, the defaults, recovered work.
    void replace(const FormEntries& entries);
    // Ends a run of typing, so the next keystroke starts a new step.
    void endRun() { history_.endRun(); }

    bool canUndo() const { return history_.canUndo(); }
    bool canRedo() const { return history_.canRedo(); }
    // Steps back or forth; false when there is no step.
    bool undo();
    bool redo();

    // `saved` (the entries as a save took them, or as opened) are those on disk: the document is
    // unmodified while it holds them, by an edit or a step back to them.
    void markSaved(const FormEntries& saved) { history_.markSaved(saved); }
    bool modified() const { return history_.modified(entries_); }

  private:
    // Records the entries before a change under `run` (empty: a step of its own) and makes it.
    bool change(const QString& run, const FormEntries& changed);

    FormEntries entries_;
    SnapshotHistory<FormEntries> history_;
};

}  // namespace pavexa
