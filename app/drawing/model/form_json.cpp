#include "app/drawing/model/form_json.h"

#include "app/core/display_text.h"
#include "app/core/failure.h"

namespace pavexa {

namespace {

const QString kPresetKey = QStringLiteral("preset");
const QString kPortraitKey = QStringLiteral("portrait");
const QString kConvexKey = QStringLiteral("convex");
const QString kProjectKey = QStringLiteral("project");

[[noreturn]] void refuse(const QString& key, const QString& problem) {
    // The key may be the file's own: shown escaped and cut.
    throw Failure::badInput(QStringLiteral("表单字段“%1”%2").arg(displayText(key), problem), key);
}

// The text under `key`, or `fallback` when the object has none (written before the field existed).
// `name` is how a refusal names the field.
QString text(const QJsonObject& object, const QString& key, const QString& fallback, const QString& name) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined()) return fallback;
    if (!value.isString()) refuse(name, QStringLiteral("不是文字"));
    return value.toString();
}

QString text(const QJsonObject& object, const QString& key, const QString& fallback) {
    return text(object, key, fallback, key);
}

// The flag under `key`, or `fallback` when the object has none.
bool flag(const QJsonObject& object, const QString& key, bool fallback) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined()) return fallback;
    if (!value.isBool()) refuse(key, QStringLiteral("不是 true 或 false"));
    return value.toBool();
}

QJsonObject projectJson(const ProjectInfo& project) {
    QJsonObject object;
    for (const QString& key : projectKeys())
        object.insert(key, *project.find(key));
    return object;
}

ProjectInfo projectFromJson(const QJsonValue& value) {
    ProjectInfo project;
    if (value.isUndefined()) return project;
    if (!value.isObject()) refuse(kProjectKey, QStringLiteral("不是对象"));
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!projectKeys().contains(it.key()))
            refuse(kProjectKey + u'.' + it.key(), QStringLiteral("无法识别"));
    for (const QString& key : projectKeys())
        *project.find(key) = text(object, key, *project.find(key), kProjectKey + u'.' + key);
    return project;
}

}  // namespace

QJsonObject formEntriesJson(const FormEntries& entries) {
    QJsonObject object;
    for (const QString& key : formKeys())
        object.insert(key, *entries.texts.find(key));
    object.insert(kPresetKey, entries.preset);
    object.insert(kPortraitKey, entries.portrait);
    object.insert(kConvexKey, entries.convex);
    object.insert(kProjectKey, projectJson(entries.project));
    return object;
}

FormEntries formEntriesFromJson(const QJsonObject& object) {
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!formKeys().contains(it.key()) && it.key() != kPresetKey && it.key() != kPortraitKey &&
            it.key() != kConvexKey && it.key() != kProjectKey)
            refuse(it.key(), QStringLiteral("无法识别"));
    FormEntries entries = defaultFormEntries();
    for (const QString& key : formKeys())
        *entries.texts.find(key) = text(object, key, *entries.texts.find(key));
    entries.preset = text(object, kPresetKey, entries.preset);
    if (entries.preset != kCustomPreset && !presetById(entries.preset))
        refuse(kPresetKey, QStringLiteral("不是可选的型号"));
    entries.portrait = flag(object, kPortraitKey, entries.portrait);
    entries.convex = flag(object, kConvexKey, entries.convex);
    entries.project = projectFromJson(object.value(kProjectKey));
    return entries;
}

}  // namespace pavexa
