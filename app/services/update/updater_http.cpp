/*
 * Runs one HTTP GET on Qt's event loop and turns network errors into readable text. `start` either
 * queues a refusal or connects the reply's signals; body data then flows through `readAvailable`
 * to the chunk handler, and every ending meets in `finish`, which `done_` lets through once. The
 * connect timer covers only the wait until the request is sent or the answer begins. `finish`
 * schedules the object's own deletion, so it must be created with `new` and started once.
 */
#include "app/services/update/updater_http.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "app/services/update/updater_settings.h"

namespace pavexa {

QString networkFailureText(QNetworkReply::NetworkError error, const QString& technical) {
    QString words;
    switch (error) {
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::ProxyNotFoundError:
            words = QStringLiteral("找不到服务器");
            break;
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::ProxyConnectionRefusedError:
            words = QStringLiteral("服务器拒绝连接");
            break;
        case QNetworkReply::TimeoutError:
        case QNetworkReply::ProxyTimeoutError:
            words = QStringLiteral("连接超时");
            break;
        case QNetworkReply::SslHandshakeFailedError:
            words = QStringLiteral("安全连接失败");
            break;
        case QNetworkReply::TooManyRedirectsError:
        case QNetworkReply::InsecureRedirectError:
            words = QStringLiteral("重定向失败");
            break;
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::TemporaryNetworkFailureError:
            words = QStringLiteral("网络连接中断");
            break;
        default:
            words = QStringLiteral("网络错误");
            break;
    }
    // The two-argument `arg` fills both places in one pass, so a "%1" inside the technical text is
    // not taken for a placeholder.
    return technical.isEmpty() ? words : QStringLiteral("%1（%2）").arg(words, technical);
}

UpdateHttpGet::UpdateHttpGet(Request request, ChunkHandler onChunk, DoneHandler onDone, QObject* parent)
    : QObject(parent),
      request_(std::move(request)),
      onChunk_(std::move(onChunk)),
      onDone_(std::move(onDone)) {
    connectTimer_.setSingleShot(true);
    connect(&connectTimer_, &QTimer::timeout, this, [this] {
        // The cast cuts off fractions: 20000 ms reads as 20 seconds, 1500 ms as 1.
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(request_.connectTimeout).count();
        finish(QStringLiteral("连接超时（%1 秒）").arg(seconds));
    });
}

void UpdateHttpGet::start() {
    const QUrl& url = request_.url;
    QString refusal;
    if (url.isEmpty())
        refusal = QStringLiteral("地址为空");
    else if (!isAllowedUpdateUrl(url))
        refusal = QStringLiteral("拒绝不安全的地址（只接受 HTTPS）：%1").arg(url.toString());
    if (!refusal.isEmpty()) {
        // Still answer through the event loop, as a real transfer would.
        QMetaObject::invokeMethod(
            this, [this, refusal] { finish(refusal); }, Qt::QueuedConnection);
        // `reply_` is still null and the timer never ran; `finish` copes with both.
        return;
    }

    // Being a child of this object, the client goes away with it after `finish`.
    client_ = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    for (const auto& [name, value] : request_.headers)
        request.setRawHeader(name, value);
    // With this policy Qt holds every redirect until `redirectAllowed` is emitted, so the target
    // is checked before anything is requested from it.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    reply_ = client_->get(request);

    connect(reply_, &QNetworkReply::redirected, this, [this](const QUrl& target) {
        if (isAllowedUpdateUrl(target))
            emit reply_->redirectAllowed();
        else
            finish(QStringLiteral("拒绝重定向到不安全的地址：%1").arg(target.toString()));
    });
    // Once the request is on its way the connection stands; from here on reading may take as
    // long as it takes.
    connect(reply_, &QNetworkReply::requestSent, &connectTimer_, &QTimer::stop);
    connect(reply_, &QNetworkReply::metaDataChanged, &connectTimer_, &QTimer::stop);
    connect(reply_, &QNetworkReply::readyRead, this, &UpdateHttpGet::readAvailable);
    connect(reply_, &QNetworkReply::finished, this, &UpdateHttpGet::onFinished);
    // A `connectTimeout` left at its default of 0 would expire on the next turn of the event loop,
    // so callers must set one.
    connectTimer_.start(request_.connectTimeout);
}

// Also -1 before `start`, and when the header is not a number.
qint64 UpdateHttpGet::contentLength() const {
    if (!reply_) return -1;
    bool ok = false;
    const qint64 length = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    return ok ? length : -1;
}

// A missing status means no HTTP answer came, e.g. the host was not found. That passes here so
// that `onFinished` can report the network error instead. Any other status than 200 fails, 204 and
// 206 included.
bool UpdateHttpGet::statusIsOk(QString* error) const {
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || status.toInt() == 200) return true;
    *error = request_.statusPrefix + QString::number(status.toInt());
    return false;
}

void UpdateHttpGet::readAvailable() {
    if (done_) return;
    connectTimer_.stop();
    // Read before the status check, so the body of a refused answer is drained rather than piling
    // up in the reply.
    const QByteArray chunk = reply_->readAll();
    // The body of a refusal is of no interest; the status is reported once the reply ends.
    QString error;
    if (!statusIsOk(&error)) return;
    // `onFinished` calls this directly, possibly with nothing left to read; the handler is spared
    // empty chunks.
    if (chunk.isEmpty()) return;
    error = onChunk_(chunk, contentLength());
    if (!error.isEmpty()) finish(error);
}

void UpdateHttpGet::onFinished() {
    if (done_) return;
    QString error;
    // The status comes before the network error because Qt reports a 404 as an error too, and the
    // prefixed status text should win.
    if (!statusIsOk(&error)) return finish(error);
    // A connection lost in the middle of a 200 body ends up here.
    if (reply_->error() != QNetworkReply::NoError)
        return finish(networkFailureText(reply_->error(), reply_->errorString()));
    // Bytes may still be buffered when the reply finishes. The handler can reject them and thereby
    // end the transfer, hence the second look at `done_`.
    readAvailable();
    if (!done_) finish({});
}

void UpdateHttpGet::finish(const QString& error) {
    if (done_) return;
    // Set before anything else, so that a nested call during the abort or the handler returns at
    // once.
    done_ = true;
    connectTimer_.stop();
    if (reply_) {
        // Cut the reply loose first so that aborting it cannot call back into us.
        reply_->disconnect(this);
        reply_->disconnect(&connectTimer_);
        if (reply_->isRunning()) reply_->abort();
    }
    onDone_(error);
    // Deletion waits for the event loop, since this often runs inside a signal of `reply_` or
    // `connectTimer_`, which are destroyed along with this object.
    deleteLater();
}

}  // namespace pavexa
