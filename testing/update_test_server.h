#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>
#include <QUrl>

namespace pavexa::test {

// A small HTTP/1.1 server on 127.0.0.1 for the update tests. Each path answers with its
// configured response; unknown paths answer 404. Every answer closes its connection.
class UpdateTestServer : public QObject {
    Q_OBJECT
  public:
    struct Response {
        int status = 200;
        QByteArray body;
        // Without a declared length the closing connection ends the body.
        bool declareLength = true;
        // The connection is cut after this many body bytes (-1: the whole body is sent).
        qsizetype breakAfter = -1;
        // The body goes out in this many pieces, a little apart, so progress can be observed.
        int pieces = 1;
        QList<QPair<QByteArray, QByteArray>> headers;
    };

    UpdateTestServer();

    void serve(const QString& path, Response response);
    QUrl url(const QString& path) const;
    int requestCount(const QString& path) const { return requests_.value(path); }
    // The header lines (lower-case names) of the last request for `path`.
    QHash<QByteArray, QByteArray> lastHeaders(const QString& path) const { return headers_.value(path); }

  private:
    void accept();
    void answer(class QTcpSocket* socket, const QByteArray& request);

    QTcpServer server_;
    QHash<QString, Response> responses_;
    QHash<QString, int> requests_;
    QHash<QString, QHash<QByteArray, QByteArray>> headers_;
};

}  // namespace pavexa::test
