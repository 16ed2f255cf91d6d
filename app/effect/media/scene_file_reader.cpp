/*
 * Turns the JSON of a scene file into a scene and the list of media files it names, or throws a
 * Failure that names the offending field. Each entry point has the JSON root checked, then hands
 * it to a fresh SceneReader, which walks the field tables; the C++ type of a table entry's member
 * picks the overload that reads it, and screens and annotations go through the same walk with
 * tables of their own. Media paths become ids in one shared list that grows during the walk, so
 * the mask is compared with the background photo only afterwards.
 */
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <type_traits>

#include "app/core/json_file.h"
#include "app/effect/media/scene_fields.h"
#include "app/effect/media/scene_file.h"

namespace pavexa {

namespace {

// How a scene file's refusals read. The shared reader's word for an unknown field is told the
// way scene files always told it.
QString sceneRefusal(const QString& field, const QString& expectation) {
    // Matched on the whole text, so the shared reader's wording and this literal must stay the
    // same; other expectations pass through unchanged.
    const QString said =
        expectation == QLatin1String("不是可识别的字段") ? QStringLiteral("不是场景文件的字段") : expectation;
    // Both texts go into one arg() call, so a "%2" inside a field name taken from the file is not
    // replaced in turn.
    return QStringLiteral("场景文件字段 \"%1\" %2。").arg(field, said);
}

const JsonFileFormat& sceneFileFormat() {
    static const JsonFileFormat format{QLatin1String(kSceneFileFormat), kSceneFileVersion, kMaxSceneFileBytes,
                                       QStringLiteral("场景文件")};
    return format;
}

// Never returns, which lets callers use a value right after its check without an else. The field
// also travels beside the message, so it need not be cut out of the text.
[[noreturn]] void refuse(const QString& field, const QString& expectation) {
    throw Failure::badInput(sceneRefusal(field, expectation), field);
}

// The shared object reader with what only scene files hold: choices, colours, point pairs and
// media paths.
class ObjectReader {
  public:
    ObjectReader(const QJsonValue& value, const QString& name) : fields_(value, name, sceneRefusal) {}

    QString field(const QString& key) const { return fields_.field(key); }
    std::optional<QJsonValue> take(const QString& key) { return fields_.take(key); }
    void refuseUnknown() const { fields_.refuseUnknown(); }

    void read(const QString& key, double& target) { fields_.read(key, target); }
    void read(const QString& key, int& target) { fields_.read(key, target); }
    void read(const QString& key, bool& target) { fields_.read(key, target); }
    void read(const QString& key, QString& target) { fields_.read(key, target); }

    template <SceneChoice Choice>
    void read(const QString& key, Choice& target) {
        // Starts from the text of the current choice: if the string read leaves it untouched, the
        // lookup below gives that same choice back and the default stands.
        QString chosen = choiceText(target);
        read(key, chosen);
        const std::optional<Choice> named = choiceFromText<Choice>(chosen);
        if (!named) {
            QStringList allowed;
            for (const ChoiceText<Choice>& choice : kChoiceTexts<Choice>)
                allowed << QLatin1String(choice.text);
            refuse(field(key), QStringLiteral("应为 %1 之一").arg(allowed.join(QStringLiteral("、"))));
        }
        target = *named;
    }

    void read(const QString& key, QColor& target) {
        if (const auto value = take(key)) {
            // Six digits are required, so "#fff" and colour names such as "red" are refused. The
            // expression is built once and shared by later calls.
            static const QRegularExpression hex(QStringLiteral("^#[0-9a-fA-F]{6}$"));
            if (!value->isString() || !hex.match(value->toString()).hasMatch())
                refuse(field(key), QStringLiteral("应为 \"#rrggbb\" 颜色"));
            target = colorFromHex(value->toString());
        }
    }

    void read(const QString& key, QPointF& target) {
        if (const auto value = take(key)) target = pair(*value, field(key));
    }

    // A media path or null; relative paths are resolved against the scene file's folder.
    std::optional<std::optional<QString>> mediaPath(const QString& key, const QString& baseFolder) {
        const auto value = take(key);
        // The outer optional tells whether the field is there at all, the inner one whether it
        // holds a path. Missing means keep what the target has.
        if (!value) return std::nullopt;
        // Not the same as returning nullopt: this is a filled outer optional around an empty inner
        // one, for a written null that clears the target.
        if (value->isNull()) return std::optional<QString>();
        if (!value->isString() || value->toString().isEmpty())
            refuse(field(key), QStringLiteral("应为媒体文件路径或 null"));
        // An absolute path ignores the folder. Cleaning folds the dots, so with the folder
        // /scenes/hall both "a.png" and "x/../a.png" give /scenes/hall/a.png, and mediaId(), which
        // compares plain text, sees one file.
        return std::optional<QString>(QDir::cleanPath(QDir(baseFolder).absoluteFilePath(value->toString())));
    }

