#include "app/services/dialogs/desktop.h"

#include <QDir>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrent>

#include "app/services/dialogs/native_file_dialogs.h"

namespace pavexa {

namespace {

FileDialogs* replacementDialogs = nullptr;

}  // namespace

QString home() {
    for (const char* name : {"HOME", "USERPROFILE"})
        if (qEnvironmentVariableIsSet(name)) return qEnvironmentVariable(name);
    return QStringLiteral(".");
}

QString defaultDirectory(bool video) {
    return home() + QDir::separator() + (video ? QStringLiteral("Videos") : QStringLiteral("Pictures"));
}

SaveDialogRequest saveDialogRequest(const QString& extension, const QString& baseName, bool video) {
    return {defaultDirectory(video), baseName + QLatin1Char('.') + extension,
            extension.toUpper() + (video ? QStringLiteral(" 视频") : QStringLiteral(" 图纸")), extension};
}

OpenDialogRequest openDialogRequest(bool video) {
    if (video) return {QStringLiteral("视频"), {"mp4", "webm", "mov", "m4v", "avi", "mkv"}};
    return {QStringLiteral("图片"), {"png", "jpg", "jpeg", "gif", "bmp", "webp"}};
}

FileDialogs& fileDialogs() {
    return replacementDialogs ? *replacementDialogs : nativeFileDialogs();
}

FileDialogs* setFileDialogs(FileDialogs* dialogs) {
    return std::exchange(replacementDialogs, dialogs);
}

QString writeFileAtomically(const QString& path, const QByteArray& bytes) {
    // No direct-write fallback: writing in place would leave a half-written file behind on failure.
    QSaveFile file(path);
    const auto failure = [&] {
        return QStringLiteral("无法写入 %1（%2）").arg(QDir::toNativeSeparators(path), file.errorString());
    };
    if (!file.open(QIODevice::WriteOnly)) return failure();
    if (file.write(bytes) != bytes.size()) {
        const QString error = failure();
        file.cancelWriting();
        return error;
    }
    // commit() syncs the temporary file to the disk before it replaces the old one.
    if (!file.commit()) return failure();
    return {};
}

QFuture<SaveOutcome> saveFileDialog(const QByteArray& bytes, const QString& extension,
                                    const QString& baseName, bool video) {
    return fileDialogs()
        .askSavePath(saveDialogRequest(extension, baseName, video))
        .then(QtFuture::Launch::Async, [bytes](const std::optional<QString>& path) {
            SaveOutcome outcome;
            if (!path) return outcome;
            outcome.error = writeFileAtomically(*path, bytes);
            if (!outcome.failed()) outcome.path = path;
            return outcome;
        });
}

QFuture<std::optional<QString>> openMediaDialog(bool video) {
    return fileDialogs().askOpenPath(openDialogRequest(video));
}

}  // namespace pavexa
