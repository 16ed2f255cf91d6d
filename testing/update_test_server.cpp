/*
 * Answers HTTP requests on the loopback interface from canned responses keyed by path. Each
 * accepted socket collects bytes until the blank line that ends a request head; then the request
 * is recorded, the reply head is written and the body follows in timed parts until the connection
 * closes. It runs on Qt signals and timers, so a test in the same thread must keep its event loop
 * turning while it waits.
 */
#include "testing/update_test_server.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace pavexa::test {

namespace {

constexpr int kPieceGapMs = 15;

QByteArray reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

// Sends `body[from, end)` in `pieces` parts, then closes the connection.
void sendPieces(QTcpSocket* socket, QByteArray body, int pieces, qsizetype from = 0) {
    // The client may have gone away between two parts; the rest of the body is then dropped.
    if (socket->state() != QAbstractSocket::ConnectedState) return;
    // Rounds up, so 10 bytes in 3 pieces go out as 4, 4 and 2.
    const qsizetype step = (body.size() + pieces - 1) / qMax(1, pieces);
    if (from >= body.size()) {
        socket->disconnectFromHost();
        return;
    }
    // The minimum of 1 keeps `from` advancing.
    socket->write(body.mid(from, qMax<qsizetype>(step, 1)));
    socket->flush();
    // With the socket as context, the timer is dropped if the socket is destroyed first.
    QTimer::singleShot(kPieceGapMs, socket, [socket, body, pieces, from, step] {
        sendPieces(socket, body, pieces, from + qMax<qsizetype>(step, 1));
    });
}

}  // namespace

UpdateTestServer::UpdateTestServer() {
    // No port is given, so the system picks a free one, which url() reads back.
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, &UpdateTestServer::accept);
}

void UpdateTestServer::serve(const QString& path, Response response) {
    responses_.insert(path, std::move(response));
}

QUrl UpdateTestServer::url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
}

void UpdateTestServer::accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, received] {
            if (received->contains("\r\n\r\n")) return;  // already answered
            received->append(socket->readAll());
            if (received->contains("\r\n\r\n")) answer(socket, *received);
        });
    }
}

void UpdateTestServer::answer(QTcpSocket* socket, const QByteArray& request) {
    // Splitting at '\n' leaves a '\r' at line ends, which the trimming below removes.
    const QList<QByteArray> lines = request.left(request.indexOf("\r\n\r\n")).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    const QString path = QString::fromUtf8(requestLine.value(1));
    ++requests_[path];
    QHash<QByteArray, QByteArray> headers;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    headers_.insert(path, headers);

    Response response = responses_.value(path, Response{.status = 404, .body = "not found"});
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
    head += "Connection: close\r\nContent-Type: application/octet-stream\r\n";
    // Counts the whole body even when breakAfter cuts it, so a client can tell that bytes are
    // missing.
    if (response.declareLength)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    head += "\r\n";
    socket->write(head);

    QByteArray body = response.body;
    if (response.breakAfter >= 0) body.truncate(response.breakAfter);
    sendPieces(socket, body, response.pieces);
}

}  // namespace pavexa::test
