#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <limits>

#include "app/effect/media/scene_file.h"

namespace pavexa {

namespace {

// The canvas sizes the editor accepts; anything else in a file is not one of our scenes.
constexpr double kMinCanvasW = 320;
constexpr double kMinCanvasH = 240;
constexpr double kMaxCanvasSide = 3840;

[[noreturn]] void refuse(const QString& field, const QString& expectation) {
    throw Failure(QStringLiteral("场景文件字段 \"%1\" %2。").arg(field, expectation), field);
}

// Reads the fields of one JSON object. Each accessor marks its key as known and changes the
// target only when the field is present, so missing fields keep the defaults already there.
class ObjectReader {
  public:
    ObjectReader(const QJsonValue& value, QString name) : name_(std::move(name)) {
        if (!value.isObject())
            refuse(name_.isEmpty() ? QStringLiteral("(根)") : name_, QStringLiteral("应为对象"));
        object_ = value.toObject();
    }

    QString field(const QString& key) const { return name_.isEmpty() ? key : name_ + u'.' + key; }

    std::optional<QJsonValue> take(const QString& key) {
        known_.insert(key);
        const auto found = object_.constFind(key);
        if (found == object_.constEnd()) return std::nullopt;
        return *found;
    }

    void real(const QString& key, double& target) {
        if (const auto value = take(key)) target = number(*value, field(key));
    }

    void integer(const QString& key, int& target) {
        if (const auto value = take(key)) target = wholeNumber(*value, field(key));
    }

    void boolean(const QString& key, bool& target) {
        if (const auto value = take(key)) {
            if (!value->isBool()) refuse(field(key), QStringLiteral("应为 true 或 false"));
            target = value->toBool();
        }
    }

    void text(const QString& key, QString& target) {
        if (const auto value = take(key)) {
            if (!value->isString()) refuse(field(key), QStringLiteral("应为文本"));
            target = value->toString();
        }
    }

    template <SceneChoice Choice>
    void choice(const QString& key, Choice& target) {
        QString chosen = choiceText(target);
        text(key, chosen);
        const std::optional<Choice> named = choiceFromText<Choice>(chosen);
        if (!named) {
            QStringList allowed;
            for (const ChoiceText<Choice>& choice : kChoiceTexts<Choice>)
                allowed << QLatin1String(choice.text);
            refuse(field(key), QStringLiteral("应为 %1 之一").arg(allowed.join(QStringLiteral("、"))));
        }
        target = *named;
    }

    void color(const QString& key, QColor& target) {
        if (const auto value = take(key)) {
            static const QRegularExpression hex(QStringLiteral("^#[0-9a-fA-F]{6}$"));
            if (!value->isString() || !hex.match(value->toString()).hasMatch())
                refuse(field(key), QStringLiteral("应为 \"#rrggbb\" 颜色"));
            target = colorFromHex(value->toString());
        }
    }

    void point(const QString& key, QPointF& target) {
        if (const auto value = take(key)) target = pair(*value, field(key));
    }

    // A media path or null; relative paths are resolved against the scene file's folder.
    std::optional<std::optional<QString>> mediaPath(const QString& key, const QString& baseFolder) {
        const auto value = take(key);
        if (!value) return std::nullopt;
        if (value->isNull()) return std::optional<QString>();
        if (!value->isString() || value->toString().isEmpty())
            refuse(field(key), QStringLiteral("应为媒体文件路径或 null"));
        return std::optional<QString>(QDir::cleanPath(QDir(baseFolder).absoluteFilePath(value->toString())));
    }

    // Called after every field was read: an unknown field is most likely a misspelt one.
    void refuseUnknown() const {
        for (const QString& key : object_.keys())
            if (!known_.contains(key)) refuse(field(key), QStringLiteral("不是场景文件的字段"));
    }

    static double number(const QJsonValue& value, const QString& field) {
        if (!value.isDouble() || !std::isfinite(value.toDouble())) refuse(field, QStringLiteral("应为数字"));
        return value.toDouble();
    }

    static int wholeNumber(const QJsonValue& value, const QString& field) {
        const double number = value.isDouble() ? value.toDouble() : 0.5;
        if (number != std::floor(number) || number < std::numeric_limits<int>::min() ||
            number > std::numeric_limits<int>::max())
            refuse(field, QStringLiteral("应为整数"));
        return int(number);
    }

    static QPointF pair(const QJsonValue& value, const QString& field) {
        const QJsonArray array = value.toArray();
        if (!value.isArray() || array.size() != 2 || !array[0].isDouble() || !array[1].isDouble() ||
            !std::isfinite(array[0].toDouble()) || !std::isfinite(array[1].toDouble()))
            refuse(field, QStringLiteral("应为两个数字组成的数对"));
        return {array[0].toDouble(), array[1].toDouble()};
    }

  private:
    QString name_;
    QJsonObject object_;
    QSet<QString> known_;
};

QJsonArray arrayField(ObjectReader& reader, const QString& key) {
    const auto value = reader.take(key);
    if (!value) return {};
    if (!value->isArray()) refuse(reader.field(key), QStringLiteral("应为列表"));
    return value->toArray();
}

class SceneReader {
  public:
    SceneReader(QString baseFolder, int firstMediaId)
        : baseFolder_(std::move(baseFolder)), nextId_(firstMediaId) {}

