/*
 * Turns form entries into the JSON of a project file and back, and proposes a name for that file.
 * Reading from bytes and reading from a path share one format description and end in the same
 * conversion to entries, so both apply the same limits. Writing reports its failure as a thrown
 * Failure.
 */
#include "app/drawing/model/project_file.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

#include "app/core/failure.h"
#include "app/core/file_writing.h"
#include "app/core/json_file.h"
#include "app/drawing/model/form_json.h"

namespace pavexa {

namespace {

const QString kFormatKey = QStringLiteral("format");
const QString kVersionKey = QStringLiteral("version");

const JsonFileFormat& projectFileFormat() {
    static const JsonFileFormat format{QLatin1String(kProjectFileFormat), kProjectFileVersion,
                                       kMaxProjectFileBytes, QStringLiteral("项目文件")};
    return format;
}

// A column or row count for the file name: the model's rounded integer, else the trimmed text.
QString countText(const FormTexts& texts, QStringView key) {
    if (const std::optional<FormNumber> value = number(texts, key)) {
        if (const auto* integer = std::get_if<qint64>(&*value)) return QString::number(*integer);
        const double real = std::get<double>(*value);
        // Rounds as the model does, so "7.6" becomes "8". Infinite, NaN or huge values fall
        // through to the typed text.
        if (std::isfinite(real) && std::abs(real) < 1e15) return QString::number(std::round(real), 'f', 0);
    }
    return texts.find(key)->trimmed();
}

// Windows refuses these in a file name, and a path separator would make a folder of the name.
QString safeFileName(QString name) {
    for (QChar& c : name)
        if (c.unicode() < 0x20 || QStringView(u"\\/:*?\"<>|").contains(c)) c = u'_';
    return name;
}

}  // namespace

QByteArray projectFileJson(const FormEntries& entries) {
    QJsonObject root = formEntriesJson(entries);
    // Inserted after the entries, so these two values win over an entry with the same key.
    root.insert(kFormatKey, QLatin1String(kProjectFileFormat));
    root.insert(kVersionKey, kProjectFileVersion);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

FormEntries parseProjectFile(const QByteArray& json) {
    return formEntriesFromJson(parseJsonFile(json, projectFileFormat()).object);
}

FormEntries readProjectFile(const QString& path) {
    return formEntriesFromJson(readJsonFile(path, projectFileFormat()).object);
}

void writeProjectFile(const QString& path, const FormEntries& entries) {
    const QString failure = writeFileAtomically(path, projectFileJson(entries));
    if (!failure.isEmpty()) throw Failure::file(failure, path);
}

QString projectFileBaseName(const FormEntries& entries) {
    // Trimmed before the empty test, so a name of blanks also gets the default. The name " Hall/A
    // " with 12 columns and 7.6 rows gives "Hall_A-12x8".
    QString name = safeFileName(entries.project.name.trimmed());
    if (name.isEmpty()) name = QStringLiteral("LED结构");
    return name + u'-' + safeFileName(countText(entries.texts, u"cols")) + u'x' +
           safeFileName(countText(entries.texts, u"rows"));
}

}  // namespace pavexa
