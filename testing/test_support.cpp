/*
 * Resolves paths against the source folder set at build time and polls conditions while Qt's
 * events run.
 */
#include "testing/test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

namespace pavexa::test {

QString sourcePath(const QString& relative) {
    return QDir(QStringLiteral(PAVEXA_SOURCE_DIR)).filePath(relative);
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    QDeadlineTimer deadline(timeout);
    // The condition is tested before the deadline, so even a zero timeout checks it once.
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

}  // namespace pavexa::test
