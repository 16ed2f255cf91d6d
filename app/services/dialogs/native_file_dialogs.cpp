/*
 * Asks the user for a path or a decision through Qt dialogs and delivers the answer in a QFuture.
 * A request builds its dialog on the heap under the active window and hands it to one of the two
 * ask helpers, which connect a handler, open the dialog and return while it is still on screen.
 * The handler for the finished signal later reads the choice and fulfils the promise, and the
 * dialog deletes itself. The answer needs a running event loop, so blocking the GUI thread on the
 * future would keep it from arriving.
 */
#include "app/services/dialogs/native_file_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPromise>
#include <QPushButton>

#include <functional>
#include <memory>

namespace pavexa {

namespace {

// Shows the dialog without a nested event loop and answers its choice when it closes.
QFuture<std::optional<QString>> ask(QFileDialog* dialog) {
    // The handler runs after this function has returned, so it shares ownership of the promise. If
    // the dialog is destroyed without emitting finished, for instance together with its parent
    // window, the last reference goes and QPromise cancels the future.
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    // The deletion is deferred to the event loop, so the handler below can still read the dialog.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, promise](int result) {
        std::optional<QString> path;
        const QStringList chosen = dialog->selectedFiles();
        // A rejected dialog may still have files selected, so the result code is tested as well.
        // An empty optional means that no path was chosen.
        if (result == QDialog::Accepted && !chosen.isEmpty()) path = chosen.first();
        promise->addResult(path);
        promise->finish();
    });
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    return promise->future();
}

// Shows the question without a nested event loop and answers what `answer` makes of the button
// pressed (nullptr when the question was closed).
template <class T>
QFuture<T> ask(QMessageBox* box, std::function<T(const QAbstractButton*)> answer) {
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QDialog::finished, box, [box, promise, answer](int) {
        // The result code is ignored because the buttons are custom ones; only the clicked button
        // tells which answer was given.
        promise->addResult(answer(box->clickedButton()));
        promise->finish();
    });
    box->setWindowModality(Qt::WindowModal);
    box->open();
    return promise->future();
}

class NativeFileDialogs final : public FileDialogs {
  public:
    QFuture<std::optional<QString>> askSavePath(const SaveDialogRequest& request) override {
        auto* dialog = new QFileDialog(QApplication::activeWindow());
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setDirectory(request.directory);
        dialog->selectFile(request.suggestedName);
        // The two lists must stay in step, index for index: label "Text" with pattern "txt" adds
        // "Text (*.txt)" to the filters and "txt" to the patterns.
        QStringList filters = {QStringLiteral("%1 (*.%2)").arg(request.typeLabel, request.pattern)};
        QStringList patterns = {request.pattern};
        for (const FileType& type : request.otherTypes) {
            filters << QStringLiteral("%1 (*.%2)").arg(type.label, type.pattern);
            patterns << type.pattern;
        }
        dialog->setNameFilters(filters);
        // Choosing another type gives the typed name that type's extension, as the user expects.
        QObject::connect(
            dialog, &QFileDialog::filterSelected, dialog, [dialog, filters, patterns](const QString& filter) {
                const qsizetype index = filters.indexOf(filter);
                const QStringList chosen = dialog->selectedFiles();
                if (index < 0 || chosen.isEmpty()) return;
                const QFileInfo typed(chosen.first());
                // Only the last suffix is replaced: "plan.v2.txt" with pattern "pdf" becomes
                // "plan.v2.pdf".
                dialog->selectFile(typed.completeBaseName() + QLatin1Char('.') + patterns[index]);
            });
        return ask(dialog);
    }

    QFuture<std::optional<QString>> askOpenPath(const OpenDialogRequest& request) override {
        auto* dialog = new QFileDialog(QApplication::activeWindow());
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        // An empty directory leaves the dialog at its own starting folder.
        if (!request.directory.isEmpty()) dialog->setDirectory(request.directory);
        QStringList patterns;
        for (const QString& extension : request.extensions)
            patterns << QStringLiteral("*.") + extension;
        // The extensions are expected without a dot: "png" and "jpg" give "Label (*.png *.jpg)".
        dialog->setNameFilter(
            QStringLiteral("%1 (%2)").arg(request.groupLabel, patterns.join(QLatin1Char(' '))));
        return ask(dialog);
    }

    QFuture<UnsavedAnswer> askUnsaved(const QString& title, const QString& text) override {
        auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::NoButton,
                                    QApplication::activeWindow());
        QAbstractButton* save = box->addButton(QStringLiteral("保存"), QMessageBox::AcceptRole);
        QAbstractButton* discard = box->addButton(QStringLiteral("不保存"), QMessageBox::DestructiveRole);
        box->addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        box->setDefaultButton(qobject_cast<QPushButton*>(save));
        // The button pointers are only compared, not dereferenced; the box owns the buttons.
        return ask<UnsavedAnswer>(box, [save, discard](const QAbstractButton* pressed) {
            // Whatever is neither of the two buttons, nullptr included, counts as Cancel, so work
            // is discarded only on an explicit press.
            return pressed == save      ? UnsavedAnswer::Save
                   : pressed == discard ? UnsavedAnswer::Discard
                                        : UnsavedAnswer::Cancel;
        });
    }

    QFuture<std::optional<bool>> askChoice(const QString& title, const QString& text, const QString& accept,
                                           const QString& reject) override {
        auto* box = new QMessageBox(QMessageBox::Question, title, text, QMessageBox::NoButton,
                                    QApplication::activeWindow());
        QAbstractButton* yes = box->addButton(accept, QMessageBox::AcceptRole);
        QAbstractButton* no = box->addButton(reject, QMessageBox::DestructiveRole);
        box->setDefaultButton(qobject_cast<QPushButton*>(yes));
        // Keeps a refusal (false) apart from no answer at all (nullopt), so callers must test the
        // optional before its value.
        return ask<std::optional<bool>>(box, [yes, no](const QAbstractButton* pressed) {
            return pressed == yes  ? std::optional<bool>(true)
                   : pressed == no ? std::optional<bool>(false)
                                   : std::nullopt;
        });
    }
};

}  // namespace

FileDialogs& nativeFileDialogs() {
    static NativeFileDialogs dialogs;
    return dialogs;
}

}  // namespace pavexa
