#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <type_traits>

#include "app/core/file_writing.h"
#include "app/effect/media/scene_fields.h"
#include "app/effect/media/scene_file.h"

namespace pavexa {

namespace {

class SceneWriter {
  public:
    SceneWriter(const QHash<int, QString>& mediaPaths, const QString& baseFolder)
        : mediaPaths_(mediaPaths), base_(baseFolder) {}

    QJsonObject scene(const Scene& scene) const {
        QJsonObject object = fields(scene, kSceneFields);
        object.insert(QStringLiteral("format"), QLatin1String(kSceneFileFormat));
        object.insert(QStringLiteral("version"), kSceneFileVersion);
        return object;
    }

  private:
    template <typename Owner>
    QJsonObject fields(const Owner& owner,
                       std::type_identity_t<std::span<const SceneField<Owner>>> table) const {
        QJsonObject object;
        for (const SceneField<Owner>& field : table)
            std::visit([&](auto member) { object.insert(QLatin1String(field.key), value(owner.*member)); },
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
            list << fields(screen, kScreenFields);
        return list;
    }

    QJsonValue value(const QList<SceneAnnotation>& annotations) const {
        QJsonArray list;
        for (const SceneAnnotation& annotation : annotations)
            list << fields(annotation, kAnnotationFields);
        return list;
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

QByteArray sceneFileJson(const Scene& scene, const QHash<int, QString>& mediaPaths,
                         const QString& baseFolder) {
    return QJsonDocument(SceneWriter(mediaPaths, baseFolder).scene(scene)).toJson(QJsonDocument::Indented);
}

void writeSceneFile(const QString& path, const Scene& scene, const QHash<int, QString>& mediaPaths) {
    const QString failure =
        writeFileAtomically(path, sceneFileJson(scene, mediaPaths, QFileInfo(path).absolutePath()));
    if (!failure.isEmpty()) throw Failure(failure);
}

}  // namespace pavexa
