/*
 * Converts unsaved work to and from the JSON text of a recovery file. unsavedWorkJson writes a
 * header plus the scene and form that are present; parseUnsavedWork checks the header through
 * parseJsonFile, then reads both parts with scenePart and formPart. An absent key means an absent
 * part, while a present key of the wrong type is refused. Failures from the parsers called pass
 * through readPart, so they carry this file's own message.
 */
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

// The default accepts versions up to the current one; isNewerUnsavedWork raises the limit to be
// able to read a later number.
JsonFileFormat recoveryFormat(int newestVersion = kUnsavedWorkVersion) {
    return {QLatin1String(kUnsavedWorkFormat), newestVersion, kMaxUnsavedWorkBytes,
            QStringLiteral("恢复文件")};
}

[[noreturn]] void refuse(const QString& problem) {
    throw Failure(QStringLiteral("恢复文件无法读取：%1").arg(problem));
}

// A failure of the file or of a part becomes one of this file.
template <class Read>
auto readPart(Read read) -> decltype(read()) {
    // refuse does not return, so the catch branch needs no value. Calls to refuse outside readPart
    // avoid wrapping the message twice.
    try {
        return read();
    } catch (const Failure& failure) {
        refuse(failure.message());
    }
}

std::optional<FormEntries> formPart(const QJsonObject& root) {
    if (!root.contains(kForm)) return std::nullopt;
    const QJsonValue value = root.value(kForm);
    if (!value.isObject()) refuse(QStringLiteral("表单不是对象"));
    return readPart([&] { return formEntriesFromJson(value.toObject()); });
}

// The scene is kept as a scene file's object. A recovery file that holds the scene file's text
// instead is read as well, so such files already on users' disks still restore.
std::optional<SceneFile> scenePart(const QJsonObject& root, const QString& folder, int firstMediaId) {
    if (!root.contains(kScene)) return std::nullopt;
    const QJsonValue value = root.value(kScene);
    if (value.isString())
        return readPart([&] { return parseSceneFile(value.toString().toUtf8(), folder, firstMediaId); });
    if (!value.isObject()) refuse(QStringLiteral("场景不是对象"));
    return readPart([&] { return sceneFromObject(value.toObject(), folder, firstMediaId); });
}

}  // namespace

QByteArray unsavedWorkJson(const UnsavedWork& work, const QString& folder) {
    QJsonObject root{{QStringLiteral("format"), QLatin1String(kUnsavedWorkFormat)},
                     {QStringLiteral("version"), kUnsavedWorkVersion},
                     {kTab, work.tab},
                     {kSavedAt, work.savedAt.toString(Qt::ISODateWithMs)}};
    if (work.scene) {
        // The scene refers to its media by id, so the writer needs a table from id to path.
        QHash<int, QString> paths;
        for (const SceneMediaRef& media : work.scene->media)
            paths.insert(media.id, media.path);
        root.insert(kScene, sceneFileObject(work.scene->scene, paths, folder));
    }
    if (work.form) root.insert(kForm, formEntriesJson(*work.form));
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

UnsavedWork parseUnsavedWork(const QByteArray& json, const QString& folder, int firstMediaId) {
    const QJsonObject root = readPart([&] { return parseJsonFile(json, recoveryFormat()).object; });

    UnsavedWork work;
    // Anything but 1 selects tab 0, including a missing or non-numeric value.
    work.tab = root.value(kTab).toInt() == 1 ? 1 : 0;
    // A missing or malformed time gives an invalid QDateTime rather than a refusal.
    work.savedAt = QDateTime::fromString(root.value(kSavedAt).toString(), Qt::ISODateWithMs);
    work.scene = scenePart(root, folder, firstMediaId);
    work.form = formPart(root);
    return work;
}

bool isNewerUnsavedWork(const QByteArray& json) {
    try {
        // With the current limit a newer file would throw and look broken. Text that is no
        // recovery file still throws and answers false.
        return parseJsonFile(json, recoveryFormat(std::numeric_limits<int>::max())).version >
               kUnsavedWorkVersion;
    } catch (const Failure&) {
        return false;
    }
}

}  // namespace pavexa