    static QPointF pair(const QJsonValue& value, const QString& field) {
        const QJsonArray array = value.toArray();
        // toArray() gives an empty list for anything that is no list, and the tests stop at the
        // first that fails, so the elements are looked at only once there are two.
        if (!value.isArray() || array.size() != 2 || !array[0].isDouble() || !array[1].isDouble() ||
            !std::isfinite(array[0].toDouble()) || !std::isfinite(array[1].toDouble()))
            refuse(field, QStringLiteral("应为两个数字组成的数对"));
        return {array[0].toDouble(), array[1].toDouble()};
    }

  private:
    JsonObjectReader fields_;
};

// A list field; none when the field is missing.
std::optional<QJsonArray> arrayField(ObjectReader& reader, const QString& key) {
    const auto value = reader.take(key);
    if (!value) return std::nullopt;
    // A written null is not a missing field: it ends here as a refusal.
    if (!value->isArray()) refuse(reader.field(key), QStringLiteral("应为列表"));
    return value->toArray();
}

// The size of the photo as the media loader turns it upright; invalid when its header cannot be read.
QSize photoSize(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    // size() tells the size as stored, before any turning. The Rotate90 bit is also set in the
    // 270° and the mirrored quarter turns, but not in the half turn, so a 4000×3000 photo stored
    // on its side gives 3000×4000. An invalid size stays invalid when transposed.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90) size.transpose();
    return size;
}

// Reads one file only: the media list and the next id carry on from call to call, so a second file
// read by the same object would also list the first one's media.
class SceneReader {
  public:
    SceneReader(QString baseFolder, int firstMediaId)
        : baseFolder_(std::move(baseFolder)), nextId_(firstMediaId) {}

    // `root` is the file's object without "format" and "version", already checked.
    SceneFile read(const JsonFileRoot& root) {
        // Must be set before the first table is walked, as readFields() compares each field's
        // version with it. A refusal leaves by exception, so a half-filled scene never reaches the
        // caller.
        version_ = root.version;
        ObjectReader top(root.object, QString());
        SceneFile file;
        readFields(top, file.scene, kSceneFields);
        checkMaskSize(file.scene);
        file.media = media_;
        return file;
    }

  private:
    // Reads every field of the table that the file's version has into `owner`, then refuses
    // fields the table does not have, or has only for later versions.
    template <typename Owner>
    void readFields(ObjectReader& fields, Owner& owner,
                    std::type_identity_t<std::span<const SceneField<Owner>>> table) {
        for (const SceneField<Owner>& field : table) {
            const QString key = QLatin1String(field.key);
            // With a file of version 2, a field that came with version 3 is refused when present;
            // when absent it is skipped and the owner keeps its default.
            if (field.since > version_) {
                if (fields.take(key))
                    refuse(fields.field(key), QStringLiteral("属于第 %1 版场景文件，本文件为第 %2 版")
                                                  .arg(field.since)
                                                  .arg(version_));
                continue;
            }
            // The lambda is compiled once for each member type the table's variant can hold. A new
            // type there needs a readValue() overload or a read() in ObjectReader, or this does
            // not build.
            std::visit(
                [&](auto member) {
                    auto& target = owner.*member;
                    if constexpr (std::is_same_v<std::remove_reference_t<decltype(target)>,
                                                 std::optional<int>>)
                        readMedia(fields, key, target, mediaKind(owner));
                    else
                        readValue(fields, key, target);
                    // Looks at the stored value, not at the JSON, so a default left by a missing
                    // field is held to the range too. The writer makes the same check before it
                    // saves.
                    if (const std::optional<ValueRange> range = rangeOf(member))
                        if (const auto stray = strayNumber(fields.field(key), target, *range))
                            refuse(stray->field, QStringLiteral("应在 %1 之间").arg(rangeText(stray->range)));
                },
                field.member);
        }
        // Has to follow the loop: until a field of the table has been asked for, it cannot be told
        // from an unknown one.
        fields.refuseUnknown();
    }

    // Plain values: the object reader knows them.
    template <typename Value>
    static void readValue(ObjectReader& fields, const QString& key, Value& target) {
        // The fallback template. The plain overloads below win for their own types, so lists,
        // masks, corners and grid offsets do not come here.
        fields.read(key, target);
    }

