/*
 * Stores the choices as a flat JSON object. The table kChoiceKeys pairs a key with the member it
 * fills, and both reading and writing loop over it, so a choice missing from the table is neither
 * saved nor restored.
 */
#include "app/memory/remembered_exports.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>

#include "app/core/failure.h"
#include "app/core/file_writing.h"
#include "app/core/json_file.h"
#include "app/core/user_data_folder.h"

namespace pavexa {

namespace {

const JsonFileFormat& exportsFormat() {
    static const JsonFileFormat format{QStringLiteral("pavexa-export-choices"), 1, 64 * 1024,
                                       QStringLiteral("导出设置文件")};
    return format;
}

QString exportsRefusal(const QString& field, const QString& expectation) {
    return QStringLiteral("导出设置文件字段“%1”%2").arg(field, expectation);
}

struct ChoiceKey {
    const char* key;
    std::optional<QString> RememberedExports::*member;
};

// The video format is stored as "videoFormat" because "format" at the same level already names the
// kind of file.
constexpr std::array<ChoiceKey, 4> kChoiceKeys{{
    {"resolution", &RememberedExports::resolution},
    {"duration", &RememberedExports::duration},
    {"videoFormat", &RememberedExports::format},
    {"pngSize", &RememberedExports::pngSize},
}};

}  // namespace

QString defaultRememberedExportsPath() {
    return userDataFolder() + QStringLiteral("/export-choices.json");
}

RememberedExports readRememberedExports(const QString& path) {
    RememberedExports choices;
    if (!QFileInfo::exists(path)) return choices;
    try {
        JsonObjectReader fields(readJsonFile(path, exportsFormat()).object, QString(), exportsRefusal);
        for (const ChoiceKey& choice : kChoiceKeys) {
            QString value;
            fields.read(QLatin1String(choice.key), value);
            // An empty text counts as no choice, so the member stays none.
            if (!value.isEmpty()) choices.*choice.member = value;
        }
        fields.refuseUnknown();
    } catch (const Failure&) {
        // Returns a fresh object, not `choices`, which may already hold values read before the
        // failure.
        return {};
    }
    return choices;
}

QString writeRememberedExports(const RememberedExports& choices, const QString& path) {
    QJsonObject root{{QStringLiteral("format"), exportsFormat().format},
                     {QStringLiteral("version"), exportsFormat().newestVersion}};
    // Choices that are none get no key: with only resolution "1920" set, the file holds format,
    // version and resolution.
    for (const ChoiceKey& choice : kChoiceKeys)
        if (const std::optional<QString>& value = choices.*choice.member)
            root.insert(QLatin1String(choice.key), *value);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return writeFileAtomically(path, QJsonDocument(root).toJson(QJsonDocument::Indented));
}

}  // namespace pavexa
