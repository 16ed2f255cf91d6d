#include "app/recovery/unsaved_work.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

#include "app/core/failure.h"
#include "app/core/json_file.h"
#include "app/drawing/model/form_json.h"

namespace pavexa {

namespace {

const QString kTab = QStringLiteral("tab");
const QString kSavedAt = QStringLiteral("savedAt");
const QString kScene = QStringLiteral("scene");
const QString kForm = QStringLiteral("form");

JsonFileFormat recoveryFormat(int newestVersion = kUnsavedWorkVersion) {
    return {QLatin1String(kUnsavedWorkFormat), newestVersion, kMaxUnsavedWorkBytes,
            QStringLiteral("恢复文件")};
}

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
    QJsonObject root{{QStringLiteral("format"), QLatin1String(kUnsavedWorkFormat)},
                     {QStringLiteral("version"), kUnsavedWorkVersion},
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
    QJsonObject root;
    try {
        root = parseJsonFile(json, recoveryFormat()).object;
    } catch (const Failure& failure) {
        refuse(failure.message());
    }

    UnsavedWork work;
    work.tab = root.value(kTab).toInt() == 1 ? 1 : 0;
    work.savedAt = QDateTime::fromString(root.value(kSavedAt).toString(), Qt::ISODateWithMs);
    work.scene = part(root, kScene, QStringLiteral("场景"), [&](const QJsonObject& scene) {
        return parseSceneFile(QJsonDocument(scene).toJson(QJsonDocument::Compact), folder, firstMediaId);
    });
    work.form = part(root, kForm, QStringLiteral("表单"), formEntriesFromJson);
    return work;
}

bool isNewerUnsavedWork(const QByteArray& json) {
    try {
        return parseJsonFile(json, recoveryFormat(std::numeric_limits<int>::max())).version >
               kUnsavedWorkVersion;
    } catch (const Failure&) {
        return false;
    }
}

}  // namespace pavexa
