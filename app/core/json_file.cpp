/*
 * Turns the bytes of a JSON file into a checked root object and then reads typed fields out of
 * such objects. readJsonFile passes its bytes to parseJsonFile, which passes the parsed object to
 * checkJsonFileObject, so each way in ends in the same format and version checks. A
 * JsonObjectReader remembers the keys it was asked for, which is why refuseUnknown belongs after
 * the last read. Refusals leave as a thrown Failure.
 */
#include "app/core/json_file.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <limits>

#include "app/core/display_text.h"
#include "app/core/failure.h"
#include "app/core/regular_file.h"

namespace pavexa {

namespace {

const QString kFormatKey = QStringLiteral("format");
const QString kVersionKey = QStringLiteral("version");

[[noreturn]] void refuse(const QString& message, const QString& field = {}) {
    throw Failure::badInput(message, field);
}

}  // namespace

JsonFileRoot parseJsonFile(const QByteArray& json, const JsonFileFormat& format) {
    // An oversized file arrives from readJsonFile cut to maxBytes + 1 bytes, just enough to be
    // refused here before any parsing.
    if (json.size() > format.maxBytes)
        refuse(QStringLiteral("%1过大（超过 %2 MB）")
                   .arg(format.noun)
                   .arg(QString::number(double(format.maxBytes) / (1024 * 1024), 'g', 3)));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        refuse(QStringLiteral("%1不是有效的 JSON（位置 %2：%3）")
                   .arg(format.noun)
                   .arg(error.offset)
                   .arg(error.errorString()));
    if (!document.isObject()) refuse(QStringLiteral("%1的内容应为 JSON 对象").arg(format.noun));
    return checkJsonFileObject(document.object(), format);
}

JsonFileRoot checkJsonFileObject(QJsonObject object, const JsonFileFormat& format) {
    JsonFileRoot root{std::move(object), 1};
    // A missing key yields an undefined value and a number stays a number; neither equals the
    // expected text, so one comparison covers them all.
    if (root.object.value(kFormatKey) != QJsonValue(format.format))
        refuse(QStringLiteral("不是 pavexa 的%1（字段“format”应为“%2”）").arg(format.noun, format.format),
               kFormatKey);
    const QJsonValue version = root.object.value(kVersionKey);
    if (version.isUndefined()) refuse(QStringLiteral("%1缺少字段“version”").arg(format.noun), kVersionKey);
    const double number = version.toDouble(0.5);
    if (!version.isDouble() || number != std::floor(number) || number < 1)
        refuse(QStringLiteral("%1字段“version”应为正整数").arg(format.noun), kVersionKey);
    // Compared as a double, before narrowing: 1e300 is refused here, so the cast below only sees
    // whole numbers from 1 to newestVersion.
    if (number > format.newestVersion)
        refuse(
            QStringLiteral("%1由更新版本的程序写入（字段“version”为 %2，本程序只能读取版本 %3 及以前的文件）")
                .arg(format.noun, QString::number(number, 'f', 0))
                .arg(format.newestVersion),
            kVersionKey);
    root.version = int(number);
    // Taken out so that a reader over this object does not refuse them as unknown fields.
    root.object.remove(kFormatKey);
    root.object.remove(kVersionKey);
    return root;
}

JsonFileRoot readJsonFile(const QString& path, const JsonFileFormat& format) {
    requireRegularFile(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure::file(QStringLiteral("无法读取%1：%2").arg(format.noun, file.errorString()), path);
    // One byte past the cap: the size a file reports is not trusted.
    const QByteArray json = file.read(format.maxBytes + 1);
    // A failed read also returns bytes, fewer or none; without this check it would be reported as
    // broken JSON.
    if (file.error() != QFileDevice::NoError)
        throw Failure::file(QStringLiteral("无法读取%1：%2").arg(format.noun, file.errorString()), path);
    return parseJsonFile(json, format);
}

JsonObjectReader::JsonObjectReader(const QJsonValue& value, QString name, Refusal refusal)
    : name_(std::move(name)), refusal_(std::move(refusal)) {
    if (!value.isObject())
        throw Failure::badInput(refusal_(name_.isEmpty() ? QStringLiteral("(根)") : displayText(name_),
                                         QStringLiteral("应为对象")),
                                name_);
    object_ = value.toObject();
}

QString JsonObjectReader::field(const QString& key) const {
    return name_.isEmpty() ? key : name_ + u'.' + key;
}

std::optional<QJsonValue> JsonObjectReader::take(const QString& key) {
    known_.insert(key);
    const auto found = object_.constFind(key);
    if (found == object_.constEnd()) return std::nullopt;
    // A JSON null counts as present, so the typed reads refuse it instead of keeping the default.
    return *found;
}

void JsonObjectReader::read(const QString& key, double& target) {
    if (const auto value = take(key)) {
        if (!value->isDouble() || !std::isfinite(value->toDouble())) refuse(key, QStringLiteral("应为数字"));
        target = value->toDouble();
    }
}

void JsonObjectReader::read(const QString& key, double& target, double low, double high) {
    // Works on a copy, so a refused number never reaches the target. With the field absent the
    // copy holds the default, which must then lie within the range too.
    double number = target;
    read(key, number);
    if (number < low || number > high) refuse(key, QStringLiteral("应在 %1 到 %2 之间").arg(low).arg(high));
    target = number;
}

void JsonObjectReader::read(const QString& key, int& target) {
    if (const auto value = take(key)) {
        // 0.5 stands in for a value of another type and fails the whole-number test. The range is
        // tested before the cast because converting a double that does not fit an int is
        // undefined.
        const double number = value->isDouble() ? value->toDouble() : 0.5;
        if (number != std::floor(number) || number < std::numeric_limits<int>::min() ||
            number > std::numeric_limits<int>::max())
            refuse(key, QStringLiteral("应为整数"));
        target = int(number);
    }
}

void JsonObjectReader::read(const QString& key, bool& target) {
    if (const auto value = take(key)) {
        if (!value->isBool()) refuse(key, QStringLiteral("应为 true 或 false"));
        target = value->toBool();
    }
}

void JsonObjectReader::read(const QString& key, QString& target) {
    if (const auto value = take(key)) {
        if (!value->isString()) refuse(key, QStringLiteral("应为文本"));
        target = value->toString();
    }
}

void JsonObjectReader::refuse(const QString& key, const QString& expectation) const {
    // The key comes from the file: shown escaped and cut, kept whole in the detail for code.
    throw Failure::badInput(refusal_(displayText(field(key)), expectation), field(key));
}

void JsonObjectReader::refuseUnknown() const {
    // Stops at the first unknown key, so one refusal names one field.
    for (const QString& key : object_.keys())
        if (!known_.contains(key)) refuse(key, QStringLiteral("不是可识别的字段"));
}

}  // namespace pavexa
