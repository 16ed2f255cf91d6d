#pragma once

#include <QByteArray>
#include <QException>
#include <QFuture>
#include <QString>

#include <exception>

namespace pavexa {

// Every error the program shows, with the words the user reads. It travels through QFuture (a
// QException), and `what()` gives the same words in UTF-8 for logs and foreign handlers.
// `detail` says more for code that needs it: the field of a file at fault ("screens[1].sw"),
// an error code ("LIBRARY_NOT_LOADED"), or nothing.
class Failure : public QException {
  public:
    explicit Failure(QString message, QString detail = {})
        : message_(std::move(message)), detail_(std::move(detail)), utf8_(message_.toUtf8()) {}
    const QString& message() const { return message_; }
    const QString& detail() const { return detail_; }
    const char* what() const noexcept override { return utf8_.constData(); }
    void raise() const override { throw *this; }
    Failure* clone() const override { return new Failure(*this); }

  private:
    QString message_;
    QString detail_;
    QByteArray utf8_;
};

// The words of a failure as the user reads them after a message's own prefix: the message of a
// Failure, the text of any other exception (also when a worker wrapped it for the trip through a
// future), "内存不足" when memory ran out, "未知错误" for anything else.
QString failureText(const std::exception_ptr& failure);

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
