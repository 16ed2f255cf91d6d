#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <type_traits>

#include "app/core/file_writing.h"
#include "app/effect/media/scene_fields.h"
#include "app/effect/media/scene_file.h"

namespace pavexa {

namespace {

QString numberText(double value) {
    if (std::isnan(value)) return QStringLiteral("非数字");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("无穷大") : QStringLiteral("负无穷大");
    return QString::number(value, 'g', 17);
}

// The reader refuses such a value, so writing it would leave a file that cannot be opened.
[[noreturn]] void refuse(const StrayNumber& stray) {
    throw Failure::badInput(QStringLiteral("无法保存场景：字段 \"%1\" 的值 %2 应在 %3 之间。")
                                .arg(stray.field, numberText(stray.value), rangeText(stray.range)),
                            stray.field);
}

// A refusal of the reader, worded as one of saving.
[[noreturn]] void refuseSaving(const Failure& refusal) {
    throw Failure(QStringLiteral("无法保存场景：") + refusal.message(), refusal.detail(), refusal.kind());
}

class SceneWriter {
  public:
    SceneWriter(const QHash<int, QString>& mediaPaths, const QString& baseFolder)
        : mediaPaths_(mediaPaths), base_(baseFolder) {}

    QJsonObject scene(const Scene& scene) const {
        QJsonObject object = fields(scene, kSceneFields, QString());
        object.insert(QStringLiteral("format"), QLatin1String(kSceneFileFormat));
        object.insert(QStringLiteral("version"), kSceneFileVersion);
        return object;
    }

  private:
    // `name` is the owner's place in the file ("screens[1]"), empty for the scene itself.
    template <typename Owner>
    QJsonObject fields(const Owner& owner, std::type_identity_t<std::span<const SceneField<Owner>>> table,
                       const QString& name) const {
        QJsonObject object;
        for (const SceneField<Owner>& field : table)
            std::visit(
                [&](auto member) {
                    const QString key = QLatin1String(field.key);
                    if (const std::optional<ValueRange> range = rangeOf(member))
                        if (const auto stray =
                                strayNumber(name.isEmpty() ? key : name + u'.' + key, owner.*member, *range))
                            refuse(*stray);
                    object.insert(key, value(owner.*member));
                },
                field.member);
        return object;
    }

    static QJsonValue value(double number) { return number; }
    static QJsonValue value(int number) { return number; }
    static QJsonValue value(bool on) { return on; }
    static QJsonValue value(const QString& text) { return text; }
    static QJsonValue value(const QColor& color) { return color.name(QColor::HexRgb); }
    static QJsonValue value(QPointF point) { return QJsonArray{point.x(), point.y()}; }
    template <SceneChoice Choice>
    static QJsonValue value(Choice choice) {
        return choiceText(choice);
    }

    static QJsonValue value(const std::array<QPointF, 4>& corners) {
        QJsonArray list;
        for (const QPointF& corner : corners)
            list << value(corner);
        return list;
    }

    static QJsonValue value(const GridOffsets& gridOffsets) {
        QJsonObject object;
        for (const GridNode node : gridOffsets.nodes())
            object.insert(gridNodeText(node), value(*gridOffsets.value(node)));
        return object;
    }

    QJsonValue value(const QList<ScreenConfig>& screens) const {
        QJsonArray list;
        for (const ScreenConfig& screen : screens)
            list << fields(screen, kScreenFields, QStringLiteral("screens[%1]").arg(list.size()));
        return list;
    }

    QJsonValue value(const QList<SceneAnnotation>& annotations) const {
        QJsonArray list;
        for (const SceneAnnotation& annotation : annotations)
            list << fields(annotation, kAnnotationFields, QStringLiteral("annotations[%1]").arg(list.size()));
        return list;
    }

    // Left out while it covers nothing (an undefined value removes the key): a scene without a
    // foreground carries no picture of nothing.
    static QJsonValue value(const ForegroundMask& mask) {
        if (mask.isNull() || mask.isEmpty()) return QJsonValue::Undefined;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        mask.toImage().save(&buffer, "PNG");
        return QString::fromLatin1(png.toBase64());
    }

    // Media inside the scene's folder is written relative to it, so the folder can be moved as a whole.
    QJsonValue value(std::optional<int> id) const {
        if (!id || !mediaPaths_.contains(*id)) return QJsonValue::Null;
        const QString path = QDir::cleanPath(QFileInfo(mediaPaths_.value(*id)).absoluteFilePath());
        const QString relative = base_.relativeFilePath(path);
        const bool inside = !QDir::isAbsolutePath(relative) && relative != QLatin1String("..") &&
                            !relative.startsWith(QLatin1String("../"));
        return inside ? relative : path;
    }

    const QHash<int, QString>& mediaPaths_;
    QDir base_;
};

}  // namespace

// Whatever else the reader refuses (too many screens, a repeated id, an oversized file) is found
// by reading what was made back, so no check of the reader needs a copy here.
QJsonObject sceneFileObject(const Scene& scene, const QHash<int, QString>& mediaPaths,
                            const QString& baseFolder) {
    const QJsonObject object = SceneWriter(mediaPaths, baseFolder).scene(scene);
    try {
        sceneFromObject(object, baseFolder);
    } catch (const Failure& refusal) {
        refuseSaving(refusal);
    }
    return object;
}

QByteArray sceneFileJson(const Scene& scene, const QHash<int, QString>& mediaPaths,
                         const QString& baseFolder) {
    const QByteArray json =
        QJsonDocument(SceneWriter(mediaPaths, baseFolder).scene(scene)).toJson(QJsonDocument::Indented);
    try {
        parseSceneFile(json, baseFolder);
    } catch (const Failure& refusal) {
        refuseSaving(refusal);
    }
    return json;
}

void writeSceneFile(const QString& path, const Scene& scene, const QHash<int, QString>& mediaPaths) {
    const QString failure =
        writeFileAtomically(path, sceneFileJson(scene, mediaPaths, QFileInfo(path).absolutePath()));
    if (!failure.isEmpty()) throw Failure::file(failure);
}

}  // namespace pavexa
