/*
 * Produces the proposal PDF in stages. start gathers the data of both workspaces and hands it to a
 * render job, made runs when the watched future finishes and leads to a save dialog or a message,
 * and finish reports the outcome. running_ stays set from start until finish, the time in the save
 * dialog included, so a second request in between is turned away.
 */
#include "app/frame/proposal_flow.h"

#include <QDate>

#include <exception>

#include "app/core/async.h"
#include "app/core/failure.h"
#include "app/core/notifier.h"
#include "app/drawing/workspace/drawing_workspace.h"
#include "app/effect/editor/editor_state.h"
#include "app/effect/workspace/effect_workspace.h"
#include "app/offer/proposal.h"
#include "app/offer/proposal_job.h"
#include "app/services/dialogs/desktop.h"
#include "app/services/dialogs/save_report.h"

namespace pavexa {

namespace {

const QString kFailurePrefix = QStringLiteral("方案书导出失败：");

}  // namespace

ProposalFlow::ProposalFlow(DrawingWorkspace& drawing, EffectWorkspace& effect, QObject* parent)
    : QObject(parent), drawing_(drawing), effect_(effect) {
    connect(&watcher_, &QFutureWatcher<QByteArray>::progressValueChanged, this, &ProposalFlow::changed);
    connect(&watcher_, &QFutureWatcher<QByteArray>::progressTextChanged, this, &ProposalFlow::changed);
    connect(&watcher_, &QFutureWatcher<QByteArray>::finished, this, &ProposalFlow::made);
}

void ProposalFlow::start(Notifier& teller) {
    if (running_) return teller.notify(QStringLiteral("方案书正在生成，请稍候"), true);
    const DrawingState& design = drawing_.state();
    // A design that is up to date and has a model skips generate. Otherwise generate has to
    // succeed first, since the model is dereferenced below.
    if ((design.dirty || !design.model) && !drawing_.generate())
        return teller.notify(kFailurePrefix + QStringLiteral("结构参数有误，请先在结构图纸中修正"), true);
    const EditorState& editor = effect_.state();
    ProposalSource source{*design.model,         design.project,   QDate::currentDate(),
                          editor.scene().copy(), editor.resources, drawing_.prices()};
    teller_ = &teller;
    baseName_ = proposalBaseName(*design.model);
    running_ = true;
    watcher_.setFuture(renderProposal(std::move(source), kProposalMockupLongSide));
    teller.notify(QStringLiteral("正在生成方案书…"));
    emit changed();
}

void ProposalFlow::cancel() {
    // Asks the job to stop and no more; running_ is cleared later, when the watcher reports the
    // end and made calls finish.
    if (running_) watcher_.cancel();
}

double ProposalFlow::progress() const {
    return double(watcher_.progressValue()) / kProposalProgressSteps;
}

QString ProposalFlow::progressText() const {
    return watcher_.progressText().isEmpty() ? QStringLiteral("正在生成方案书") : watcher_.progressText();
}

void ProposalFlow::made() {
    emit changed();  // the progress is over, whatever comes of it
    const QString cancelled = QStringLiteral("已取消导出方案书");
    QFuture<QByteArray> future = watcher_.future();
    // A failure marks the future cancelled too: the failure is read first.
    try {
        // The future has already finished, so this does not block; it is called because it
        // rethrows what the job threw.
        future.waitForFinished();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (failureKind(failure) == FailureKind::Cancelled) return finish(cancelled, false);
        return finish(kFailurePrefix + failureText(failure), true);
    }
    // result() below needs a stored result, so a cancelled or empty future has to end here.
    if (future.isCanceled() || future.resultCount() == 0) return finish(cancelled, false);
    whenDone(
        saveFileDialog(future.result(), QStringLiteral("pdf"), baseName_, false), this,
        [this](QFuture<SaveOutcome> outcome) {
            const Notice notice = saveNotice(outcome, {QStringLiteral("方案书已保存："), kFailurePrefix});
            finish(notice.text, notice.error);
        });
}

void ProposalFlow::finish(const QString& text, bool error) {
    running_ = false;
    // teller_ is a QPointer and turns null if the notifier is destroyed meanwhile; the outcome
    // then goes untold, but running_ is reset all the same.
    if (teller_) teller_->notify(text, error);
    emit changed();
}

}  // namespace pavexa
