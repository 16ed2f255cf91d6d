#include "app/drawing/model/project_file.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

#include "app/core/failure.h"
#include "app/core/file_writing.h"
#include "app/core/regular_file.h"
#include "app/drawing/model/form_json.h"

namespace pavexa {

namespace {

const QString kFormatKey = QStringLiteral("format");
const QString kVersionKey = QStringLiteral("version");

[[noreturn]] void refuse(const QString& message, const QString& field = {}) {
    throw Failure(message, field);
}

void checkFormat(const QJsonObject& root) {
    const QString format = QLatin1String(kProjectFileFormat);
    if (root.value(kFormatKey) != QJsonValue(format))
        refuse(QStringLiteral("不是 pavexa 的结构项目文件（字段“format”应为“%1”）").arg(format), kFormatKey);
    const QJsonValue version = root.value(kVersionKey);
    if (version.isUndefined()) refuse(QStringLiteral("项目文件缺少字段“version”"), kVersionKey);
    const double number = version.toDouble(0.5);
    if (!version.isDouble() || number != std::floor(number) || number < 1)
        refuse(QStringLiteral("项目文件字段“version”应为正整数"), kVersionKey);
    if (number > kProjectFileVersion)
        refuse(QStringLiteral(
                   "项目文件由更新版本的程序写入（字段“version”为 %1，本程序只能读取版本 %2 及以前的文件）")
                   .arg(QString::number(number, 'f', 0))
                   .arg(kProjectFileVersion),
               kVersionKey);
}

// A column or row count for the file name: the model's rounded integer, else the trimmed text.
QString countText(const FormTexts& texts, QStringView key) {
    if (const std::optional<FormNumber> value = number(texts, key)) {
        if (const auto* integer = std::get_if<qint64>(&*value)) return QString::number(*integer);
        const double real = std::get<double>(*value);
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
    root.insert(kFormatKey, QLatin1String(kProjectFileFormat));
    root.insert(kVersionKey, kProjectFileVersion);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

FormEntries parseProjectFile(const QByteArray& json) {
    if (json.size() > kMaxProjectFileBytes)
        refuse(QStringLiteral("项目文件过大（超过 %1 MB）").arg(kMaxProjectFileBytes / (1024 * 1024)));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        refuse(QStringLiteral("项目文件不是有效的 JSON（位置 %1：%2）")
                   .arg(error.offset)
                   .arg(error.errorString()));
    if (!document.isObject()) refuse(QStringLiteral("项目文件的内容应为 JSON 对象"));
    QJsonObject root = document.object();
    checkFormat(root);
    root.remove(kFormatKey);
    root.remove(kVersionKey);
    return formEntriesFromJson(root);
}

FormEntries readProjectFile(const QString& path) {
    requireRegularFile(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(QStringLiteral("无法读取项目文件：%1").arg(file.errorString()));
    // One byte past the cap: the size a file reports is not trusted.
    const QByteArray json = file.read(kMaxProjectFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        refuse(QStringLiteral("无法读取项目文件：%1").arg(file.errorString()));
    return parseProjectFile(json);
}

void writeProjectFile(const QString& path, const FormEntries& entries) {
    const QString failure = writeFileAtomically(path, projectFileJson(entries));
    if (!failure.isEmpty()) refuse(failure);
}

QString projectFileBaseName(const FormEntries& entries) {
    QString name = safeFileName(entries.project.name.trimmed());
    if (name.isEmpty()) name = QStringLiteral("LED结构");
    return name + u'-' + safeFileName(countText(entries.texts, u"cols")) + u'x' +
           safeFileName(countText(entries.texts, u"rows"));
}

}  // namespace pavexa