    SceneFile read(const QJsonValue& root) {
        ObjectReader top(root, QString());
        checkFormat(top);
        SceneFile file;
        Scene& scene = file.scene;
        top.real(QStringLiteral("canvasW"), scene.canvasW);
        checkRange(top.field(QStringLiteral("canvasW")), scene.canvasW, kMinCanvasW);
        top.real(QStringLiteral("canvasH"), scene.canvasH);
        checkRange(top.field(QStringLiteral("canvasH")), scene.canvasH, kMinCanvasH);
        top.color(QStringLiteral("baseColor"), scene.baseColor);
        top.choice(QStringLiteral("backgroundFit"), scene.backgroundFit);
        top.real(QStringLiteral("backgroundZoom"), scene.backgroundZoom);
        top.real(QStringLiteral("backgroundBrightness"), scene.backgroundBrightness);
        if (const auto background = top.mediaPath(QStringLiteral("background"), baseFolder_))
            scene.backgroundId = *background
                                     ? std::optional<int>(mediaId(**background, QStringLiteral("image")))
                                     : std::nullopt;
        if (const auto screens = top.take(QStringLiteral("screens"))) readScreens(*screens, scene);
        scene.annotations.clear();
        const QJsonArray annotations = arrayField(top, QStringLiteral("annotations"));
        for (qsizetype i = 0; i < annotations.size(); ++i)
            scene.annotations << readAnnotation(annotations[i], QStringLiteral("annotations[%1]").arg(i));
        top.refuseUnknown();
        file.media = media_;
        return file;
    }

  private:
    static void checkFormat(ObjectReader& top) {
        const QString formatField = QStringLiteral("format");
        const auto format = top.take(formatField);
        if (!format || format->toString() != QLatin1String(kSceneFileFormat))
            refuse(formatField, QStringLiteral("应为 \"%1\"").arg(QLatin1String(kSceneFileFormat)));
        const QString versionField = QStringLiteral("version");
        const auto version = top.take(versionField);
        if (!version) refuse(versionField, QStringLiteral("缺失"));
        const int number = ObjectReader::wholeNumber(*version, versionField);
        if (number > kSceneFileVersion)
            refuse(
                versionField,
                QStringLiteral("为 %1，本程序只能读取 %2 及以前的版本").arg(number).arg(kSceneFileVersion));
        if (number < 1) refuse(versionField, QStringLiteral("应为正整数"));
    }

    static void checkRange(const QString& field, double value, double minimum) {
        if (value < minimum || value > kMaxCanvasSide)
            refuse(field, QStringLiteral("应在 %1–%2 之间").arg(minimum).arg(kMaxCanvasSide));
    }

    void readScreens(const QJsonValue& value, Scene& scene) {
        const QString field = QStringLiteral("screens");
        if (!value.isArray()) refuse(field, QStringLiteral("应为列表"));
        const QJsonArray screens = value.toArray();
        if (screens.size() > kMaxSceneScreens)
            refuse(field, QStringLiteral("最多只能有 %1 个屏体").arg(kMaxSceneScreens));
        scene.screens.clear();
        QSet<int> ids;
        for (qsizetype i = 0; i < screens.size(); ++i) {
            const QString name = QStringLiteral("screens[%1]").arg(i);
            ScreenConfig screen = readScreen(screens[i], name, int(i) + 1);
            if (ids.contains(screen.id))
                refuse(name + QStringLiteral(".id"), QStringLiteral("与前面的屏体重复"));
            ids.insert(screen.id);
            scene.screens << screen;
        }
    }

