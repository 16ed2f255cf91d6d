#pragma once

#include <QString>

namespace pavexa::test {

// Whether the system has what the hostile-file cases open: named pipes in the file system and the
// /dev devices. POSIX systems have both, Windows neither.
bool hasPipesAndDevices();

// Starts a test that needs named pipes and /dev devices; on a system without them the test is
// skipped, with the reason in its output, and counted as skipped.
#define PAVEXA_SKIP_WITHOUT_PIPES_AND_DEVICES() \
    if (!::pavexa::test::hasPipesAndDevices())  \
    GTEST_SKIP() << "Windows has no named pipes in the file system and no /dev devices"

// A named pipe made with mkfifo that nobody writes to, so opening it for reading blocks. When
// it goes it opens its own write end once, which releases a reader stuck in open() (it then
// reads an end of file), and removes the pipe. Never valid where hasPipesAndDevices() is false.
class Fifo {
  public:
    explicit Fifo(QString path);
    ~Fifo();
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;

    bool isValid() const { return valid_; }
    const QString& path() const { return path_; }

  private:
    QString path_;
    bool valid_;
};

// Makes a sparse file of `bytes` zero bytes that takes next to no disk space; true on success.
bool makeSparseFile(const QString& path, qint64 bytes);

}  // namespace pavexa::test
