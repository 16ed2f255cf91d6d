/*
 * Carries an update through three steps: fetching the manifest, downloading the installer into a
 * temporary folder, and having it verified and started. A successful check must come first,
 * because it fills latestInfo_, from which the download takes its address and file name. Check and
 * download share busy_, so only one of them runs at a time. Both return at once and end in their
 * finish method, which announces the outcome through the queued results signal and also through
 * the caller's optional callback.
 */
#include "app/services/update/updater.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>
#include <exception>

#include "app/core/async.h"
#include "app/core/file_writing.h"
#include "app/services/update/updater_http.h"

namespace pavexa {

namespace {

void writeLine(const QString& line) {
    const QByteArray bytes = line.toUtf8();
    std::fputs(bytes.constData(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

UpdateResult errorResult(const QString& message) {
    return {UpdateStatus::error, std::nullopt, message};
}

}  // namespace

Updater& Updater::instance() {
    // Deliberately on the heap and not deleted, so no destructor runs during program exit.
    static Updater* shared = new Updater(UpdateSettings::fromEnvironment(), makePlatformInstallerLauncher());
    return *shared;
}

Updater::Updater(UpdateSettings settings, std::shared_ptr<InstallerLauncher> launcher, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), launcher_(std::move(launcher)) {}

bool Updater::hasUpdate() const {
    // Only a strictly newer version counts; an equal or older one, where the comparison gives 0 or
    // less, does not.
    return latestInfo_.has_value() && compareVersion(latestInfo_->version, currentVersion_) > 0;
}

void Updater::check(CheckDone done) {
    if (busy_) {
        // While something is running, the caller gets the result of the last successful check,
        // possibly none, and no signal is sent.
        if (done) done(latestInfo_);
        return;
    }
    busy_ = true;
    // Shared by the two callbacks, which are used after this method has returned.
    auto body = std::make_shared<QByteArray>();
    auto onChunk = [body](const QByteArray& chunk, qint64) -> QString {
        // Tested before appending, so the buffer does not grow past the limit. A non-empty return
        // value reports the failure.
        if (body->size() + chunk.size() > kManifestLimit) return QStringLiteral("清单大于 1 MiB");
        body->append(chunk);
        return {};
    };
    auto onDone = [this, body, done](const QString& error) {
        if (!error.isEmpty()) return finishCheck(std::nullopt, error, done);
        QString decodeError;
        const std::optional<UpdateInfo> info = decodeManifest(*body, &decodeError);
        finishCheck(info, decodeError, done);
    };
    UpdateHttpGet::Request request{settings_.manifestUrl,
                                   {{QByteArrayLiteral("accept"), QByteArrayLiteral("application/json")}},
                                   kManifestConnectTimeout,
                                   QStringLiteral("升级接口返回 ")};
    (new UpdateHttpGet(std::move(request), std::move(onChunk), std::move(onDone), this))->start();
}

void Updater::finishCheck(const std::optional<UpdateInfo>& info, const QString& error,
                          const CheckDone& done) {
    // The missing info decides, not the error text. A failed check leaves the latestInfo_ of an
    // earlier one in place.
    if (!info) {
        writeLine(QStringLiteral("[updater] check failed: ") + error);
        send(errorResult(QStringLiteral("检查更新失败：") + error));
        busy_ = false;
        if (done) done(std::nullopt);
        return;
    }
    // Must be stored before hasUpdate is called, which reads it.
    latestInfo_ = info;
    send({hasUpdate() ? UpdateStatus::update : UpdateStatus::latest, latestInfo_, QString()});
    // Cleared before the callback, so that the callback may start a download straight away.
    busy_ = false;
    if (done) done(latestInfo_);
}

void Updater::download(DownloadDone done) {
    // Without an earlier successful check there is nothing to fetch. This refusal reaches the
    // callback only, not the signal.
    if (!latestInfo_ || busy_) {
        if (done) done(std::nullopt);
        return;
    }
    busy_ = true;
    // The folder outlives this call on purpose: the installer is started from it later, and a
    // declined or failed installation leaves it for the user.
    QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QStringLiteral("led-update-XXXXXX")));
    if (!folder.isValid())
        return finishDownload({}, QStringLiteral("无法创建临时文件夹：%1").arg(folder.errorString()), done);
    folder.setAutoRemove(false);
    const QString path =
        QDir::toNativeSeparators(QDir(folder.path()).filePath(installerFileName(latestInfo_->version)));
    auto file = std::make_shared<QFile>(path);
    // Unbuffered, so a full disk shows at the write that meets it.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return finishDownload({}, QStringLiteral("无法写入安装包：%1").arg(file->errorString()), done);

    auto received = std::make_shared<qint64>(0);
    // Captures the folder's path as text, because the QTemporaryDir object is gone once this
    // method returns.
    auto onChunk = [this, file, received, folder = folder.path()](const QByteArray& chunk,
                                                                  qint64 length) -> QString {
        if (const QString why = writeAll(*file, chunk, folder); !why.isEmpty())
            return QStringLiteral("无法写入安装包：%1").arg(why);
        *received += chunk.size();
        // The total must be positive to divide by it; otherwise no progress is reported. With 25
        // of 100 bytes received the value is 0.25.
        if (length > 0 && onProgress_) onProgress_(double(*received) / double(length));
        return {};
    };
    auto onDone = [this, file, path, done](const QString& error) {
        const bool flushed = file->flush();
        // Read before close(), which can reset the error text.
        const QString writeError = file->errorString();
        file->close();
        // An error of the transfer itself takes precedence over a failed flush.
        if (error.isEmpty() && !flushed)
            return finishDownload({}, QStringLiteral("无法写入安装包：%1").arg(writeError), done);
        finishDownload(path, error, done);
    };
    UpdateHttpGet::Request request{
        QUrl(latestInfo_->downloadUrl), {}, kInstallerConnectTimeout, QStringLiteral("下载失败：HTTP ")};
    (new UpdateHttpGet(std::move(request), std::move(onChunk), std::move(onDone), this))->start();
}

void Updater::finishDownload(const QString& path, const QString& error, const DownloadDone& done) {
    // A non-empty error marks failure, and the path is then ignored.
    if (!error.isEmpty()) {
        writeLine(QStringLiteral("[updater] download failed: ") + error);
        send(errorResult(QStringLiteral("下载安装包失败：") + error));
        busy_ = false;
        if (done) done(std::nullopt);
        return;
    }
    send({UpdateStatus::downloaded, latestInfo_, path});
    // As after a check, the callback may start the next request.
    busy_ = false;
    if (done) done(path);
}

void Updater::install(const QString& path, InstallDone done) {
    if (settings_.publisher.isEmpty()) {
        // Without a trusted signer no installer can be told apart from a forged one.
        send(errorResult(QStringLiteral("启动安装程序失败：未配置可信的发布者")));
        if (done) done(false);
        return;
    }
    // Verifying may take a while (a process to run, certificates to check), so it runs off the
    // UI thread; the launcher is shared so it outlives this object if need be.
    auto run = [launcher = launcher_, file = path.toStdString(),
                publisher = settings_.publisher.toStdString()] {
        // Turns an exception into an ordinary error text, so reading the result below does not
        // rethrow it on the other thread.
        try {
            return launcher->verifyAndStart(file, publisher);
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
    };
    whenDone(QtConcurrent::run(std::move(run)), this, [this, done](QFuture<std::string> verified) {
        const QString error = QString::fromStdString(verified.result());
        // An empty text is the launcher's sign that the installer was started.
        if (error.isEmpty()) {
            send({UpdateStatus::started, latestInfo_, QString()});
            if (done) done(true);
            return;
        }
        writeLine(QStringLiteral("[updater] launch installer failed: ") + error);
        send(errorResult(QStringLiteral("启动安装程序失败：") + error));
        if (done) done(false);
    });
}

void Updater::dispose() {
    // Silences the results signal only; running requests go on, and their callbacks are still
    // called.
    disposed_ = true;
}

// Queued delivery lets the sending method finish, clearing busy_ included, before receivers run.
// The flag is tested again on delivery because dispose may be called in between, and an event
// still waiting is dropped if this object is destroyed.
void Updater::send(UpdateResult result) {
    if (disposed_) return;
    QMetaObject::invokeMethod(
        this,
        [this, result = std::move(result)] {
            if (!disposed_) emit results(result);
        },
        Qt::QueuedConnection);
}

}  // namespace pavexa
