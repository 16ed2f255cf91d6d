#pragma once

// What the video benchmarks share: a test clip made by ffmpeg itself, a prepared resource, and
// the resident memory of this process.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include "app/effect/media/video_media.h"

namespace pavexa::bench {

// A 1080p H.264 clip of testsrc2; `bitrate` keeps long clips small.
inline bool makeClip(const QString& path, int seconds, const QString& bitrate = QStringLiteral("2M")) {
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-y", "-loglevel", "error", "-f", "lavfi", "-i",
                  QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=%1").arg(seconds), "-c:v",
                  "libx264", "-preset", "ultrafast", "-b:v", bitrate, "-pix_fmt", "yuv420p", path});
    return ffmpeg.waitForFinished(-1) && ffmpeg.exitCode() == 0;
}

inline MediaResource videoResource(int id, const QString& path) {
    MediaResource video;
    video.id = id;
    video.kind = ContentKind::Video;
    video.path = path;
    return video;
}

// VmRSS of /proc/self/status in megabytes; 0 where there is none.
inline double residentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

}  // namespace pavexa::bench
