#include "app/recovery/unsaved_work.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "app/core/failure.h"
#include "app/drawing/model/form_json.h"

namespace pavexa {

namespace {

const QString kFormat = QStringLiteral("format");
const QString kVersion = QStringLiteral("version");
const QString kTab = QStringLiteral("tab");
const QString kSavedAt = QStringLiteral("savedAt");
const QString kScene = QStringLiteral("scene");
const QString kForm = QStringLiteral("form");

// A recovery file is never more than a scene and a form; anything far larger is not ours.
constexpr qint64 kMaxBytes = 2 * kMaxSceneFileBytes;

[[noreturn]] void refuse(const QString& problem) {
    throw Failure(QStringLiteral("恢复文件无法读取：%1").arg(problem));
}

// The part under `key` read by `read`, none when it is absent; its failure becomes one of this file.
template <class Read>
auto part(const QJsonObject& root, const QString& key, const QString& name, Read read)
    -> std::optional<decltype(read(QJsonObject{}))> {
    if (!root.contains(key)) return std::nullopt;
    const QJsonValue value = root.value(key);
    if (!value.isObject()) refuse(name + QStringLiteral("不是对象"));
    try {
        return read(value.toObject());
    } catch (const Failure& failure) {
        refuse(failure.message());
    }
}

}  // namespace

QByteArray unsavedWorkJson(const UnsavedWork& work, const QString& folder) {
    QJsonObject root{{kFormat, QLatin1String(kUnsavedWorkFormat)},
                     {kVersion, kUnsavedWorkVersion},
                     {kTab, work.tab},
                     {kSavedAt, work.savedAt.toString(Qt::ISODateWithMs)}};
    if (work.scene) {
        QHash<int, QString> paths;
        for (const SceneMediaRef& media : work.scene->media)
            paths.insert(media.id, media.path);
        root.insert(kScene,
                    QJsonDocument::fromJson(sceneFileJson(work.scene->scene, paths, folder)).object());
    }
    if (work.form) root.insert(kForm, formEntriesJson(*work.form));
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

UnsavedWork parseUnsavedWork(const QByteArray& json, const QString& folder, int firstMediaId) {
    if (json.size() > kMaxBytes) refuse(QStringLiteral("文件过大"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        refuse(QStringLiteral("不是有效的 JSON"));
    const QJsonObject root = document.object();
    if (root.value(kFormat).toString() != QLatin1String(kUnsavedWorkFormat))
        refuse(QStringLiteral("不是 pavexa 的恢复文件"));
    const QJsonValue version = root.value(kVersion);
    if (!version.isDouble() || version.toDouble() != version.toInt() || version.toInt() < 1)
        refuse(QStringLiteral("版本无效"));
    if (version.toInt() > kUnsavedWorkVersion) refuse(QStringLiteral("由更新版本的程序写入"));

    UnsavedWork work;
    work.tab = root.value(kTab).toInt() == 1 ? 1 : 0;
    work.savedAt = QDateTime::fromString(root.value(kSavedAt).toString(), Qt::ISODateWithMs);
    work.scene = part(root, kScene, QStringLiteral("场景"), [&](const QJsonObject& scene) {
        return parseSceneFile(QJsonDocument(scene).toJson(QJsonDocument::Compact), folder, firstMediaId);
    });
    work.form = part(root, kForm, QStringLiteral("表单"), formEntriesFromJson);
    return work;
}

}  // namespace pavexa
