#pragma once

#include <QJsonObject>

#include "app/drawing/model/form.h"

namespace pavexa {

// The form entries as a JSON object: every form key with its text exactly as typed, "preset",
// "portrait" and "project" ({"name", "customer", "designer", "revision"}).
QJsonObject formEntriesJson(const FormEntries& entries);

// Reads an object that formEntriesJson wrote; a field it lacks (written before the field existed)
// keeps its default. Throws Failure naming the field at fault (in `detail` too, "project.name"
// inside the project): a form key or project field that is not a text, a preset that is none of
// ours, a mounting that is not true or false, a project that is not an object, a field we do not
// know.
FormEntries formEntriesFromJson(const QJsonObject& object);

}  // namespace pavexa
