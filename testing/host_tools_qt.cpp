/*
 * Prefers a tool in /usr/bin to the search path and hands file paths through unchanged.
 */
#include <QFile>

#include "testing/host_tools.h"

namespace pavexa::test {

QString hostTool(const QString& name) {
    const QString debian = QStringLiteral("/usr/bin/") + name;
    return QFile::exists(debian) ? debian : name;
}

QString hostPath(const QString& path) {
    return path;
}

}  // namespace pavexa::test
