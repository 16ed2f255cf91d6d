#pragma once

#include <QString>

namespace pavexa::test {

// A named pipe made with mkfifo that nobody writes to, so opening it for reading blocks. When
// it goes it opens its own write end once, which releases a reader stuck in open() (it then
// reads an end of file), and removes the pipe.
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
