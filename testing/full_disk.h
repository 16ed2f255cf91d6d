#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

namespace pavexa::test {

// A small tmpfs of its own (256 KB unless told), mounted in a fresh folder and unmounted when it goes, for
// seeing what a save does when the disk fills. Mounting needs root (as here and in CI); where
// it is not permitted, and on Windows, isMounted() is false and skipReason() says why.
class FullDisk {
  public:
    explicit FullDisk(const QByteArray& size = "256k");
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool isMounted() const { return mounted_; }
    const QString& skipReason() const { return skipReason_; }
    QString path(const QString& name) const { return folder_.filePath(name); }
    const QString& root() const { return root_; }

    // Puts a file of `bytes` there; true on success.
    bool put(const QString& name, const QByteArray& bytes) const;
    // Fills what is left with a file "filler" written in 4 KB blocks until the disk refuses.
    void fill() const;
    // Every file there with its bytes.
    QMap<QString, QByteArray> contents() const;

  private:
    QTemporaryDir folder_;
    QString root_;
    bool mounted_ = false;
    QString skipReason_;
};

}  // namespace pavexa::test
