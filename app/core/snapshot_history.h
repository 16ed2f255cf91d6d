#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace pavexa {

// The undo history of a document whose state is a value: each step keeps the whole state as it
// was before a change. Both workspaces' documents (the effect scene and the structure form) keep
// their history in one of these, so undo, redo, runs of typing and the "unsaved" mark behave the
// same in both.
//
// A run of edits to one field (typing into a text field) is one step: the first edit of a run
// records the state before it, the following edits of the same run record nothing.
template <class State>
class SnapshotHistory {
  public:
    explicit SnapshotHistory(int limit = 60) : limit_(limit > 0 ? limit : 1) {}

    // Records `before` (the state just before a change) as one undo step; the redo steps are
    // forgotten and any run ends. The oldest steps fall off beyond the limit.
    void record(State before) {
        undo_.append(std::move(before));
        while (undo_.size() > limit_)
            undo_.removeFirst();
        redo_.clear();
        run_.clear();
    }

    // Records `before` unless a run of edits under `key` is already going on; then `key`'s run
    // goes on until endRun(), record() or a step back or forth. True when a step was recorded.
    bool recordRun(const QString& key, State before) {
        if (!key.isEmpty() && run_ == key) return false;
        record(std::move(before));
        run_ = key;
        return true;
    }
    void endRun() { run_.clear(); }
    const QString& runKey() const { return run_; }

    bool canUndo() const { return !undo_.isEmpty(); }
    bool canRedo() const { return !redo_.isEmpty(); }

    // The state to go back to, given the state now (kept for redo); none when there is none.
    std::optional<State> undo(State current) { return step(undo_, redo_, std::move(current)); }
    // The state to go forth to, given the state now (kept for undo); none when there is none.
    std::optional<State> redo(State current) { return step(redo_, undo_, std::move(current)); }

    // Forgets every step (a new or opened document starts a history of its own).
    void clear() {
        undo_.clear();
        redo_.clear();
        run_.clear();
    }

    // The state as last saved or opened: coming back to it, by undo or by editing, counts as
    // unchanged.
    void markSaved(State saved) { saved_ = std::move(saved); }
    const std::optional<State>& saved() const { return saved_; }
    bool modified(const State& current) const { return !saved_ || !(*saved_ == current); }

    // Every state the history keeps, oldest undo step first, then the redo steps newest first,
    // for whoever must know what the steps still refer to (media, for instance).
    template <class Visit>
    void forEachStep(Visit&& visit) const {
        for (const State& state : undo_)
            visit(state);
        for (const State& state : redo_)
            visit(state);
    }

    int undoCount() const { return int(undo_.size()); }
    int redoCount() const { return int(redo_.size()); }
    int limit() const { return limit_; }

  private:
    std::optional<State> step(QList<State>& from, QList<State>& to, State current) {
        if (from.isEmpty()) return std::nullopt;
        to.append(std::move(current));
        run_.clear();
        return from.takeLast();
    }

    int limit_;
    QList<State> undo_;
    QList<State> redo_;
    QString run_;
    std::optional<State> saved_;
};

}  // namespace pavexa
