#pragma once

#include <QByteArray>
#include <QException>
#include <QFuture>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

#include "app/core/failure.h"
#include "app/effect/scene/frame_folder.h"
#include "app/effect/scene/model.h"

namespace pavexa {

// A picture or video loaded into the effect editor, kept in its resource table under `id`.
struct MediaResource {
    int id = 0;
    QString name;                           // file name of the source, shown in the panels
    ContentKind kind = ContentKind::Image;  // Image or Video
    QString path;                           // full path of the source file
    QImage image;                           // the picture of an image; a null image means none
    QList<QImage> frames;                   // preview frames of a video
    QStringList framePaths;                 // every extracted frame file of a video, sorted
    double fps = 10;                        // rate at which `frames` are shown
    double sourceFps = 30;                  // rate of the frame files
    QString warning;  // what the user should know about a medium that did load, e.g. cut short
    // The folder of `framePaths`, removed when the last copy of the resource is gone.
    std::shared_ptr<const FrameFolder> frameFolder;
};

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
// completes with the filled resource.
QFuture<MediaResource> loadImageResource(MediaResource resource);

// The image to show at time t (seconds): the picture for anything but a video; for a video the
// preview frame floor(t · fps), looping endlessly. A null image means there is nothing to show.
QImage frameAt(const MediaResource& resource, double t);

}  // namespace pavexa
