#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testing/hostile_files.h"

namespace pavexa::test {

bool hasPipesAndDevices() {
    return true;
}

Fifo::Fifo(QString path)
    : path_(std::move(path)), valid_(mkfifo(QFile::encodeName(path_).constData(), 0600) == 0) {}

Fifo::~Fifo() {
    if (!valid_) return;
    // Without a reader this fails at once (ENXIO) instead of blocking, which is fine too.
    const int writer = open(QFile::encodeName(path_).constData(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);
    QFile::remove(path_);
}

}  // namespace pavexa::test
