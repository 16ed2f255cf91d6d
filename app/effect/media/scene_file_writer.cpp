#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "app/effect/media/scene_file.h"

namespace pavexa {

namespace {

QJsonArray pair(QPointF point) {
    return {point.x(), point.y()};
}

QString hex(const QColor& color) {
    return color.name(QColor::HexRgb);
}

class SceneWriter {
  public:
    SceneWriter(const QHash<int, QString>& mediaPaths, const QString& baseFolder)
        : mediaPaths_(mediaPaths), base_(baseFolder) {}

    QJsonObject scene(const Scene& scene) const {
        QJsonArray screens;
        for (const ScreenConfig& screen : scene.screens)
            screens << this->screen(screen);
        QJsonArray annotations;
        for (const SceneAnnotation& annotation : scene.annotations)
            annotations << this->annotation(annotation);
        return {
            {"format", QLatin1String(kSceneFileFormat)},
            {"version", kSceneFileVersion},
            {"canvasW", scene.canvasW},
            {"canvasH", scene.canvasH},
            {"baseColor", hex(scene.baseColor)},
            {"backgroundFit", choiceText(scene.backgroundFit)},
            {"backgroundZoom", scene.backgroundZoom},
            {"backgroundBrightness", scene.backgroundBrightness},
            {"background", media(scene.backgroundId)},
            {"screens", screens},
            {"annotations", annotations},
        };
    }

  private:
    QJsonObject screen(const ScreenConfig& s) const {
        QJsonArray corners;
        for (const QPointF& corner : s.corners)
            corners << pair(corner);
        QJsonObject gridOffsets;
        for (const GridNode node : s.gridOffsets.nodes())
            gridOffsets.insert(gridNodeText(node), pair(*s.gridOffsets.value(node)));
        return {
            {"id", s.id},
            {"name", s.name},
            {"x", s.x},
            {"y", s.y},
            {"sw", s.sw},
            {"sh", s.sh},
            {"rotation", s.rotation},
            {"shape", choiceText(s.shape)},
            {"bend", s.bend},
            {"cols", s.cols},
            {"rows", s.rows},
            {"corners", corners},
            {"gridOffsets", gridOffsets},
            {"content", choiceText(s.content)},
            {"media", media(s.mediaId)},
            {"text", s.text},
            {"textColor", hex(s.textColor)},
            {"fontSizePercent", s.fontSizePercent},
            {"textAlign", choiceText(s.textAlign)},
            {"verticalAlign", choiceText(s.verticalAlign)},
            {"scroll", choiceText(s.scroll)},
            {"textAngle", s.textAngle},
            {"followShape", s.followShape},
            {"backgroundColor", hex(s.backgroundColor)},
            {"textSpeed", s.textSpeed},
            {"fit", choiceText(s.fit)},
            {"contentZoom", s.contentZoom},
            {"opacity", s.opacity},
            {"brightness", s.brightness},
            {"border", s.border},
            {"borderColor", hex(s.borderColor)},
            {"shadow", s.shadow},
            {"showDimensions", s.showDimensions},
            {"physicalW", s.physicalW},
            {"physicalH", s.physicalH},
            {"annotationColor", hex(s.annotationColor)},
            {"annotationSize", s.annotationSize},
        };
    }

    static QJsonObject annotation(const SceneAnnotation& a) {
        return {{"start", pair(a.start)},
                {"end", pair(a.end)},
                {"text", a.text},
                {"color", hex(a.color)},
                {"size", a.size}};
    }

    // Media inside the scene's folder is written relative to it, so the folder can be moved as a whole.
    QJsonValue media(std::optional<int> id) const {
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
    QSaveFile file(path);
    const QByteArray json = sceneFileJson(scene, mediaPaths, QFileInfo(path).absolutePath());
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit())
        throw Failure(QStringLiteral("无法写入场景文件：%1").arg(file.errorString()));
}

}  // namespace pavexa
