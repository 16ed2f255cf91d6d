/*
 * Finds processes through /proc by a piece of their command line and can kill them. The text
 * should be one that only the processes meant carry, such as a test's own folder, because any
 * match is killed.
 */
#include "testing/process_list.h"

#include <QDir>
#include <QFile>

#include <signal.h>

namespace pavexa::test {

QList<qint64> processesMentioning(const QString& text) {
    const QByteArray wanted = text.toLocal8Bit();
    QList<qint64> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        const qint64 id = entry.toLongLong(&isNumber);
        if (!isNumber) continue;
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(id));
        // Arguments are separated by zero bytes here, so a text with a blank does not match across
        // two arguments. A process that has ended meanwhile is passed over.
        if (commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().contains(wanted)) found << id;
    }
    return found;
}

void killProcessesMentioning(const QString& text) {
    for (const qint64 id : processesMentioning(text))
        kill(pid_t(id), SIGKILL);
}

}  // namespace pavexa::test
