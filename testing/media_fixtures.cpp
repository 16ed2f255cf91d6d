/*
 * Makes test videos with ffmpeg and reads videos back through ffmpeg and ffprobe, so that results
 * can be checked against independent tools. The makers build a lavfi source description and pass
 * it to runProgram, whose exit code decides success. The environment guard and the slow encoder
 * built on it change the process environment and put it back when they go.
 */
#include "testing/media_fixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>

namespace pavexa::test {

// The old value is saved before the body changes anything. Only the pointer to the name is kept,
// so the name must outlive the object, as a literal does. An empty value that is not null sets the
// variable to an empty text instead of removing it.
ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char* name, const QByteArray& value)
    : name_(name), had_(qEnvironmentVariableIsSet(name)), saved_(qgetenv(name)) {
    if (value.isNull())
        qunsetenv(name_);
    else
        qputenv(name_, value);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() {
    // had_ tells a variable that was set but empty from one that was not set, which saved_ alone
    // would not make plain.
    if (had_)
        qputenv(name_, saved_);
    else
        qunsetenv(name_);
}

// Gives -1 for a program that does not start, runs longer than 120 seconds or crashes, and then
// leaves `output` untouched. The null device as input keeps a program such as ffmpeg from waiting
// on or reading the terminal.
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
    // For 1.5 seconds at 64 × 36 and 30 frames this gives
    // "testsrc=duration=1.5:size=64x36:rate=30".
    const QString source = QStringLiteral("testsrc=duration=%1:size=%2x%3:rate=%4")
                               .arg(seconds)
                               .arg(size.width())
                               .arg(size.height())
                               .arg(rate);
    QStringList arguments{"-y", "-loglevel", "error", "-f", "lavfi", "-i", source};
    // H.264 in yuv420p halves the colour planes both ways, so an MP4 needs an even width and
    // height. Other suffixes get ffmpeg's default codec.
    if (path.endsWith(QStringLiteral(".mp4")))
        arguments << "-c:v"
                  << "libx264"
                  << "-pix_fmt"
                  << "yuv420p";
    arguments << path;
    return runProgram(QStringLiteral("ffmpeg"), arguments) == 0;
}

bool makeColourCountingVideo(const QString& path, int frames, QSize size) {
    const QString source =
        QStringLiteral("color=c=black:size=%1x%2:rate=30").arg(size.width()).arg(size.height());
    // The quotes around the expressions keep their commas from being read as filter separators.
    // Frame 70 gets red 280 mod 256 = 24 and green 1190 mod 256 = 166; the pair repeats only after
    // 256 frames. Quantiser 0 and full-size colour planes keep the encoding from blurring
    // neighbouring values together.
    return runProgram(
               QStringLiteral("ffmpeg"),
               {"-y", "-loglevel", "error", "-f", "lavfi", "-i", source, "-vf",
                "format=rgb24,geq=r='mod(4*N,256)':g='mod(17*N,256)':b=128", "-frames:v",
                QString::number(frames), "-c:v", "libx264", "-qp", "0", "-pix_fmt", "yuv444p", path}) == 0;
}

bool makeLongDeclaredVideo(const QString& path, double seconds, QSize size) {
    // One frame per second for two seconds gives frames at 0 and 1; multiplying the timestamps by
    // 3600, say, moves the second to 3600 seconds and leaves the first at 0.
    const QString source =
        QStringLiteral("color=c=red:size=%1x%2:rate=1:duration=2").arg(size.width()).arg(size.height());
    // Passing the timestamps through keeps ffmpeg from filling the gap with copies of the first frame.
    return runProgram(QStringLiteral("ffmpeg"),
                      {"-y", "-loglevel", "error", "-f", "lavfi", "-i", source, "-vf",
                       QStringLiteral("setpts=PTS*%1").arg(seconds), "-fps_mode", "passthrough", "-c:v",
                       "libx264", "-preset", "ultrafast", path}) == 0;
}

