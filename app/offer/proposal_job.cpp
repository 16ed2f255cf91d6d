/*
 * Makes the proposal PDF on a worker thread and hands it back through a QFuture. The lambda copies
 * the design into the inputs, prices it when a price list is given, renders the pictures and then
 * lays out the pages, which need those pictures. Both long steps call report, which moves the
 * progress on and stops the work once the future is cancelled.
 */
#include "app/offer/proposal_job.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

#include "app/core/failure.h"
#include "app/offer/proposal.h"
#include "app/pricing/quotation.h"

namespace pavexa {

namespace {

// Rendering the pictures takes about as long as laying out and compressing every page.
constexpr double kMockupShare = 0.6;

void report(QPromise<QByteArray>& promise, double share, const QString& text) {
    // QPromise only flags a cancel, so throwing from here is what leaves renderMockup or
    // proposalPdf midway.
    if (promise.isCanceled()) throw Failure::cancelled();
    promise.setProgressValueAndText(int(std::lround(share * kProposalProgressSteps)), text);
}

}  // namespace

QFuture<QByteArray> renderProposal(ProposalSource source, int mockupLongSide) {
    return QtConcurrent::run(
        [mockupLongSide](QPromise<QByteArray>& promise, const ProposalSource& source) {
            promise.setProgressRange(0, kProposalProgressSteps);
            ProposalInputs inputs;
            inputs.model = source.model;
            inputs.project = source.project;
            inputs.date = source.date;
            if (source.prices)
                inputs.quotation = makeQuotation(source.model, *source.prices, source.project, source.date);
            inputs.mockup = renderMockup(
                source.scene, source.resources, source.model, mockupLongSide, [&](int done, int count) {
                    report(promise, kMockupShare * done / count,
                           QStringLiteral("正在生成效果图 %1 / %2").arg(done + 1).arg(count));
                });
            report(promise, kMockupShare, QStringLiteral("正在排版方案书"));
            const QByteArray pdf = proposalPdf(inputs, kUiFontResource, [&](int page, int pageCount) {
                // Page 5 of 10 gives 0.6 + 0.4 * 0.5 = 0.8, step 800 of 1000.
                report(promise, kMockupShare + (1 - kMockupShare) * page / pageCount,
                       QStringLiteral("正在排版方案书 第 %1 / %2 页").arg(page).arg(pageCount));
            });
            report(promise, 1, QString());
            promise.addResult(pdf);
        },
        std::move(source));
}

}  // namespace pavexa
