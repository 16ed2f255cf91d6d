#pragma once

#include <QCoreApplication>
#include <QException>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

#include <type_traits>
#include <utility>

#include "app/core/failure.h"

namespace pavexa {

// Runs `step(done)` on the UI thread once `future` has finished (successfully or not), but only
// while `owner` exists; otherwise the step is skipped, and a step that yields a value fails with
// Failure instead. The chain hangs off the application object rather than off `owner`:
// a continuation whose context object dies first trips an assertion in this version of Qt.
template <class T, class Step>
auto whenDone(QFuture<T> future, QObject* owner, Step step) {
    using Result = std::invoke_result_t<Step&, QFuture<T>>;
    return future.then(
        QCoreApplication::instance(),
        [owner = QPointer<QObject>(owner), step = std::move(step)](QFuture<T> done) mutable -> Result {
            if (!owner) {
                if constexpr (std::is_void_v<Result>)
                    return;
                else
                    throw Failure(QStringLiteral("owner gone"));
            }
            return step(std::move(done));
        });
}

// The path a file dialog answered, or nothing when it was cancelled (or could not be shown).
inline std::optional<QString> chosenPath(QFuture<std::optional<QString>>& chosen) {
    try {
        chosen.waitForFinished();
        return chosen.resultCount() > 0 ? chosen.result() : std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace pavexa
