/*
 * Turns the bytes of a manifest into an `UpdateInfo` or an error text. `decodeManifest` goes from
 * bytes to text to JSON object and hands over to `fromJson`, which checks the types of the known
 * keys before it reads a value. The first fault found ends the work and is the one reported;
 * unknown keys are ignored.
 */
#include "app/services/update/updater_info.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QStringDecoder>

namespace pavexa {

namespace {

// Returns the empty result so that a caller can report and return in one statement. A null `error`
// drops the text.
std::optional<UpdateInfo> fail(QString* error, const QString& text) {
    if (error) *error = text;
    return std::nullopt;
}

// `expected` is UTF-8 because callers pass Chinese type names; `key` may be a path such as
// "windows.downloadUrl".
QString wrongType(const QString& key, const char* expected) {
    return QStringLiteral("清单字段 \"%1\" 的类型错误，应为%2").arg(key, QString::fromUtf8(expected));
}

// Checks the type of an optional key; a JSON null counts as present with the wrong type.
bool hasType(const QJsonObject& object, const QString& key, QJsonValue::Type type) {
    return !object.contains(key) || object.value(key).type() == type;
}

// A release object ("windows", "macos"): its own optional string "downloadUrl".
bool checkRelease(const QJsonObject& object, const QString& key, QString* error) {
    if (!hasType(object, key, QJsonValue::Object)) {
        fail(error, wrongType(key, "对象"));
        return false;
    }
    // If the release itself is missing, `toObject` yields an empty object, which passes as having
    // no "downloadUrl".
    if (!hasType(object.value(key).toObject(), QStringLiteral("downloadUrl"), QJsonValue::String)) {
        fail(error, wrongType(key + QStringLiteral(".downloadUrl"), "字符串"));
        return false;
    }
    return true;
}

}  // namespace

std::optional<UpdateInfo> UpdateInfo::fromJson(const QJsonObject& object, QString* error) {
    for (const char* key : {"version", "notes", "publishedAt"}) {
        if (!hasType(object, QString::fromLatin1(key), QJsonValue::String))
            return fail(error, wrongType(QString::fromLatin1(key), "字符串"));
    }
    for (const char* key : {"windows", "macos"}) {
        if (!checkRelease(object, QString::fromLatin1(key), error)) return std::nullopt;
    }
    // The types are settled by now, so an empty string below means the key was missing or itself
    // empty.
    UpdateInfo info;
    info.version = object.value(QStringLiteral("version")).toString();
    info.notes = object.value(QStringLiteral("notes")).toString();
    info.downloadUrl =
        object.value(QStringLiteral("windows")).toObject().value(QStringLiteral("downloadUrl")).toString();
    return info;
}

std::optional<UpdateInfo> decodeManifest(const QByteArray& body, QString* error) {
    // QJsonDocument would quietly replace malformed UTF-8, so the bytes are checked first.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // `decode` does its work when the result becomes a QString, so `hasError` may only be asked
    // afterwards.
    const QString text = decoder.decode(body);
    if (decoder.hasError()) return fail(error, QStringLiteral("清单不是有效的 UTF-8 文本"));

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(error, QStringLiteral("清单不是有效的 JSON：%1").arg(parseError.errorString()));
    // Valid JSON such as "[]" gets this far and is refused here.
    if (!document.isObject()) return fail(error, QStringLiteral("清单不是 JSON 对象"));
    return UpdateInfo::fromJson(document.object(), error);
}

}  // namespace pavexa
