#pragma once

#include <QByteArray>
#include <QException>
#include <QFuture>
#include <QString>

#include <exception>

namespace pavexa {

// What went wrong, so that the window can pick its message style and the command line its exit
// code without reading the words: bad input is the user's to mend (exit code 2), the rest is not.
enum class FailureKind {
    BadInput,   // a value, an option or a file's content the program refuses
    File,       // a file or folder that cannot be read or written
    Resource,   // memory, disk space, a missing program or library, a process that failed
    Cancelled,  // the user or a signal stopped the work
    Internal,   // anything the program did not foresee
};

// Every error the program shows, with the words the user reads. It travels through QFuture (a
// QException), and `what()` gives the same words in UTF-8 for logs and foreign handlers.
// `detail` says more for code that needs it: the field of a file at fault ("screens[1].sw"),
// an error code ("LIBRARY_NOT_LOADED"), or nothing.
class Failure : public QException {
  public:
    explicit Failure(QString message, QString detail = {}, FailureKind kind = FailureKind::Internal)
        : message_(std::move(message)), detail_(std::move(detail)), kind_(kind), utf8_(message_.toUtf8()) {}
    static Failure badInput(QString message, QString detail = {}) {
        return Failure(std::move(message), std::move(detail), FailureKind::BadInput);
    }
    static Failure file(QString message, QString detail = {}) {
        return Failure(std::move(message), std::move(detail), FailureKind::File);
    }
    static Failure resource(QString message, QString detail = {}) {
        return Failure(std::move(message), std::move(detail), FailureKind::Resource);
    }
    static Failure cancelled(QString message = QStringLiteral("已取消"), QString detail = {}) {
        return Failure(std::move(message), std::move(detail), FailureKind::Cancelled);
    }

    const QString& message() const { return message_; }
    const QString& detail() const { return detail_; }
    FailureKind kind() const { return kind_; }
    const char* what() const noexcept override { return utf8_.constData(); }
    void raise() const override { throw *this; }
    Failure* clone() const override { return new Failure(*this); }

  private:
    QString message_;
    QString detail_;
    FailureKind kind_;
    QByteArray utf8_;
};

// The words of a failure as the user reads them after a message's own prefix: the message of a
// Failure, the text of any other exception (also when a worker wrapped it for the trip through a
// future), "内存不足" when memory ran out, "未知错误" for anything else. This is the one place
// that turns a failure into words.
QString failureText(const std::exception_ptr& failure);

// The kind of a failure: a Failure's own, Resource when memory ran out, Internal otherwise.
FailureKind failureKind(const std::exception_ptr& failure);

// The exit code of a command that ended with a failure of this kind: 2 for bad input, else 1.
int exitCodeFor(FailureKind kind);

// The failure text of a finished future, or an empty text when it did not fail.
template <class T>
QString failureText(const QFuture<T>& future) {
    try {
        QFuture<T>(future).waitForFinished();
    } catch (...) {
        return failureText(std::current_exception());
    }
    return {};
}

}  // namespace pavexa
