#include "app/effect/scene/resources.h"

#include <QFile>
#include <QImageReader>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "app/core/regular_file.h"

namespace pavexa {

namespace {

// Qt's reader explains itself in English; the user reads why in Chinese, the detail after it.
QString readerFailureText(const QImageReader& reader) {
    switch (reader.error()) {
        case QImageReader::UnsupportedFormatError:
            return QStringLiteral("不是可识别的图片");
        case QImageReader::InvalidDataError:
            return QStringLiteral("图片数据已损坏（%1）").arg(reader.errorString());
        default:
            return QStringLiteral("图片无法解码（%1）").arg(reader.errorString());
    }
}

// Whether encoded picture data stops before its format's end marker. A JPEG cut short still
// decodes, its missing rows filled grey, so only the marker tells.
bool cutShort(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xD8")) {
        QByteArrayView data(bytes);
        while (!data.isEmpty() && data.back() == '\0')
            data.chop(1);
        return !data.endsWith("\xFF\xD9");
    }
    if (bytes.startsWith("\x89PNG")) return !bytes.contains("IEND");
    return false;
}

// Tells how far the decoder has read: the JPEG and PNG decoders take their input as they go, so
// the position is an honest measure of the decoding done. Not a QBuffer, which the JPEG decoder
// would read from memory at once.
class ReadPositionDevice : public QIODevice {
  public:
    ReadPositionDevice(const QByteArray& bytes, std::function<void(double)> onFraction)
        : bytes_(bytes), onFraction_(std::move(onFraction)) {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return bytes_.size(); }

  protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 read = std::clamp<qint64>(bytes_.size() - pos(), 0, maxSize);
        std::memcpy(data, bytes_.constData() + pos(), size_t(read));
        if (onFraction_ && !bytes_.isEmpty()) onFraction_(double(pos() + read) / bytes_.size());
        return read;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    const QByteArray bytes_;
    std::function<void(double)> onFraction_;
};

QImage decodeNow(const QByteArray& bytes, const std::function<void(double)>& onFraction = {}) {
    // The limit is process-wide in Qt; setting it once before the first decode is enough.
    static const bool limited = [] {
        QImageReader::setAllocationLimit(kImageAllocationLimitMb);
        return true;
    }();
    Q_UNUSED(limited);

    ReadPositionDevice device(bytes, onFraction);
    QImageReader reader(&device);
    // Phone photos store their orientation as a tag; without applying it they show sideways.
    reader.setAutoTransform(true);
    // Measured from the header before decoding: past the limit Qt's reader calls the data
    // damaged, when the picture is only too large.
    const QSize size = reader.size();
    constexpr qint64 kMaxPixels = qint64(kImageAllocationLimitMb) * 1024 * 1024 / 4;
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxPixels) {
        const int side = int(std::sqrt(double(kMaxPixels)));
        throw Failure(QStringLiteral("图片尺寸过大：%1×%2，最大 %3 像素（如 %4×%4）")
                          .arg(size.width())
                          .arg(size.height())
                          .arg(kMaxPixels)
                          .arg(side));
    }
    QImage image;
    if (!reader.read(&image)) throw Failure::badInput(readerFailureText(reader));
    const QImage::Format format =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != format) image.convertTo(format);
    if (image.isNull()) throw Failure::resource(QStringLiteral("图片过大，无法转换"));
    return image;
}

QString tooLargeMessage() {
    return QStringLiteral("图片文件过大（超过 %1 MB）").arg(kMaxPictureFileBytes / (1024 * 1024));
}

QByteArray readPictureFile(const QString& path, const std::function<void(double)>& onFraction = {}) {
    requireRegularFile(path);
    QFile file(path);
    const qint64 size = file.size();
    if (size > kMaxPictureFileBytes) throw Failure::badInput(tooLargeMessage());
    if (!file.open(QIODevice::ReadOnly)) throw Failure::file(file.errorString());
    // One byte past the size read above, which the file may since have outgrown; the buffer is
    // taken in full at once, so it is never larger than needed. Read in pieces so that a large
    // photo on a slow disk shows how far it has come.
    QByteArray bytes(size + 1, Qt::Uninitialized);
    constexpr qint64 kPiece = 4 * 1024 * 1024;
    qint64 filled = 0;
    while (filled < bytes.size()) {
        const qint64 read = file.read(bytes.data() + filled, std::min(kPiece, bytes.size() - filled));
        if (read < 0) throw Failure::file(file.errorString());
        if (read == 0) break;
        filled += read;
        if (onFraction && size > 0) onFraction(std::min(double(filled) / size, 1.0));
    }
    bytes.truncate(filled);
    if (bytes.size() > kMaxPictureFileBytes) throw Failure::badInput(tooLargeMessage());
    return bytes;
}

}  // namespace

QFuture<QImage> decodeImageBytes(const QByteArray& bytes) {
    return QtConcurrent::run([bytes] { return decodeNow(bytes); });
}

// Reading happens on the worker too: a large photo on a slow disk must not stall the window.
QFuture<QImage> decodeImageFile(const QString& path) {
    return QtConcurrent::run([path] { return decodeNow(readPictureFile(path)); });
}

QFuture<MediaResource> loadImageResource(MediaResource resource, std::function<void(int)> onPercent) {
    return QtConcurrent::run([resource = std::move(resource), onPercent = std::move(onPercent)]() mutable {
        // Reading is the first tenth, decoding the rest; the last percent is the load completing.
        const auto report = [&onPercent](double from, double to) {
            return [&onPercent, from, to](double fraction) {
                if (onPercent) onPercent(std::min(int(from + (to - from) * fraction), 99));
            };
        };
        const QByteArray bytes = readPictureFile(resource.path, report(0, 10));
        resource.image = decodeNow(bytes, report(10, 100));
        if (cutShort(bytes)) resource.warning = QStringLiteral("图片文件不完整，只读出了一部分");
        return std::move(resource);
    });
}

QImage ShownFrame::image(qsizetype index, const PreviewFrame& frame) {
    const std::lock_guard lock(mutex_);
    if (index != index_ || image_.isNull()) {
        image_ = frame.toImage();
        index_ = index;
    }
    return image_;
}

std::optional<int> loadingPercent(const ScreenConfig& screen, const QHash<int, MediaResource>& resources) {
    for (const MediaResource& resource : resources)
        if (resource.loading &&
            (resource.loading->screens.contains(screen.id) || screen.mediaId == resource.id))
            return resource.loading->percent;
    return std::nullopt;
}

QString loadingMediaText(int percent) {
    return QStringLiteral("正在读取素材 %1%").arg(percent);
}

qsizetype loopedFrameIndex(double t, double fps, qsizetype count) {
    if (count <= 0) return -1;
    // A time or rate that is not finite shows the first frame rather than indexing with garbage.
    double index = std::fmod(std::floor(t * fps), double(count));
    if (!std::isfinite(index)) return 0;
    if (index < 0) index += double(count);
    return qsizetype(index);
}

QImage frameAt(const MediaResource& resource, double t) {
    if (resource.kind != ContentKind::Video) return resource.image;
    if (resource.frames.isEmpty()) return {};
    const qsizetype at = loopedFrameIndex(t, resource.fps, resource.frames.size());
    const PreviewFrame& frame = resource.frames[at];
    if (!frame.isPlanar() || !resource.shown) return frame.toImage();
    return resource.shown->image(at, frame);
}

}  // namespace pavexa
