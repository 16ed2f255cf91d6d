#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

namespace pavexa::test {

// Runs a program to its end and returns its exit code (-1 when it could not run); stdout and
// stderr go to `output` when given.
// Sets an environment variable (or removes it, for a null value) for as long as it lives, then
// gives back what was there before; tests may change it meanwhile.
class ScopedEnvironmentVariable {
  public:
    explicit ScopedEnvironmentVariable(const char* name, const QByteArray& value = {});
    ~ScopedEnvironmentVariable();
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

  private:
    const char* name_;
    bool had_;
    QByteArray saved_;
};

// An ffmpeg in the real one's place for as long as it lives (through PAVEXA_FFMPEG), written as
// a script into `folder`, that reads its input no faster than it plays: an export then waits on
// it with its frames in memory, and only a cancel ends it early.
class SlowEncoder {
  public:
    explicit SlowEncoder(const QString& folder);
    ~SlowEncoder();
    SlowEncoder(const SlowEncoder&) = delete;
    SlowEncoder& operator=(const SlowEncoder&) = delete;

  private:
    std::unique_ptr<ScopedEnvironmentVariable> setting_;
};

int runProgram(const QString& program, const QStringList& arguments, QByteArray* output = nullptr);

// Writes a short test-pattern video (ffmpeg's lavfi testsrc, H.264 in MP4 unless the suffix
// says otherwise) of the given length, size and rate; true on success.
bool makeTestVideo(const QString& path, double seconds, QSize size = {64, 36}, int rate = 30);

// Writes a video whose frame n is one flat colour that differs from its neighbours (red 4n,
// green 17n, both modulo 256), so a decoded frame tells which source frame it shows.
bool makeColourCountingVideo(const QString& path, int frames, QSize size = {64, 36});

// Writes a video of two tiny frames whose second one starts `seconds` in, so the file is a few
// kilobytes but announces a length of `seconds` and one more; true on success.
bool makeLongDeclaredVideo(const QString& path, double seconds, QSize size = {64, 36});

// Writes a Matroska video of `seconds` of frames at 30 per second whose header announces only
// `announcedSeconds`, as a damaged or hostile file may; true on success.
bool makeVideoAnnouncing(const QString& path, double seconds, double announcedSeconds);

// Every frame of the video at 30 per second as PNG files numbered from 1 in `folder`, at most
// maxFrames of them, as ffmpeg's fps filter picks them from a decoding through the whole file:
// the frames a decoder of ours must give at each moment. Answers the files in order.
QStringList extractFrameFiles(const QString& videoPath, const QString& folder, int maxFrames);

// Frame n (from 0) of a video file, decoded by ffmpeg; null when there is none.
QImage videoFrame(const QString& path, int n);

// The average colour of an image.
QColor meanColour(const QImage& image);

// Sum of the absolute channel differences of two colours.
int colourDistance(const QColor& a, const QColor& b);

// What ffprobe says about a video file.
struct ProbedVideo {
    QString codec;
    int width = 0;
    int height = 0;
    QString frameRate;  // r_frame_rate, e.g. "30/1"
    int frames = 0;     // counted by decoding
    QString pixelFormat;
    int audioStreams = 0;
    int videoStreams = 0;
};
ProbedVideo probeVideo(const QString& path);

}  // namespace pavexa::test
