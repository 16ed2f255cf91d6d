#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

#include "app/effect/scene/resources.h"
#include "testing/case_names.h"
#include "testing/hostile_files.h"
#include "testing/synthetic_pictures.h"
#include "testing/test_support.h"

namespace pavexa {
namespace {

template <typename T>
T waitFor(QFuture<T> future) {
    EXPECT_TRUE(test::waitUntil([&] { return future.isFinished(); }));
    return future.result();
}

// The message a failed future carries, or nothing when it did not fail with Failure.
template <typename T>
std::optional<QString> failureOf(QFuture<T> future) {
    EXPECT_TRUE(test::waitUntil([&] { return future.isFinished(); }));
    try {
        future.waitForFinished();
    } catch (const Failure& error) {
        return error.message();
    }
    return std::nullopt;
}

// A picture whose quadrants have different colours, so that flips and turns show.
QImage quadrants(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           x < width / 2 ? (y < height / 2 ? 0xffff0000 : 0xff00ff00)
                                         : (y < height / 2 ? 0xff0000ff : 0xffffffff));
    return image;
}

QByteArray encoded(const QImage& image, const char* format, QImageIOHandler::Transformations turn = {}) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setTransformation(turn);
    EXPECT_TRUE(writer.write(image)) << qPrintable(writer.errorString());
    return bytes;
}

quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= static_cast<quint8>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A genuine PNG whose header claims the given size, with a correct checksum.
QByteArray pngClaiming(quint32 width, quint32 height) {
    QByteArray png = encoded(quadrants(4, 4), "png");
    const int header = 8 + 4;  // signature, then the IHDR chunk's length
    qToBigEndian(width, png.data() + header + 4);
    qToBigEndian(height, png.data() + header + 8);
    qToBigEndian(crc32(png.mid(header, 4 + 13)), png.data() + header + 4 + 13);
    return png;
}

struct DecodeCase {
    const char* format;
    int maxChannelError;  // lossy formats come back close, not equal
};

class DecodeImageBytes : public testing::TestWithParam<DecodeCase> {};

// Gives the picture back, ready to paint.
TEST_P(DecodeImageBytes, ReadyToPaint) {
    const QImage source = quadrants(40, 30);
    const QImage image = waitFor(decodeImageBytes(encoded(source, GetParam().format)));
    ASSERT_EQ(image.size(), source.size());
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    for (const QPoint p : {QPoint(5, 5), QPoint(35, 5), QPoint(5, 25), QPoint(35, 25)}) {
        const QRgb got = image.pixel(p);
        const QRgb want = source.pixel(p);
        EXPECT_LE(std::abs(qRed(got) - qRed(want)), GetParam().maxChannelError);
        EXPECT_LE(std::abs(qGreen(got) - qGreen(want)), GetParam().maxChannelError);
        EXPECT_LE(std::abs(qBlue(got) - qBlue(want)), GetParam().maxChannelError);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, DecodeImageBytes,
                         testing::Values(DecodeCase{"png", 0}, DecodeCase{"jpg", 24}, DecodeCase{"bmp", 0}),
                         [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.format; });

// Keeps transparency, premultiplied.
TEST(DecodeImage, Premultiplied) {
    QImage source(8, 8, QImage::Format_ARGB32);
    source.fill(qRgba(200, 100, 50, 128));
    const QImage image = waitFor(decodeImageBytes(encoded(source, "png")));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(qAlpha(image.pixel(3, 3)), 128);
    EXPECT_NEAR(image.pixelColor(3, 3).red(), 200, 2);
}

// Applies the photo's orientation tag.
TEST(DecodeImage, OrientationTag) {
    const QImage source = quadrants(40, 20);
    const QImage image =
        waitFor(decodeImageBytes(encoded(source, "jpg", QImageIOHandler::TransformationRotate90)));
    ASSERT_EQ(image.size(), QSize(20, 40));
    // Turned clockwise, the top-left (red) quadrant ends up top-right.
    EXPECT_GT(qRed(image.pixel(15, 5)), 200);
    EXPECT_LT(qGreen(image.pixel(15, 5)), 60);
}

// Fails with the decoder's message.
TEST(DecodeImage, DecoderMessage) {
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("not a picture at all"), encoded(quadrants(20, 20), "png").left(40)}) {
        const auto message = failureOf(decodeImageBytes(bytes));
        ASSERT_TRUE(message) << bytes.size();
        EXPECT_FALSE(message->isEmpty());
    }
}

// Fails for a header claiming a huge picture.
TEST(DecodeImage, HugeHeader) {
    EXPECT_TRUE(failureOf(decodeImageBytes(pngClaiming(60000, 60000))));
    // The same patch with the true size decodes, so the file itself is sound.
    EXPECT_EQ(waitFor(decodeImageBytes(pngClaiming(4, 4))).size(), QSize(4, 4));
}

