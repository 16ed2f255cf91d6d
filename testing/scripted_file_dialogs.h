#pragma once

#include <QFuture>
#include <QStringList>

#include <functional>
#include <optional>

#include "app/services/dialogs/desktop.h"

namespace pavexa::test {

// Stands in for the native dialogs: answers each question with a scripted path (nothing = the
// user cancelled) and remembers what it was asked. Installed for its own lifetime.
class ScriptedFileDialogs final : public FileDialogs {
  public:
    // Each starts from the default folders, whatever an earlier case chose.
    ScriptedFileDialogs() : previous_(setFileDialogs(this)) { forgetDialogFolders(); }
    ~ScriptedFileDialogs() override { setFileDialogs(previous_); }
    ScriptedFileDialogs(const ScriptedFileDialogs&) = delete;
    ScriptedFileDialogs& operator=(const ScriptedFileDialogs&) = delete;

    std::optional<QString> answer;
    // When set, answers save dialogs instead of `answer` (for instance with the proposed name).
    std::function<std::optional<QString>(const SaveDialogRequest&)> onSave;
    std::optional<SaveDialogRequest> lastSave;
    std::optional<OpenDialogRequest> lastOpen;
    int saveQuestions = 0;
    // Cases that are not about the question go on as after "不保存".
    UnsavedAnswer unsavedAnswer = UnsavedAnswer::Discard;
    // When set, answers by the question's title instead of `unsavedAnswer`.
    std::function<UnsavedAnswer(const QString& title)> onUnsaved;
    QStringList unsavedQuestions;  // the titles asked, in order
    // Two-answer questions are closed without an answer unless scripted.
    std::optional<bool> choiceAnswer;
    QStringList choiceQuestions;  // "title: text", in order

    QFuture<std::optional<QString>> askSavePath(const SaveDialogRequest& request) override {
        lastSave = request;
        ++saveQuestions;
        return QtFuture::makeReadyFuture(onSave ? onSave(request) : answer);
    }
    QFuture<std::optional<QString>> askOpenPath(const OpenDialogRequest& request) override {
        lastOpen = request;
        return QtFuture::makeReadyFuture(answer);
    }
    QFuture<UnsavedAnswer> askUnsaved(const QString& title, const QString&) override {
        unsavedQuestions << title;
        return QtFuture::makeReadyFuture(onUnsaved ? onUnsaved(title) : unsavedAnswer);
    }
    QFuture<std::optional<bool>> askChoice(const QString& title, const QString& text, const QString&,
                                           const QString&) override {
        choiceQuestions << title + QStringLiteral(": ") + text;
        return QtFuture::makeReadyFuture(choiceAnswer);
    }

  private:
    FileDialogs* previous_;
};

}  // namespace pavexa::test
