#include "app/effect/media/output_failure.h"

#include <QDir>
#include <QStorageInfo>

namespace pavexa {

namespace {

bool logSays(const EncoderRun& run, const char* words) {
    for (const QString& line : run.log)
        if (line.contains(QLatin1String(words))) return true;
    return false;
}

}  // namespace

std::optional<Failure> outputFailure(const EncoderRun& run, const QString& folder) {
    if (run.cancelled) return std::nullopt;
    const QString where = QDir::toNativeSeparators(folder);
    if (logSays(run, "No space left on device") || logSays(run, "Disk quota exceeded")) {
        const QStorageInfo disk(folder);
        return Failure::resource(QStringLiteral("磁盘空间不足：%1 已写满（剩余 %2 KB），视频未能写完。")
                                     .arg(where)
                                     .arg(disk.isValid() ? disk.bytesAvailable() / 1024 : 0));
    }
    if (logSays(run, "Permission denied") || logSays(run, "Read-only file system"))
        return Failure::file(QStringLiteral("无法写入 %1：没有写入权限。").arg(where));
    return std::nullopt;
}

Failure runFailure(const EncoderRun& run, const QString& folder) {
    if (std::optional<Failure> output = outputFailure(run, folder)) return *output;
    const FailureKind kind = run.cancelled ? FailureKind::Cancelled : FailureKind::Resource;
    return Failure(runFailureMessage(run), run.errorCode, kind);
}

}  // namespace pavexa
