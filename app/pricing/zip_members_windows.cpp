/*
 * Unpacks chosen members of a zip file with Qt's private QZipReader. For each name it looks up the
 * entry, checks the declared size, unpacks, and compares the result with that size; the first
 * failure discards what was read before it.
 */
#include "app/pricing/zip_members.h"

#include <private/qzipreader_p.h>

#include <algorithm>

namespace pavexa {

ZipMembers readZipMembers(const QString& path, const QList<QByteArray>& names, qint64 maxBytes) {
    QZipReader zip(path);
    // A file without a zip's central directory opens as a zip with nothing in it.
    if (!zip.isReadable() || zip.status() != QZipReader::NoError || zip.count() == 0)
        return {ZipOutcome::NotAZip, {}};
    const QList<QZipReader::FileInfo> entries = zip.fileInfoList();
    ZipMembers result;
    for (const QByteArray& name : names) {
        result.members << QByteArray();
        const QString wanted = QString::fromUtf8(name);
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [&](const QZipReader::FileInfo& e) { return e.filePath == wanted; });
        // The empty array added above stays, keeping members aligned with names.
        if (entry == entries.end()) continue;
        if (entry->size > maxBytes) return {ZipOutcome::TooLarge, {}};
        result.members.last() = zip.fileData(wanted);
        // A failed unpack shows up as a length that differs from the declared one.
        if (result.members.last().size() != entry->size) return {ZipOutcome::Damaged, {}};
    }
    return result;
}

}  // namespace pavexa
