/*
 * Drives ffmpeg and ffprobe as child processes, one to write a synthetic clip and the other to
 * read a file's streams back as JSON. Each call blocks for up to two minutes, and problems show in
 * the returned values, not as exceptions, so the calling test has to check them. Both programs are
 * started by bare name, whatever PAVEXA_FFMPEG says.
 */
#include "tests/effect/export/media_fixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace pavexa::test {

// Answers -1 for a program that did not start, ran out of time or crashed, and then leaves
// `output` untouched.
int runProgram(const QString& program, const QStringList& arguments, QByteArray* output) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) return -1;
    if (output) *output = process.readAll();
    return process.exitCode();
}

bool makeTestVideo(const QString& path, double seconds, QSize size, int rate) {
    const QString source = QStringLiteral("testsrc=duration=%1:size=%2x%3:rate=%4")
                               .arg(seconds)
                               .arg(size.width())
                               .arg(size.height())
                               .arg(rate);
    QStringList arguments{"-y", "-loglevel", "error", "-f", "lavfi", "-i", source};
    // The test source is RGB, which libx264 would otherwise keep at full colour resolution. Other
    // extensions leave the codec to ffmpeg.
    if (path.endsWith(QStringLiteral(".mp4")))
        arguments << "-c:v"
                  << "libx264"
                  << "-pix_fmt"
                  << "yuv420p";
    arguments << path;
    return runProgram(QStringLiteral("ffmpeg"), arguments) == 0;
}

ProbedVideo probeVideo(const QString& path) {
    QByteArray output;
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    // Counting decodes the whole file, which is what fills nb_read_frames.
    process.start(QStringLiteral("ffprobe"),
                  {"-v", "error", "-count_frames", "-show_streams", "-of", "json", path});
    process.waitForFinished(120000);
    // Output that is not JSON gives an empty array, so the loop is skipped.
    const QJsonArray streams =
        QJsonDocument::fromJson(process.readAllStandardOutput()).object().value("streams").toArray();
    ProbedVideo probed;
    for (const QJsonValue& value : streams) {
        const QJsonObject stream = value.toObject();
        const QString type = stream.value("codec_type").toString();
        if (type == QStringLiteral("audio")) ++probed.audioStreams;
        if (type != QStringLiteral("video")) continue;
        ++probed.videoStreams;
        probed.codec = stream.value("codec_name").toString();
        probed.width = stream.value("width").toInt();
        probed.height = stream.value("height").toInt();
        probed.frameRate = stream.value("r_frame_rate").toString();
        probed.frames = stream.value("nb_read_frames").toString().toInt();
        probed.pixelFormat = stream.value("pix_fmt").toString();
    }
    return probed;
}

}  // namespace pavexa::test
