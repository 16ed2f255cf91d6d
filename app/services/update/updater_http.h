#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace pavexa {

// What a failed request means in the user's words, with Qt's technical text after it in brackets
// ("找不到服务器（Host x not found）").
QString networkFailureText(QNetworkReply::NetworkError error, const QString& technical);

// One GET with its own HTTP client, closed when the transfer ends. The body is handed over
// chunk by chunk as it arrives. The connection must be established within `connectTimeout`;
// reading the body has no time limit. Only addresses allowed by `isAllowedUpdateUrl` are
// fetched, redirects included.
class UpdateHttpGet : public QObject {
    Q_OBJECT
  public:
    struct Request {
        QUrl url;
        QList<QPair<QByteArray, QByteArray>> headers;
        std::chrono::milliseconds connectTimeout{0};
        // Put before the status number when the answer is not 200, e.g. "升级接口返回 ".
        QString statusPrefix;
    };
    // Receives each chunk of a 200 answer with the declared body length (-1 when none was
    // declared); a non-empty return text aborts the transfer with that error.
    using ChunkHandler = std::function<QString(const QByteArray& chunk, qint64 contentLength)>;
    // Called exactly once, on the event loop: an empty text on success, else the error.
    using DoneHandler = std::function<void(const QString& error)>;

    UpdateHttpGet(Request request, ChunkHandler onChunk, DoneHandler onDone, QObject* parent = nullptr);

    // Starts the transfer; the object deletes itself after `onDone` ran.
    void start();

    // The body length the server declared, or -1 when it declared none.
    qint64 contentLength() const;

  private:
    void readAvailable();
    void onFinished();
    void finish(const QString& error);
    bool statusIsOk(QString* error) const;

    Request request_;
    ChunkHandler onChunk_;
    DoneHandler onDone_;
    QNetworkAccessManager* client_ = nullptr;
    QNetworkReply* reply_ = nullptr;
    QTimer connectTimer_;
    bool done_ = false;
};

}  // namespace pavexa
