// The foreground mask in scene files: a grey PNG of the photo's size in base64, written only when
// it covers anything, read back byte for byte, refused when it cannot be the photo's mask.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "app/effect/media/scene_file.h"
#include "app/effect/scene/mask_painting.h"

namespace pavexa {
namespace {

const QSize kPhoto(300, 200);

class SceneFileMask : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        QImage photo(kPhoto, QImage::Format_RGB32);
        photo.fill(Qt::darkGreen);
        ASSERT_TRUE(photo.save(photoPath(), "PNG"));
    }

    QString photoPath() const { return folder_.filePath(QStringLiteral("site.png")); }

    // A scene whose background is the photo and whose mask has a soft stroke and a polygon.
    Scene maskedScene() const {
        Scene scene;
        scene.backgroundId = 1;
        scene.foregroundMask = ForegroundMask(kPhoto);
        paintStroke(scene.foregroundMask, QPointF(20, 20), QPointF(250, 170), {33, 0.3, false});
        fillMaskPolygon(scene.foregroundMask,
                        QPolygonF({QPointF(200, 10), QPointF(290, 30), QPointF(230, 90)}));
        return scene;
    }

    QByteArray json(const Scene& scene) const {
        return sceneFileJson(scene, {{1, photoPath()}}, folder_.path());
    }

    // A version 3 file with the photo as background and `mask` as the field's text.
    QByteArray fileWithMask(const QByteArray& mask, int version = 3) const {
        return "{\"format\": \"pavexa-scene\", \"version\": " + QByteArray::number(version) +
               ", \"background\": \"site.png\", \"foregroundMask\": \"" + mask + "\"}";
    }

    static QByteArray pngBase64(const QImage& image) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes.toBase64();
    }

    // The refusal's field and message, or "accepted".
    std::pair<QString, QString> refusalOf(const QByteArray& text) const {
        try {
            parseSceneFile(text, folder_.path());
        } catch (const Failure& error) {
            return {error.detail(), error.message()};
        }
        return {QStringLiteral("accepted"), QString()};
    }

    QTemporaryDir folder_;
};

// Saved and opened again, the mask's bytes are identical.
TEST_F(SceneFileMask, RoundTrip) {
    const Scene scene = maskedScene();
    const QString path = folder_.filePath(QStringLiteral("scene.json"));
    writeSceneFile(path, scene, {{1, photoPath()}});
    const SceneFile read = readSceneFile(path);
    ASSERT_EQ(read.scene.foregroundMask.size(), kPhoto);
    EXPECT_EQ(read.scene.foregroundMask.toImage(), scene.foregroundMask.toImage());
    EXPECT_TRUE(read.scene.foregroundMask == scene.foregroundMask);
    EXPECT_EQ(QJsonDocument::fromJson(json(read.scene)), QJsonDocument::fromJson(json(scene)));
}

// A mask that covers nothing, or none at all, leaves the field out.
TEST_F(SceneFileMask, EmptyLeftOut) {
    Scene scene = maskedScene();
    EXPECT_TRUE(QJsonDocument::fromJson(json(scene)).object().contains("foregroundMask"));
    paintStroke(scene.foregroundMask, QPointF(150, 100), QPointF(150, 100), {1000, 1, true});
    ASSERT_TRUE(scene.foregroundMask.isEmpty());
    EXPECT_FALSE(QJsonDocument::fromJson(json(scene)).object().contains("foregroundMask"));
    scene.foregroundMask = ForegroundMask();
    const QJsonObject object = QJsonDocument::fromJson(json(scene)).object();
    EXPECT_FALSE(object.contains("foregroundMask"));
    EXPECT_EQ(object.value("version").toInt(), 3);
}

// What cannot be the photo's mask is refused, naming the field (and both versions for a file
// too old to hold it).
TEST_F(SceneFileMask, Refusals) {
    QImage grey(kPhoto, QImage::Format_Grayscale8);
    grey.fill(0);
    QImage colour(kPhoto, QImage::Format_RGB32);
    colour.fill(Qt::red);
    QImage grey16(kPhoto, QImage::Format_Grayscale16);
    grey16.fill(0);
    const struct {
        const char* name;
        QByteArray file;
        const char* message;
    } cases[] = {
        {"older file", fileWithMask(pngBase64(grey), 2),
         "场景文件字段 \"foregroundMask\" 属于第 3 版场景文件，本文件为第 2 版。"},
        {"not base64", fileWithMask("@@@@"),
         "场景文件字段 \"foregroundMask\" 应为 base64 编码的灰度 PNG 图片。"},
        {"not a png", fileWithMask(QByteArray("plain words").toBase64()),
         "场景文件字段 \"foregroundMask\" 不是可读的 PNG 图片。"},
        {"colour", fileWithMask(pngBase64(colour)),
         "场景文件字段 \"foregroundMask\" 应为 8 位灰度 PNG 图片。"},
        {"16 bit", fileWithMask(pngBase64(grey16)),
         "场景文件字段 \"foregroundMask\" 应为 8 位灰度 PNG 图片。"},
        {"other size", fileWithMask(pngBase64(grey.scaled(150, 100))),
         "场景文件字段 \"foregroundMask\" 的尺寸 150×100 与背景图片的 300×200 不同。"},
        {"no photo",
         "{\"format\": \"pavexa-scene\", \"version\": 3, \"foregroundMask\": \"" + pngBase64(grey) + "\"}",
         "场景文件字段 \"foregroundMask\" 需要背景图片。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [field, message] = refusalOf(c.file);
        EXPECT_EQ(field, QStringLiteral("foregroundMask"));
        EXPECT_EQ(message, QString::fromUtf8(c.message));
    }
    EXPECT_EQ(refusalOf(fileWithMask(pngBase64(grey))).first, QStringLiteral("accepted"));
}

// A PNG whose header promises more than 64 MB of mask is refused before it is decoded.
TEST_F(SceneFileMask, HugeRefused) {
    // A tiny PNG claiming 9000 × 8000 grey pixels: its header is all the reader looks at first.
    QImage small(1, 1, QImage::Format_Grayscale8);
    small.fill(0);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "PNG");
    // IHDR's width and height follow the 8-byte signature, the chunk length and type.
    const auto put = [&png](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            png[at + i] = char(value >> (24 - 8 * i));
    };
    put(16, 9000);
    put(20, 8000);
    // The chunk's CRC over its type and data, so the header reads as a sound one.
    quint32 crc = 0xffffffffu;
    for (const char c : png.mid(12, 17)) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    put(29, ~crc);
    const auto [field, message] = refusalOf(fileWithMask(png.toBase64()));
    EXPECT_EQ(field, QStringLiteral("foregroundMask"));
    EXPECT_EQ(message, QStringLiteral("场景文件字段 \"foregroundMask\" 解码后超过 64 MB。"));
}

}  // namespace
}  // namespace pavexa
