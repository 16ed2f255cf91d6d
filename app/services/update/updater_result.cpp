/*
 * Gives each update status a fixed text form.
 */
#include "app/services/update/updater_result.h"

namespace pavexa {

QString toString(UpdateStatus status) {
    switch (status) {
        case UpdateStatus::latest:
            return QStringLiteral("UpdateStatus.latest");
        case UpdateStatus::update:
            return QStringLiteral("UpdateStatus.update");
        case UpdateStatus::downloaded:
            return QStringLiteral("UpdateStatus.downloaded");
        case UpdateStatus::started:
            return QStringLiteral("UpdateStatus.started");
        case UpdateStatus::error:
            return QStringLiteral("UpdateStatus.error");
    }
    // Reached only by a value outside the enumeration. Leaving out a `default` label lets the
    // compiler warn when a new status has no case.
    return {};
}

}  // namespace pavexa
