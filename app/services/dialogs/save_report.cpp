/*
 * Turns the future of a finished save into one notice, ruling out a thrown failure and a
 * cancellation before it reads the outcome, whose own error and cancelled states are tested before
 * its path.
 */
#include "app/services/dialogs/save_report.h"

#include "app/core/failure.h"

namespace pavexa {

Notice saveNotice(const QFuture<SaveOutcome>& saved, const SaveWords& words) {
    if (const QString failure = failureText(saved); !failure.isEmpty())
        return {words.failurePrefix + failure, true};
    // A cancelled future may hold no result, and result() needs one.
    if (saved.isCanceled() || saved.resultCount() == 0) return {QStringLiteral("已取消保存"), false};
    const SaveOutcome outcome = saved.result();
    if (outcome.failed()) return {words.failurePrefix + outcome.error, true};
    if (outcome.cancelled()) return {QStringLiteral("已取消保存"), false};
    return {words.savedPrefix + *outcome.path, false};
}

}  // namespace pavexa
