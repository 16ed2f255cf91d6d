#pragma once

#include <QByteArray>
#include <QException>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "app/core/failure.h"
#include "app/effect/scene/model.h"
#include "app/effect/scene/preview_frame.h"

namespace pavexa {

// The frame rate of the effect tool's videos: exports decode their sources and encode at it, and
// previews sample it.
inline constexpr int kVideoFps = 30;

// Which of `count` frames shown at `fps` a moment t (seconds) shows, looping endlessly:
// floor(t · fps) modulo count, never negative; the first frame when the time or rate is not
// finite; -1 when there are no frames.
qsizetype loopedFrameIndex(double t, double fps, qsizetype count);

// The one converted frame a video keeps for drawing, shared by every copy of its resource, so the
// screens and frames that show the same moment convert it once and see the same image.
class ShownFrame {
  public:
    QImage image(qsizetype index, const PreviewFrame& frame);

  private:
    std::mutex mutex_;
    qsizetype index_ = -1;
    QImage image_;
};

// A load still in progress: how far it is, in percent, and the screens waiting to show it.
struct MediaLoading {
    int percent = 0;
    QList<int> screens;
};

// A picture or video loaded into the effect editor, kept in its resource table under `id`.
struct MediaResource {
    int id = 0;
    QString name;                           // file name of the source, shown in the panels
    ContentKind kind = ContentKind::Image;  // Image or Video
    QString path;                           // full path of the source file
    QImage image;                           // the picture of an image; a null image means none
    QList<PreviewFrame> frames;             // preview frames of a video
    double fps = 10;                        // rate at which `frames` are shown
    QString warning;  // what the user should know about a medium that did load, e.g. cut short
    std::shared_ptr<ShownFrame> shown = std::make_shared<ShownFrame>();
    // Set only on the stand-in record of a load in progress, which has nothing to show yet.
    std::optional<MediaLoading> loading;
};

// How far, in percent, the load is of media for the screen: one whose stand-in names the screen
// or carries the screen's media id; none when nothing loads for it.
std::optional<int> loadingPercent(const ScreenConfig& screen, const QHash<int, MediaResource>& resources);

// What a screen or card says while media for it load: "正在读取素材 37%".
QString loadingMediaText(int percent);

// Largest decoded picture we accept, in megabytes; a hostile file claiming a huge size fails
// instead of exhausting memory.
inline constexpr int kImageAllocationLimitMb = 512;

// Largest picture file we read; its bytes are held in memory while it is decoded.
inline constexpr qint64 kMaxPictureFileBytes = qint64(256) * 1024 * 1024;

// Decodes the first frame of encoded image data off the UI thread. The image comes back in a
// painter-friendly format (premultiplied ARGB, or RGB32 when opaque) with its orientation
// tag applied. Fails with Failure when the data cannot be decoded.
QFuture<QImage> decodeImageBytes(const QByteArray& bytes);

// Reads the file and decodes it like decodeImageBytes; fails with Failure when the file is no
// regular file, is larger than kMaxPictureFileBytes, or cannot be read or decoded.
QFuture<QImage> decodeImageFile(const QString& path);

// Fills `image` of the resource from its `path`, and `warning` when the file was cut short;
// completes with the filled resource. `onPercent`, called on the worker, follows the reading and
// decoding (0..99).
QFuture<MediaResource> loadImageResource(MediaResource resource,
                                         std::function<void(int percent)> onPercent = {});

// The image to show at time t (seconds): the picture for anything but a video; for a video the
// preview frame floor(t · fps), looping endlessly. A null image means there is nothing to show.
QImage frameAt(const MediaResource& resource, double t);

}  // namespace pavexa
