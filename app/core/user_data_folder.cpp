/*
 * Appends "/pavexa" to Qt's generic per-user data location; it only composes the path and does not
 * create the folder.
 */
#include "app/core/user_data_folder.h"

#include <QStandardPaths>

namespace pavexa {

QString userDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/pavexa");
}

}  // namespace pavexa
