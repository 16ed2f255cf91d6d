/*
 * Keeps a short list of files in memory and mirrors it to a JSON file. An edit is a
 * read-modify-write: change() reloads the file, lets a callback alter entries_ and writes the
 * whole list back. Reading is strict and throws Failure, which reload() turns into an empty list.
 * Paths pass through cleanPath() both when read and when given by a caller, so plain string
 * equality is enough to match them.
 */
#include "app/memory/recent_files.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

#include "app/core/failure.h"
#include "app/core/file_writing.h"
#include "app/core/json_file.h"
#include "app/core/user_data_folder.h"

namespace pavexa {

namespace {

const QString kFilesKey = QStringLiteral("files");
const QString kPathKey = QStringLiteral("path");
const QString kKindKey = QStringLiteral("kind");

const JsonFileFormat& recentFormat() {
    static const JsonFileFormat format{QStringLiteral("pavexa-recent"), 1, 256 * 1024,
                                       QStringLiteral("最近打开列表")};
    return format;
}

QString recentRefusal(const QString& field, const QString& expectation) {
    return QStringLiteral("最近打开列表字段“%1”%2").arg(field, expectation);
}

// The reader accepts just the texts this returns, so changing one makes lists already on disk
// unreadable.
QString kindText(RecentKind kind) {
    return kind == RecentKind::Scene ? QStringLiteral("scene") : QStringLiteral("project");
}

// A relative path is resolved against the current directory, and "/a/b/../c" becomes "/a/c".
// Symbolic links are not followed, so a link and its target count as two files.
QString cleanPath(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QList<RecentFile> readList(const QString& filePath) {
    JsonObjectReader root(readJsonFile(filePath, recentFormat()).object, QString(), recentRefusal);
    QList<RecentFile> entries;
    if (const std::optional<QJsonValue> files = root.take(kFilesKey)) {
        if (!files->isArray()) root.refuse(kFilesKey, QStringLiteral("应为列表"));
        const QJsonArray list = files->toArray();
        // The limit counts distinct entries, so 12 items with two repeats still give 10. Items
        // after the tenth distinct one are not examined.
        for (qsizetype i = 0; i < list.size() && entries.size() < RecentFiles::kMaxEntries; ++i) {
            JsonObjectReader entry(list[i], QStringLiteral("files[%1]").arg(i), recentRefusal);
            QString path;
            // Preset so that an entry whose read leaves the value alone opens as a project.
            QString kind = kindText(RecentKind::Project);
            entry.read(kPathKey, path);
            entry.read(kKindKey, kind);
            if (path.isEmpty()) entry.refuse(kPathKey, QStringLiteral("应为文件路径"));
            if (kind != kindText(RecentKind::Project) && kind != kindText(RecentKind::Scene))
                entry.refuse(kKindKey, QStringLiteral("应为 project 或 scene"));
            entry.refuseUnknown();
            const RecentFile file{cleanPath(path), kind == kindText(RecentKind::Scene) ? RecentKind::Scene
                                                                                       : RecentKind::Project};
            // A list edited by hand may name a file twice; the first, newest, counts.
            if (std::none_of(entries.cbegin(), entries.cend(),
                             [&](const RecentFile& known) { return known.path == file.path; }))
                entries << file;
        }
    }
    root.refuseUnknown();
    return entries;
}

QByteArray listJson(const QList<RecentFile>& entries) {
    QJsonArray files;
    for (const RecentFile& entry : entries)
        files << QJsonObject{{kPathKey, entry.path}, {kKindKey, kindText(entry.kind)}};
    // Format name and version come from the same recentFormat() that the reader checks against.
    const QJsonObject root{{QStringLiteral("format"), recentFormat().format},
                           {QStringLiteral("version"), recentFormat().newestVersion},
                           {kFilesKey, files}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

}  // namespace

QString defaultRecentFilesPath() {
    return userDataFolder() + QStringLiteral("/recent.json");
}

RecentFiles::RecentFiles(QString filePath) : filePath_(std::move(filePath)) {
    reload();
}

void RecentFiles::reload() {
    // Cleared first, so a missing file and a failed read both end as an empty list.
    entries_.clear();
    if (!QFileInfo::exists(filePath_)) return;
    try {
        // Assigned only once the whole list has been read; a failure halfway leaves no partial
        // list.
        entries_ = readList(filePath_);
    } catch (const Failure&) {
        // Broken or not ours: the next change writes a good list over it.
    }
}

// The callback must edit the list it is handed, which is already the reloaded one. The folder is
// created before writing because it may not exist yet.
template <class Change>
void RecentFiles::change(Change change) {
    reload();
    change(entries_);
    QDir().mkpath(QFileInfo(filePath_).absolutePath());
    writeFileAtomically(filePath_, listJson(entries_));
}

void RecentFiles::add(const QString& path, RecentKind kind) {
    const QString clean = cleanPath(path);
    change([&](QList<RecentFile>& entries) {
        // Removing before prepending moves a known path up and lets its kind change. Trimming
        // comes last: a new path makes 10 entries 11 and drops the oldest, while a known one goes
        // from 10 to 9 to 10 and drops none.
        entries.removeIf([&](const RecentFile& entry) { return entry.path == clean; });
        entries.prepend({clean, kind});
        if (entries.size() > kMaxEntries) entries.resize(kMaxEntries);
    });
}

void RecentFiles::remove(const QString& path) {
    const QString clean = cleanPath(path);
    change([&](QList<RecentFile>& entries) {
        entries.removeIf([&](const RecentFile& entry) { return entry.path == clean; });
    });
}

void RecentFiles::removeMissing() {
    change([](QList<RecentFile>& entries) { entries.removeIf(&RecentFiles::missing); });
}

bool RecentFiles::missing(const RecentFile& file) {
    return !QFileInfo(file.path).isFile();
}

}  // namespace pavexa
