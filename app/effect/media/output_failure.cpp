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

// ffmpeg's words for why it failed, from the system's error texts and its own messages, and what
// the user reads instead; %1 is the folder of the output.
struct KnownReason {
    const char* said;
    FailureKind kind;
    const char* meaning;
};

// The output's folder is named where that is what the user can mend.
constexpr KnownReason kKnownReasons[] = {
    {"No such file or directory", FailureKind::File, "无法写入 %1：文件夹不存在或已被移除。"},
    {"File too large", FailureKind::File, "无法写入 %1：文件超出了该磁盘允许的单个文件大小。"},
    {"Input/output error", FailureKind::File, "无法写入 %1：磁盘读写出错，磁盘可能已被移除或损坏。"},
    {"Cannot allocate memory", FailureKind::Resource, "内存不足，视频未能编码，请关闭其他程序后再试。"},
    {"Unknown encoder", FailureKind::Resource, "ffmpeg 缺少所需的编码器，无法导出此格式。"},
    {"Encoder not found", FailureKind::Resource, "ffmpeg 缺少所需的编码器，无法导出此格式。"},
};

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
    if (run.cancelled) return Failure(runFailureMessage(run), run.errorCode, FailureKind::Cancelled);
    if (!run.errorCode.isEmpty() || run.log.isEmpty())
        return Failure(runFailureMessage(run), run.errorCode, FailureKind::Resource);
    for (const KnownReason& reason : kKnownReasons)
        if (logSays(run, reason.said))
            return Failure(QString::fromUtf8(reason.meaning).arg(QDir::toNativeSeparators(folder)), {},
                           reason.kind);
    // A reason we do not know yet keeps ffmpeg's own line, which whoever helps the user can read.
    return Failure::resource(QStringLiteral("视频编码失败（ffmpeg：%1）").arg(run.log.constLast()));
}

}  // namespace pavexa
