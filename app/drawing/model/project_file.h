#pragma once

#include <QByteArray>
#include <QString>

#include "app/drawing/model/form.h"

namespace pavexa {

// A structure project file is JSON: {"format": "pavexa-structure", "version": 1} together with
// the form entries as formEntriesJson writes them (the project card under "project", "preset",
// "portrait" and every form text exactly as typed). It restores the form; it does not judge it.
inline constexpr char kProjectFileFormat[] = "pavexa-structure";
inline constexpr int kProjectFileVersion = 1;
// Far above what any form needs; a larger file is not ours and is not read whole.
inline constexpr qint64 kMaxProjectFileBytes = 1024 * 1024;

// The JSON text of a project, indented, as UTF-8.
QByteArray projectFileJson(const FormEntries& entries);

// Reads the entries of a project file's text. A field the file lacks keeps its default (files
// written before the field existed). Throws Failure naming the field at fault (also in `detail`)
// for broken JSON, another format, a newer version, an unknown field or a field of the wrong type.
FormEntries parseProjectFile(const QByteArray& json);

// Reads a project file: a regular file of at most kMaxProjectFileBytes. Throws Failure.
FormEntries readProjectFile(const QString& path);

// Writes the project file atomically: the whole new file is in place or the old one is untouched.
// Throws Failure with the reason ("无法写入 <path>（<why>）") when it cannot be written.
void writeProjectFile(const QString& path, const FormEntries& entries);

// The proposed file name without extension, "<项目名称 or LED结构>-<cols>x<rows>": the columns
// and rows as the model reads them (rounded), or their trimmed texts when they do not read as
// numbers; characters a file name cannot hold become "_".
QString projectFileBaseName(const FormEntries& entries);

}  // namespace pavexa
