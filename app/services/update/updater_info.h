#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace pavexa {

// The latest release as described by the update manifest.
struct UpdateInfo {
    QString version;      // "version", or empty
    QString downloadUrl;  // "downloadUrl" of "windows", or empty
    QString notes;        // "notes", or empty

    // Reads the record from a decoded manifest. Every key is optional, but a key that is present
    // must have its documented type ("publishedAt" and "macos" included, although they are not
    // used); otherwise the result is empty and `error` says which key was wrong.
    static std::optional<UpdateInfo> fromJson(const QJsonObject& object, QString* error = nullptr);

    friend bool operator==(const UpdateInfo&, const UpdateInfo&) = default;
};

// Turns a manifest body into its record: strict UTF-8, then JSON, then an object, then
// `UpdateInfo::fromJson`. On failure the result is empty and `error` holds the reason.
std::optional<UpdateInfo> decodeManifest(const QByteArray& body, QString* error);

}  // namespace pavexa
