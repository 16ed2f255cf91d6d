#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace pavexa {

// What reading members of a zip file came to.
enum class ZipOutcome { Read, NotAZip, TooLarge, Damaged };

struct ZipMembers {
    ZipOutcome outcome = ZipOutcome::Read;
    QList<QByteArray> members;  // one per name asked for, in that order; empty when not in the zip
};

// The named members of the zip file at `path`, each whole and unpacked, none over `maxBytes`
// unpacked. minizip reads it; on Windows, where minizip would take the path in the ANSI code page,
// Qt's own zip reader does.
ZipMembers readZipMembers(const QString& path, const QList<QByteArray>& names, qint64 maxBytes);

}  // namespace pavexa