    ScreenConfig readScreen(const QJsonValue& value, const QString& name, int number) {
        ObjectReader fields(value, name);
        ScreenConfig s = ScreenConfig::create(number);
        fields.integer(QStringLiteral("id"), s.id);
        fields.text(QStringLiteral("name"), s.name);
        fields.real(QStringLiteral("x"), s.x);
        fields.real(QStringLiteral("y"), s.y);
        fields.real(QStringLiteral("sw"), s.sw);
        fields.real(QStringLiteral("sh"), s.sh);
        fields.real(QStringLiteral("rotation"), s.rotation);
        fields.choice(QStringLiteral("shape"), s.shape);
        fields.real(QStringLiteral("bend"), s.bend);
        fields.integer(QStringLiteral("cols"), s.cols);
        fields.integer(QStringLiteral("rows"), s.rows);
        readCorners(fields, s);
        readGridOffsets(fields, s);
        fields.choice(QStringLiteral("content"), s.content);
        if (const auto media = fields.mediaPath(QStringLiteral("media"), baseFolder_)) {
            const QString kind =
                s.content == ContentKind::Video ? QStringLiteral("video") : QStringLiteral("image");
            s.mediaId = *media ? std::optional<int>(mediaId(**media, kind)) : std::nullopt;
        }
        fields.text(QStringLiteral("text"), s.text);
        fields.color(QStringLiteral("textColor"), s.textColor);
        fields.real(QStringLiteral("fontSizePercent"), s.fontSizePercent);
        fields.choice(QStringLiteral("textAlign"), s.textAlign);
        fields.choice(QStringLiteral("verticalAlign"), s.verticalAlign);
        fields.choice(QStringLiteral("scroll"), s.scroll);
        fields.real(QStringLiteral("textAngle"), s.textAngle);
        fields.boolean(QStringLiteral("followShape"), s.followShape);
        fields.color(QStringLiteral("backgroundColor"), s.backgroundColor);
        fields.real(QStringLiteral("textSpeed"), s.textSpeed);
        fields.choice(QStringLiteral("fit"), s.fit);
        fields.real(QStringLiteral("contentZoom"), s.contentZoom);
        fields.real(QStringLiteral("opacity"), s.opacity);
        fields.real(QStringLiteral("brightness"), s.brightness);
        fields.real(QStringLiteral("border"), s.border);
        fields.color(QStringLiteral("borderColor"), s.borderColor);
        fields.boolean(QStringLiteral("shadow"), s.shadow);
        fields.boolean(QStringLiteral("showDimensions"), s.showDimensions);
        fields.real(QStringLiteral("physicalW"), s.physicalW);
        fields.real(QStringLiteral("physicalH"), s.physicalH);
        fields.color(QStringLiteral("annotationColor"), s.annotationColor);
        fields.real(QStringLiteral("annotationSize"), s.annotationSize);
        fields.refuseUnknown();
        return s;
    }

    static void readCorners(ObjectReader& fields, ScreenConfig& screen) {
        const QString key = QStringLiteral("corners");
        const auto value = fields.take(key);
        if (!value) return;
        if (!value->isArray() || value->toArray().size() != 4)
            refuse(fields.field(key), QStringLiteral("应为四个 [du, dv] 数对"));
        const QJsonArray corners = value->toArray();
        for (int i = 0; i < 4; ++i)
            screen.corners[i] =
                ObjectReader::pair(corners[i], fields.field(key) + QStringLiteral("[%1]").arg(i));
    }

    static void readGridOffsets(ObjectReader& fields, ScreenConfig& screen) {
        const QString key = QStringLiteral("gridOffsets");
        const auto value = fields.take(key);
        if (!value) return;
        if (!value->isObject()) refuse(fields.field(key), QStringLiteral("应为从节点键到数对的对象"));
        static const QRegularExpression nodeKey(QStringLiteral("^(0|[1-9][0-9]{0,8}),(0|[1-9][0-9]{0,8})$"));
        const QJsonObject offsets = value->toObject();
        for (auto it = offsets.constBegin(); it != offsets.constEnd(); ++it) {
            const QString field = fields.field(key) + u'.' + it.key();
            if (!nodeKey.match(it.key()).hasMatch()) refuse(field, QStringLiteral("的键应为 \"列,行\""));
            const QStringList numbers = it.key().split(u',');
            screen.gridOffsets.insert({numbers[0].toInt(), numbers[1].toInt()},
                                      ObjectReader::pair(it.value(), field));
        }
    }

    static SceneAnnotation readAnnotation(const QJsonValue& value, const QString& name) {
        ObjectReader fields(value, name);
        SceneAnnotation annotation;
        annotation.text = QStringLiteral("尺寸标注");
        annotation.color = colorFromHex(QStringLiteral("#ff5f5f"));
        fields.point(QStringLiteral("start"), annotation.start);
        fields.point(QStringLiteral("end"), annotation.end);
        fields.text(QStringLiteral("text"), annotation.text);
        fields.color(QStringLiteral("color"), annotation.color);
        fields.real(QStringLiteral("size"), annotation.size);
        fields.refuseUnknown();
        return annotation;
    }

    int mediaId(const QString& path, const QString& kind) {
        for (const SceneMediaRef& known : media_)
            if (known.path == path && known.kind == kind) return known.id;
        media_ << SceneMediaRef{nextId_, path, kind};
        return nextId_++;
    }

    QString baseFolder_;
    int nextId_;
    QList<SceneMediaRef> media_;
};

}  // namespace

SceneFile parseSceneFile(const QByteArray& json, const QString& baseFolder, int firstMediaId) {
    if (json.size() > kMaxSceneFileBytes)
        throw Failure(QStringLiteral("场景文件过大（超过 %1 MB）。").arg(kMaxSceneFileBytes / (1024 * 1024)));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw Failure(QStringLiteral("场景文件不是有效的 JSON（位置 %1：%2）。")
                          .arg(error.offset)
                          .arg(error.errorString()));
    const QJsonValue root =
        document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    return SceneReader(baseFolder, firstMediaId).read(root);
}

SceneFile readSceneFile(const QString& path, int firstMediaId) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("无法读取场景文件：%1").arg(file.errorString()));
    // Read one byte past the cap: the size a file reports is not trusted (pipes, special files).
    const QByteArray json = file.read(kMaxSceneFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw Failure(QStringLiteral("无法读取场景文件：%1").arg(file.errorString()));
    return parseSceneFile(json, QFileInfo(path).absolutePath(), firstMediaId);
}

}  // namespace pavexa
