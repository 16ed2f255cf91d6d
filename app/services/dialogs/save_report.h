#pragma once

#include <QFuture>
#include <QString>

#include "app/core/notifier.h"
#include "app/services/dialogs/desktop.h"

namespace pavexa {

// The notice a finished save leaves, for every save of both workspaces: the saved path after
// `words.savedPrefix`, "已取消保存" (also when the future was cancelled), or the failure (a failed
// write or a thrown failure) after `words.failurePrefix`, in the error style.
Notice saveNotice(const QFuture<SaveOutcome>& saved, const SaveWords& words);

}  // namespace pavexa
