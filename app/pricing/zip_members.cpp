/*
 * Unpacks chosen members of a zip file into memory with minizip. readZipMembers opens the archive
 * and calls readMember for each name in turn, stopping at the first outcome other than Read and
 * then returning no members at all.
 */
#include "app/pricing/zip_members.h"

#include <QFile>

#include <unzip.h>

namespace pavexa {

namespace {

ZipOutcome readMember(unzFile zip, const QByteArray& name, qint64 maxBytes, QByteArray* bytes) {
    // An absent member counts as Read and leaves its bytes empty; the caller decides whether that
    // matters.
    if (unzLocateFile(zip, name.constData(), 0) != UNZ_OK) return ZipOutcome::Read;
    unz_file_info info{};
    // The declared size is checked before the buffer of that size is allocated.
    if (unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        static_cast<qint64>(info.uncompressed_size) > maxBytes)
        return ZipOutcome::TooLarge;
    if (unzOpenCurrentFile(zip) != UNZ_OK) return ZipOutcome::Damaged;
    bytes->resize(static_cast<qsizetype>(info.uncompressed_size));
    const int read = unzReadCurrentFile(zip, bytes->data(), static_cast<unsigned>(bytes->size()));
    unzCloseCurrentFile(zip);
    // minizip returns a negative number on an error, so this catches failures as well as short
    // reads.
    return read == bytes->size() ? ZipOutcome::Read : ZipOutcome::Damaged;
}

}  // namespace

ZipMembers readZipMembers(const QString& path, const QList<QByteArray>& names, qint64 maxBytes) {
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip) return {ZipOutcome::NotAZip, {}};
    // Closes the archive on every return below, the early ones included.
    struct Closer {
        unzFile zip;
        ~Closer() { unzClose(zip); }
    } closer{zip};
    ZipMembers result;
    for (const QByteArray& name : names) {
        result.members << QByteArray();
        result.outcome = readMember(zip, name, maxBytes, &result.members.last());
        if (result.outcome != ZipOutcome::Read) return {result.outcome, {}};
    }
    return result;
}

}  // namespace pavexa