    // A media file is read as a picture everywhere but on a video screen.
    static ContentKind mediaKind(const auto&) { return ContentKind::Image; }
    // Uses the content read so far, so in kScreenFields the content must stand before the media
    // field; otherwise the screen's default content would decide the kind.
    static ContentKind mediaKind(const ScreenConfig& screen) {
        return screen.content == ContentKind::Video ? ContentKind::Video : ContentKind::Image;
    }

    void readMedia(ObjectReader& fields, const QString& key, std::optional<int>& target, ContentKind kind) {
        // Three outcomes: a missing field leaves the target alone, null empties it, and a path
        // sets it to an id.
        if (const auto media = fields.mediaPath(key, baseFolder_))
            target = *media ? std::optional<int>(mediaId(**media, kind)) : std::nullopt;
    }

    void readValue(ObjectReader& fields, const QString& key, QList<ScreenConfig>& screens) {
        const std::optional<QJsonArray> list = arrayField(fields, key);
        if (!list) return;
        if (list->size() > kMaxScreens) refuse(fields.field(key), tooManyScreensText());
        // Reached only when the list is there: a missing field keeps the screens the scene came
        // with, while an empty list removes them.
        screens.clear();
        QSet<int> ids;
        for (qsizetype i = 0; i < list->size(); ++i) {
            const QString name = QStringLiteral("screens[%1]").arg(i);
            ObjectReader screenFields(list->at(i), name);
            // The defaults are made for the screen's place counted from 1, and the fields in the
            // file then overwrite them.
            ScreenConfig screen = ScreenConfig::create(int(i) + 1);
            readFields(screenFields, screen, kScreenFields);
            // Checked after the fields are read, since the file may set the id. With ids 1, 2, 1
            // the third screen is refused as "screens[2].id".
            if (ids.contains(screen.id))
                refuse(name + QStringLiteral(".id"), QStringLiteral("与前面的屏体重复"));
            ids.insert(screen.id);
            screens << screen;
        }
    }

    void readValue(ObjectReader& fields, const QString& key, QList<SceneAnnotation>& annotations) {
        const std::optional<QJsonArray> list = arrayField(fields, key);
        if (!list) return;
        annotations.clear();
        for (qsizetype i = 0; i < list->size(); ++i) {
            ObjectReader annotationFields(list->at(i), QStringLiteral("annotations[%1]").arg(i));
            SceneAnnotation annotation;
            // Text and colour are set before the fields are read, so they stand only where the
            // file leaves them out.
            annotation.text = QStringLiteral("尺寸标注");
            annotation.color = colorFromHex(QStringLiteral("#ff5f5f"));
            readFields(annotationFields, annotation, kAnnotationFields);
            annotations << annotation;
        }
    }

    // A grey 8-bit PNG in base64; its size is checked against the photo once the whole scene is read.
    static void readValue(ObjectReader& fields, const QString& key, ForegroundMask& mask) {
        const auto value = fields.take(key);
        if (!value) return;
        const QString field = fields.field(key);
        // Without the abort flag, characters outside the alphabet would be skipped silently. A
        // value that is no string turns into empty text, which decodes without error, hence the
        // separate isString() test below.
        const auto decoded = QByteArray::fromBase64Encoding(value->toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!value->isString() || !decoded) refuse(field, QStringLiteral("应为 base64 编码的灰度 PNG 图片"));
        QBuffer buffer;
        // The data goes in before open(), because setData() does nothing on an open buffer.
        buffer.setData(*decoded);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        const QSize size = reader.size();
        if (!reader.canRead() || size.isEmpty()) refuse(field, QStringLiteral("不是可读的 PNG 图片"));
        // Taken from the header, so an oversized picture is refused before its pixels are decoded.
        // One grey pixel is one byte, so pixels compare directly with bytes. The product is
        // 64-bit: 50000×50000 would overflow an int.
        if (qint64(size.width()) * size.height() > kMaxMaskBytes)
            refuse(field, QStringLiteral("解码后超过 %1 MB").arg(kMaxMaskBytes / (1024 * 1024)));
        if (reader.imageFormat() != QImage::Format_Grayscale8)
            refuse(field, QStringLiteral("应为 8 位灰度 PNG 图片"));
        const QImage image = reader.read();
        // The header can be fine while the pixel data is damaged, so the decoded image is tested
        // again.
        if (image.isNull() || image.format() != QImage::Format_Grayscale8)
            refuse(field, QStringLiteral("不是可读的 PNG 图片"));
        mask = ForegroundMask::fromImage(image);
    }

