#pragma once

#include <QMetaType>
#include <QString>

#include <optional>

#include "app/services/update/updater_info.h"

namespace pavexa {

enum class UpdateStatus {
    latest,      // check succeeded, no newer version
    update,      // check succeeded, a newer version exists
    downloaded,  // installer downloaded; the message holds its full path
    started,     // installer process started
    error,       // a step failed; the message holds the reason
};

// "UpdateStatus." followed by the value's name, e.g. "UpdateStatus.latest".
QString toString(UpdateStatus status);

// One outcome of the update service, as sent on its result stream.
struct UpdateResult {
    UpdateStatus status = UpdateStatus::error;
    std::optional<UpdateInfo> info;  // absent for errors
    QString message;                 // empty unless the status says otherwise
};

}  // namespace pavexa

Q_DECLARE_METATYPE(pavexa::UpdateResult)
