// The fast PNG writer of temporary video frames, read back by Qt's PNG reader and by ffmpeg.
#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "app/core/fast_png.h"
#include "testing/media_fixtures.h"

namespace pavexa::test {
namespace {

// Smooth gradients, hard edges and noise, so every filter difference and byte value turns up.
QImage busyImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int noise = int(random.bounded(256));
            image.setPixel(x, y,
                           qRgb((x * 7 + y) & 255, (y * 13) & 255, (x + y) % 3 == 0 ? noise : 255 - x % 256));
        }
    return image;
}

// Nothing to compress: every byte random, so the deflater has to fall back to stored blocks.
QImage noiseImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, 0xff000000u | random.bounded(0x1000000u));
    return image;
}

// Qt reads back the same pixels.
TEST(FastPngWriter, QtReadsBack) {
    const QSize sizes[] = {{1, 1}, {1, 9}, {9, 1}, {64, 36}, {333, 17}};
    for (const QSize size : sizes) {
        const QImage image = busyImage(size.width(), size.height());
        const QByteArray png = encodeOpaquePngFast(image);
        QImage read;
        ASSERT_TRUE(read.loadFromData(png, "PNG")) << size.width() << "x" << size.height();
        EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), image) << size.width() << "x" << size.height();
    }
    const QImage noise = noiseImage(700, 300);
    QImage read;
    ASSERT_TRUE(read.loadFromData(encodeOpaquePngFast(noise), "PNG"));
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), noise);
}

// FFmpeg decodes the same RGB bytes.
TEST(FastPngWriter, FfmpegDecodes) {
    const QImage image = busyImage(50, 30);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("frame_00000.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(encodeOpaquePngFast(image));
    file.close();

    QByteArray rgb;
    ASSERT_EQ(runProgram(QStringLiteral("ffmpeg"),
                         {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                          QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                          QStringLiteral("rgb24"), QStringLiteral("-")},
                         &rgb),
              0);
    ASSERT_EQ(rgb.size(), 50 * 30 * 3);
    const QImage expected = image.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < 30; ++y)
        ASSERT_EQ(QByteArray(rgb.constData() + y * 150, 150),
                  QByteArray(reinterpret_cast<const char*>(expected.constScanLine(y)), 150))
            << "row " << y;
}

// Refuses what readers could not take as opaque RGB.
TEST(FastPngWriter, RefusesNonRgb) {
    EXPECT_TRUE(encodeOpaquePngFast(QImage()).isEmpty());
    QImage translucent(4, 4, QImage::Format_ARGB32);
    translucent.fill(Qt::transparent);
    EXPECT_TRUE(encodeOpaquePngFast(translucent).isEmpty());
    QImage tooWide(1000001, 1, QImage::Format_RGB32);
    tooWide.fill(Qt::black);
    EXPECT_TRUE(encodeOpaquePngFast(tooWide).isEmpty());
}

}  // namespace
}  // namespace pavexa::test