    static void readValue(ObjectReader& fields, const QString& key, std::array<QPointF, 4>& corners) {
        const auto value = fields.take(key);
        if (!value) return;
        if (!value->isArray() || value->toArray().size() != 4)
            refuse(fields.field(key), QStringLiteral("应为四个 [du, dv] 数对"));
        const QJsonArray list = value->toArray();
        // The position goes into the name, so a bad third pair is reported with "[2]" after the
        // field.
        for (int i = 0; i < 4; ++i)
            corners[i] = ObjectReader::pair(list[i], fields.field(key) + QStringLiteral("[%1]").arg(i));
    }

    static void readValue(ObjectReader& fields, const QString& key, GridOffsets& gridOffsets) {
        const auto value = fields.take(key);
        if (!value) return;
        if (!value->isObject()) refuse(fields.field(key), QStringLiteral("应为从节点键到数对的对象"));
        // At most nine digits, so the largest number, 999999999, fits an int and toInt() cannot
        // overflow. Leading zeros are refused, so "01,2" cannot stand beside "1,2" for the same
        // node. "12,3" means column 12, row 3.
        static const QRegularExpression nodeKey(QStringLiteral("^(0|[1-9][0-9]{0,8}),(0|[1-9][0-9]{0,8})$"));
        const QJsonObject offsets = value->toObject();
        for (auto it = offsets.constBegin(); it != offsets.constEnd(); ++it) {
            const QString field = fields.field(key) + u'.' + it.key();
            const QRegularExpressionMatch node = nodeKey.match(it.key());
            if (!node.hasMatch()) refuse(field, QStringLiteral("的键应为 \"列,行\""));
            gridOffsets.insert({node.captured(1).toInt(), node.captured(2).toInt()},
                               ObjectReader::pair(it.value(), field));
        }
    }

    // The mask lies on the photo pixel for pixel, so it must have the photo's size. A photo that
    // cannot be read here is left to the loading of the media, which tells what is wrong with it.
    void checkMaskSize(const Scene& scene) const {
        const ForegroundMask& mask = scene.foregroundMask;
        if (mask.isNull()) return;
        const QString field = QStringLiteral("foregroundMask");
        // A mask without a background has no photo to lie on, so it is refused rather than
        // dropped.
        if (!scene.backgroundId) refuse(field, QStringLiteral("需要背景图片"));
        for (const SceneMediaRef& media : media_) {
            if (media.id != *scene.backgroundId) continue;
            const QSize photo = photoSize(media.path);
            // Compares with the upright size: a photo stored as 4000×3000 and turned by a quarter
            // needs a mask of 3000×4000.
            if (photo.isValid() && photo != mask.size())
                refuse(field, QStringLiteral("的尺寸 %1×%2 与背景图片的 %3×%4 不同")
                                  .arg(mask.size().width())
                                  .arg(mask.size().height())
                                  .arg(photo.width())
                                  .arg(photo.height()));
        }
    }

    // The same path with the same kind shares one id. Starting at 5, a.png gets 5, b.png gets 6
    // and a second a.png gets 5 again; a file used both as picture and as video gets two entries.
    int mediaId(const QString& path, ContentKind kind) {
        for (const SceneMediaRef& known : media_)
            if (known.path == path && known.kind == kind) return known.id;
        media_ << SceneMediaRef{nextId_, path, kind};
        return nextId_++;
    }

    QString baseFolder_;
    int version_ = kSceneFileVersion;
    int nextId_;
    QList<SceneMediaRef> media_;
};

}  // namespace

// The writer's sceneFileJson() reads its own output back through here, so a rule made stricter in
// this reader also makes saving fail for scenes that break it.
SceneFile parseSceneFile(const QByteArray& json, const QString& baseFolder, int firstMediaId) {
    return SceneReader(baseFolder, firstMediaId).read(parseJsonFile(json, sceneFileFormat()));
}

SceneFile readSceneFile(const QString& path, int firstMediaId) {
    // Relative media paths count from the scene file's own folder, made absolute so that they do
    // not depend on the working directory later.
    return SceneReader(QFileInfo(path).absolutePath(), firstMediaId)
        .read(readJsonFile(path, sceneFileFormat()));
}

// For a scene already held as a JSON object, with no text to parse; the writer's sceneFileObject()
// uses it to check what it built.
SceneFile sceneFromObject(const QJsonObject& object, const QString& baseFolder, int firstMediaId) {
    return SceneReader(baseFolder, firstMediaId).read(checkJsonFileObject(object, sceneFileFormat()));
}

}  // namespace pavexa
