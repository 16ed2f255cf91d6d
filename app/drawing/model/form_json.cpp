/*
 * Turns the form's entries into one JSON object and back. Writing and reading walk the same key
 * lists, formKeys() and projectKeys(), so a key added there travels both ways. Reading lays the
 * object's values over the defaults, and both readers word their refusals through one function.
 * The project is nested as an object with a reader of its own.
 */
#include "app/drawing/model/form_json.h"

#include "app/core/failure.h"
#include "app/core/json_file.h"

namespace pavexa {

namespace {

const QString kPresetKey = QStringLiteral("preset");
const QString kPortraitKey = QStringLiteral("portrait");
const QString kConvexKey = QStringLiteral("convex");
const QString kProjectKey = QStringLiteral("project");

QString formRefusal(const QString& field, const QString& expectation) {
    // Both values go in through one arg call, so a field name that itself contains "%2" is left as
    // it is.
    return QStringLiteral("表单字段“%1”%2").arg(field, expectation);
}

QJsonObject projectJson(const ProjectInfo& project) {
    QJsonObject object;
    for (const QString& key : projectKeys())
        object.insert(key, *project.find(key));
    return object;
}

// A field the object lacks (written before the field existed) keeps its default.
ProjectInfo projectFromJson(const QJsonValue& value) {
    ProjectInfo project;
    JsonObjectReader fields(value, kProjectKey, formRefusal);
    for (const QString& key : projectKeys())
        fields.read(key, *project.find(key));
    fields.refuseUnknown();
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
    JsonObjectReader fields(object, QString(), formRefusal);
    FormEntries entries = defaultFormEntries();
    for (const QString& key : formKeys())
        fields.read(key, *entries.texts.find(key));
    fields.read(kPresetKey, entries.preset);
    // The id must have the exact spelling presetById accepts: "2" passes, "02" is refused.
    if (entries.preset != kCustomPreset && !presetById(entries.preset))
        fields.refuse(kPresetKey, QStringLiteral("不是可选的型号"));
    fields.read(kPortraitKey, entries.portrait);
    fields.read(kConvexKey, entries.convex);
    // An absent project keeps the one from defaultFormEntries; a present one replaces it whole.
    if (const std::optional<QJsonValue> project = fields.take(kProjectKey))
        entries.project = projectFromJson(*project);
    // Comes last, once every known key has been asked for.
    fields.refuseUnknown();
    return entries;
}

}  // namespace pavexa
