#pragma once

#include <QList>
#include <QString>

namespace pavexa::test {

// Ids of the live processes whose command line holds `text` (Linux: read from /proc); a process
// that has ended but is not yet reaped has no command line and is not listed.
QList<qint64> processesMentioning(const QString& text);

// Kills every process processesMentioning(text) lists, so a test that failed leaves none behind.
void killProcessesMentioning(const QString& text);

}  // namespace pavexa::test
