#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace pavexa {

// What one of our JSON file formats is: its "format" text, the newest "version" this build
// reads, its size cap and how its messages name it. The scene, project, recovery and price files
// are all read through this one shape: a regular file, at most `maxBytes`, a JSON object whose
// "format" and "version" are checked before anything else, and refusals that name the field.
struct JsonFileFormat {
    QString format;         // e.g. "pavexa-structure"
    int newestVersion = 1;  // files of a newer version are refused, never guessed at
    qint64 maxBytes = 1024 * 1024;
    QString noun;  // how a message names the file, e.g. "项目文件"
};

// The root object of a file with its version; "format" and "version" are taken out of `object`.
struct JsonFileRoot {
    QJsonObject object;
    int version = 1;
};

// Reads the file at `path`: refuses (Failure, naming the path or the field in `detail`) a missing
// file, anything but a regular file (a FIFO would block, a device never end), a file larger than
// the cap, broken JSON, another format, a missing, malformed or newer version.
JsonFileRoot readJsonFile(const QString& path, const JsonFileFormat& format);
// The same checks on bytes already read.
JsonFileRoot parseJsonFile(const QByteArray& json, const JsonFileFormat& format);
// The format and version checks on an object already parsed: one file kept inside another, as the
// scene inside a recovery file.
JsonFileRoot checkJsonFileObject(QJsonObject object, const JsonFileFormat& format);

// Reads the fields of one JSON object with refusals that name the field ("screens[1].sw").
// Each accessor marks its key as known and changes the target only when the field is present,
// so a missing field keeps the default already there; refuseUnknown() then refuses any field no
// accessor asked for (most likely a misspelt one).
class JsonObjectReader {
  public:
    // How a refusal reads: the field's full name and what it should have been ("应为数字").
    using Refusal = std::function<QString(const QString& field, const QString& expectation)>;

    JsonObjectReader(const QJsonValue& value, QString name, Refusal refusal);

    const QString& name() const { return name_; }
    const QJsonObject& object() const { return object_; }
    // The full name of a field of this object.
    QString field(const QString& key) const;

    std::optional<QJsonValue> take(const QString& key);
    void read(const QString& key, double& target);
    void read(const QString& key, int& target);
    void read(const QString& key, bool& target);
    void read(const QString& key, QString& target);
    // A finite number within [low, high].
    void read(const QString& key, double& target, double low, double high);

    // Throws the Failure of a bad input for one field of this object.
    [[noreturn]] void refuse(const QString& key, const QString& expectation) const;
    // Throws for any field that was never asked for.
    void refuseUnknown() const;

  private:
    QString name_;
    Refusal refusal_;
    QJsonObject object_;
    QSet<QString> known_;
};

}  // namespace pavexa