// A large, sound picture past the decoding limit is called too large, with its size and the
// limit, not damaged; the size comes from the header, so nothing is decoded.
TEST(DecodeImage, TooLarge) {
    QImage picture(16000, 16000, QImage::Format_Mono);
    picture.fill(0);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "png"));
    const auto message = failureOf(decodeImageBytes(png));
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->startsWith(QStringLiteral("图片尺寸过大：16000×16000，最大 134217728 像素（如 11585×11585）")))
        << message->toStdString();
}

class MediaFiles : public testing::Test {
  protected:
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir dir;
};

// Decoding an image file reads the whole file.
TEST_F(MediaFiles, DecodeWholeFile) {
    const QString path = write(QStringLiteral("现场 照片.png"), encoded(quadrants(64, 48), "png"));
    EXPECT_EQ(waitFor(decodeImageFile(path)), quadrants(64, 48));
}

// Missing or undecodable files fail.
TEST_F(MediaFiles, BadFilesFail) {
    EXPECT_TRUE(failureOf(decodeImageFile(dir.filePath("missing.png"))));
    EXPECT_TRUE(failureOf(decodeImageFile(write("broken.jpg", "garbage"))));
    EXPECT_TRUE(failureOf(decodeImageFile(dir.path())));
}

struct HostileCase {
    QString path;
    QString expected;  // part of the message
};

// Refuses pipes, devices and files over the size cap before reading them, naming the path or
// the cap, instead of blocking or reading without end.
TEST_F(MediaFiles, HostileFiles) {
    PAVEXA_SKIP_WITHOUT_PIPES_AND_DEVICES();
    const test::Fifo fifo(dir.filePath(QStringLiteral("pipe.png")));
    ASSERT_TRUE(fifo.isValid());
    const QString sparse = dir.filePath(QStringLiteral("sparse.png"));
    ASSERT_TRUE(test::makeSparseFile(sparse, qint64(2) << 30));
    const QString justOver = dir.filePath(QStringLiteral("just over.png"));
    ASSERT_TRUE(test::makeSparseFile(justOver, kMaxPictureFileBytes + 1));
    const HostileCase cases[] = {
        {fifo.path(), fifo.path()},
        {QStringLiteral("/dev/zero"), QStringLiteral("/dev/zero")},
        {QStringLiteral("/dev/urandom"), QStringLiteral("/dev/urandom")},
        {sparse, QStringLiteral("256 MB")},
        {justOver, QStringLiteral("256 MB")},
    };
    for (const HostileCase& c : cases) {
        QFuture<QImage> decoding = decodeImageFile(c.path);
        // A reader stuck on the pipe is released when the pipe goes at the end of the test.
        ASSERT_TRUE(test::waitUntil([&] { return decoding.isFinished(); })) << c.path.toStdString();
        const auto message = failureOf(decoding);
        ASSERT_TRUE(message) << c.path.toStdString();
        EXPECT_TRUE(message->contains(c.expected)) << message->toStdString();
    }
}

// Loading an image resource fills the image and keeps the rest.
TEST_F(MediaFiles, LoadResource) {
    MediaResource resource{7, "site.png", ContentKind::Image,
                           write("site.png", encoded(quadrants(10, 10), "png"))};
    const MediaResource loaded = waitFor(loadImageResource(resource));
    EXPECT_EQ(loaded.id, 7);
    EXPECT_EQ(loaded.name, "site.png");
    EXPECT_EQ(loaded.kind, ContentKind::Image);
    EXPECT_EQ(loaded.path, resource.path);
    EXPECT_EQ(loaded.image, quadrants(10, 10));
}

// A large picture reports its load as it goes: rising percents through reading and decoding,
// never 100 before the load is done.
TEST_F(MediaFiles, LoadReportsProgress) {
    for (const char* format : {"jpg", "png"}) {
        const QString name = QStringLiteral("photo.") + QLatin1String(format);
        MediaResource resource{9, name, ContentKind::Image,
                               write(name, encoded(test::syntheticPicture(QSize(2400, 1600), 5), format))};
        std::mutex mutex;
        QList<int> percents;
        const MediaResource loaded = waitFor(loadImageResource(resource, [&](int percent) {
            const std::lock_guard lock(mutex);
            percents << percent;
        }));
        EXPECT_EQ(loaded.image.size(), QSize(2400, 1600)) << format;
        ASSERT_FALSE(percents.isEmpty()) << format;
        EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end())) << format;
        EXPECT_LE(percents.first(), 10) << format;
        EXPECT_GE(percents.last(), 90) << format;
        EXPECT_LE(percents.last(), 99) << format;
        // Decoding moves the figure in many steps, not in one jump at the end.
        const QSet<int> distinct(percents.begin(), percents.end());
        EXPECT_GE(distinct.size(), 5) << format;
    }
}

// Loading an image resource fails for an unreadable file.
TEST_F(MediaFiles, LoadUnreadable) {
    MediaResource resource{8, "gone.png", ContentKind::Image, dir.filePath("gone.png")};
    EXPECT_TRUE(failureOf(loadImageResource(resource)));
}

