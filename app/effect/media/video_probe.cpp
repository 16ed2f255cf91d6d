/*
 * Learns a video's length and picture size by running ffmpeg and reading the text it logs. A probe
 * opens the file without an output and parses the description ffmpeg prints; a measurement decodes
 * frames into a null output and takes the time from the statistics. Both run through
 * executeEncoder, and their continuations turn a bad run into a thrown Failure, which reaches the
 * caller through the future.
 */
#include "app/effect/media/video_probe.h"

#include <QRegularExpression>

#include <cmath>
#include <utility>

namespace pavexa {

EncoderCommand probeCommand(const QString& videoPath) {
    return EncoderCommand().words(QStringLiteral("-hide_banner -i")).path(videoPath);
}

// The first duration and the first video size win, while the last rotation line decides the turn.
// Most patterns are anchored with ^, so log lines must arrive without indentation.
std::optional<VideoProbe> parseVideoProbe(const QStringList& log) {
    static const QRegularExpression duration(
        QStringLiteral("^Duration: (\\d+):(\\d\\d):(\\d\\d(?:\\.\\d+)?)"));
    static const QRegularExpression videoSize(QStringLiteral("^Stream #.*: Video: .*?, (\\d+)x(\\d+)"));
    // Phones store portrait video sideways with a rotation that ffmpeg applies when decoding.
    static const QRegularExpression rotation(
        QStringLiteral("(?:rotation of |^rotate\\s*:\\s*)(-?\\d+(?:\\.\\d+)?)"));
    bool opened = false;
    bool sideways = false;
    VideoProbe probe;
    for (const QString& line : log) {
        if (line.startsWith(QLatin1String("Input #0"))) opened = true;
        // "01:02:03.45" becomes 1 * 3600 + 2 * 60 + 3.45 = 3723.45. A line without digits after
        // "Duration:" doesn't match and leaves seconds unset.
        if (const QRegularExpressionMatch m = duration.match(line); m.hasMatch() && !probe.seconds)
            probe.seconds =
                m.captured(1).toDouble() * 3600 + m.captured(2).toDouble() * 60 + m.captured(3).toDouble();
        if (const QRegularExpressionMatch m = videoSize.match(line); m.hasMatch() && probe.size.isEmpty())
            probe.size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
        // A turn of -90 or 270 degrees leaves 90 and counts as sideways; 180 leaves 0 and keeps
        // width and height.
        if (const QRegularExpressionMatch m = rotation.match(line); m.hasMatch())
            sideways = std::abs(qRound(m.captured(1).toDouble())) % 180 == 90;
    }
    // Swapped only after the loop, since size and rotation stand on separate lines: 1920x1080
    // turned by 90 becomes 1080x1920.
    if (sideways) probe.size.transpose();
    if (!opened) return std::nullopt;
    return probe;
}

QFuture<VideoProbe> probeVideo(const QString& videoPath, CancelToken cancel) {
    return executeEncoder(probeCommand(videoPath), std::move(cancel)).then([](const EncoderRun& finished) {
        // Without an output ffmpeg always ends with an error, so only the description counts.
        const std::optional<VideoProbe> probe = finished.errorCode.isEmpty() && !finished.cancelled
                                                    ? parseVideoProbe(finished.log)
                                                    : std::nullopt;
        if (!probe && finished.errorCode.isEmpty() && !finished.cancelled)
            throw Failure::badInput(
                QStringLiteral("不是可识别的视频（%1）").arg(runFailureMessage(finished)));
        if (!probe)
            throw Failure(runFailureMessage(finished), finished.errorCode,
                          finished.cancelled ? FailureKind::Cancelled : FailureKind::Resource);
        return *probe;
    });
}

QFuture<double> measureVideoSeconds(const QString& videoPath, int maxFrames) {
    const EncoderCommand command =
        EncoderCommand()
            .words(QStringLiteral("-hide_banner -i"))
            .path(videoPath)
            .words(QStringLiteral("-map 0:v:0 -vf fps=30 -frames:v %1 -an -f null -").arg(maxFrames));
    // This run has an output, so here the return code does count. A log without statistics gives
    // 0.0, not a Failure.
    return executeEncoder(command).then([](const EncoderRun& finished) {
        if (!finished.errorCode.isEmpty() || finished.cancelled || finished.returnCode != 0)
            throw Failure(runFailureMessage(finished), finished.errorCode);
        // The statistics' last time is where the decoded frames end.
        return statisticsTime(finished.log.join(u'\n')).value_or(0.0);
    });
}

// Negative lengths count as 0, and hours are not padded: 3723.9 gives "1:02:03".
QString durationText(double seconds) {
    const qint64 whole = qint64(std::floor(std::max(seconds, 0.0)));
    return QStringLiteral("%1:%2:%3")
        .arg(whole / 3600)
        .arg(whole / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace pavexa