bool makeVideoAnnouncing(const QString& path, double seconds, double announcedSeconds) {
    if (!makeTestVideo(path, seconds)) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return false;
    QByteArray bytes = file.readAll();
    // The segment's Duration element: its id, an eight-byte size, then a big-endian double in
    // milliseconds (ffmpeg's default time scale).
    const qsizetype at = bytes.indexOf(QByteArray::fromHex("448988"));
    if (at < 0) return false;
    // The 3 skips the two id bytes 44 89 and the size byte 88. An announced 2 seconds is written
    // as 2000.0 over the old eight bytes, so the file keeps its length and nothing after it moves.
    qToBigEndian(announcedSeconds * 1000, bytes.data() + at + 3);
    return file.seek(0) && file.write(bytes) == bytes.size();
}

QStringList extractFrameFiles(const QString& videoPath, const QString& folder, int maxFrames) {
    if (runProgram(QStringLiteral("ffmpeg"),
                   {"-y", "-loglevel", "error", "-i", videoPath, "-vf", "fps=30", "-vsync", "0", "-q:v", "3",
                    "-frames:v", QString::number(maxFrames),
                    QDir(folder).filePath(QStringLiteral("frame_%05d.png"))}) != 0)
        return {};
    QStringList files;
    // Five padded digits make the order by name the order of the frames. Every frame_*.png in the
    // folder is returned, so it should hold none from an earlier run.
    for (const QString& name :
         QDir(folder).entryList({QStringLiteral("frame_*.png")}, QDir::Files, QDir::Name))
        files << QDir(folder).filePath(name);
    return files;
}

QImage videoFrame(const QString& path, int n) {
    QTemporaryDir folder;
    const QString frame = folder.filePath(QStringLiteral("frame.png"));
    // The backslash keeps the comma inside eq() from ending the filter. The exit code is not
    // needed: without a frame there is no file, and loading it gives a null image.
    runProgram(QStringLiteral("ffmpeg"),
               {"-y", "-loglevel", "error", "-i", path, "-vf", QStringLiteral("select=eq(n\\,%1)").arg(n),
                "-frames:v", "1", frame});
    return QImage(frame);
}

QColor meanColour(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    qint64 red = 0, green = 0, blue = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb pixel = rgb.pixel(x, y);
            red += qRed(pixel);
            green += qGreen(pixel);
            blue += qBlue(pixel);
        }
    // At least 1, so that an empty image gives black instead of a division by zero. The means are
    // rounded down.
    const qint64 count = std::max<qint64>(qint64(rgb.width()) * rgb.height(), 1);
    return QColor(int(red / count), int(green / count), int(blue / count));
}

int colourDistance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// Reads stdout alone, unlike runProgram, because messages mixed into it would spoil the JSON.
// Output that does not parse leaves every field at its default. With several video streams, the
// fields describe the last one.
ProbedVideo probeVideo(const QString& path) {
    QByteArray output;
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral("ffprobe"),
                  {"-v", "error", "-count_frames", "-show_streams", "-of", "json", path});
    process.waitForFinished(120000);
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
        // ffprobe writes this count as a JSON string, so toInt() on the value itself would give 0.
        probed.frames = stream.value("nb_read_frames").toString().toInt();
        probed.pixelFormat = stream.value("pix_fmt").toString();
    }
    return probed;
}

SlowEncoder::SlowEncoder(const QString& folder) {
    const QString path = QDir(folder).filePath(QStringLiteral("slow-ffmpeg"));
    QFile script(path);
    // -re comes before the caller's arguments because it is an option of the input that follows
    // it. exec puts ffmpeg in the shell's place under the same process id, so killing the started
    // process stops ffmpeg itself.
    if (script.open(QIODevice::WriteOnly)) script.write("#!/bin/sh\nexec ffmpeg -re \"$@\"\n");
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    setting_ = std::make_unique<ScopedEnvironmentVariable>("PAVEXA_FFMPEG", path.toUtf8());
}

SlowEncoder::~SlowEncoder() = default;

}  // namespace pavexa::test