QImage filled(int shade) {
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(qRgb(shade, shade, shade));
    return image;
}

// Which preview frame a video shows: frame i is filled with shade i.
struct FrameCase {
    const char* name;
    int frameCount;
    double fps;
    double t;
    int expectedFrame;
};

class VideoFrameAt : public testing::TestWithParam<FrameCase> {};

// Picks the frame for the time, and loops.
TEST_P(VideoFrameAt, Loops) {
    MediaResource video{1, "clip.mp4", ContentKind::Video, "/tmp/clip.mp4"};
    video.fps = GetParam().fps;
    for (int i = 0; i < GetParam().frameCount; ++i)
        video.frames.append(filled(i));
    const QImage frame = frameAt(video, GetParam().t);
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(qRed(frame.pixel(0, 0)), GetParam().expectedFrame);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Times, VideoFrameAt,
    testing::Values(FrameCase{"Start", 10, 30, 0, 0}, FrameCase{"Quarter", 10, 30, 0.25, 7},
                    FrameCase{"Wraps", 10, 30, 0.35, 0},  // floor(10.5) = 10 wraps to the first
                    FrameCase{"SecondLoop", 10, 30, 0.7, 1}, FrameCase{"LongVideo", 151, 15, 10.5, 6},
                    FrameCase{"Negative", 10, 30, -0.05, 8},  // non-negative remainder
                    FrameCase{"Huge", 7, 30, 1e18, 2} /* 3e19 mod 7 */, FrameCase{"TimeNaN", 10, 30, kNaN, 0},
                    FrameCase{"RateNaN", 10, kNaN, 2, 0}),
    test::ByName());

// A picture is the same at every time.
TEST(FrameAt, Picture) {
    MediaResource picture{2, "a.png", ContentKind::Image, "/tmp/a.png"};
    picture.image = filled(9);
    for (const double t : {0.0, 1.5, 100.0, -3.0, kNaN})
        EXPECT_EQ(frameAt(picture, t), picture.image);
}

// Nothing to show gives a null image.
TEST(FrameAt, NothingToShow) {
    const MediaResource unloaded{3, "a.png", ContentKind::Image, "/tmp/a.png"};
    EXPECT_TRUE(frameAt(unloaded, 1).isNull());
    MediaResource emptyVideo{4, "v.mp4", ContentKind::Video, "/tmp/v.mp4"};
    emptyVideo.image = filled(1);  // a video shows frames only
    for (const double t : {0.0, 2.0, 1e6})
        EXPECT_TRUE(frameAt(emptyVideo, t).isNull());
}

int channelDistance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

struct PlanarCase {
    int y, u, v;
    QColor expected;
};

// Turns 4:2:0 planes into the colours ffmpeg's own conversion gives, one chroma sample for each
// two by two pixels.
TEST(PreviewFrame, I420Colours) {
    const PlanarCase cases[] = {
        {16, 128, 128, {0, 0, 0}},  {235, 128, 128, {255, 255, 255}}, {81, 90, 240, {255, 0, 0}},
        {145, 54, 34, {0, 255, 0}}, {41, 240, 110, {0, 0, 255}},      {126, 128, 128, {128, 128, 128}},
    };
    const QSize size(4, 2);
    for (const PlanarCase& c : cases) {
        QByteArray planes(PreviewFrame::i420Bytes(size), char(c.y));
        planes[8] = char(c.u);
        planes[9] = char(c.u);
        planes[10] = char(c.v);
        planes[11] = char(c.v);
        const QImage image = PreviewFrame::fromI420(size, planes).toImage();
        ASSERT_EQ(image.size(), size);
        for (int x : {0, 3})
            EXPECT_LE(channelDistance(image.pixelColor(x, 1), c.expected), 6)
                << c.y << " " << c.u << " " << c.v;
    }
    // Planes that do not fit the size, or odd sides, make no frame.
    EXPECT_TRUE(PreviewFrame::fromI420(size, QByteArray(11, 0)).isNull());
    EXPECT_TRUE(PreviewFrame::fromI420(QSize(3, 2), QByteArray(9, 0)).isNull());
}

// Converts a shown frame once for every screen and moment that shows it.
TEST(PreviewFrame, ConvertedOnce) {
    MediaResource video{1, "clip.mp4", ContentKind::Video, "/tmp/clip.mp4"};
    video.fps = 10;
    for (int i = 0; i < 3; ++i)
        video.frames << PreviewFrame::fromI420(QSize(2, 2), QByteArray(6, char(20 + 50 * i)));
    const MediaResource copy = video;
    EXPECT_EQ(frameAt(video, 0.15).cacheKey(), frameAt(copy, 0.19).cacheKey());
    EXPECT_NE(frameAt(video, 0.25).pixelColor(0, 0), frameAt(video, 0.15).pixelColor(0, 0));
}

}  // namespace
}  // namespace pavexa
