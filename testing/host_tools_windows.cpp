/*
 * Asks kernel32.dll at run time for Wine's path converters and uses them to find Unix tools and to
 * give them Unix paths. Where a converter is missing or answers null, the name or path comes back
 * as it was passed.
 */
#include <QDir>
#include <QFile>

#include <windows.h>

#include "testing/host_tools.h"

namespace pavexa::test {

namespace {

// Wine's own exports for crossing between the two kinds of path; absent on Windows.
using UnixName = char* (*)(const wchar_t*);
using DosName = wchar_t* (*)(const char*);

template <typename Function>
Function wineExport(const char* name) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

}  // namespace

QString hostTool(const QString& name) {
    const auto dosName = wineExport<DosName>("wine_get_dos_file_name");
    if (!dosName) return name;
    wchar_t* dos = dosName(QFile::encodeName(QStringLiteral("/usr/bin/") + name).constData());
    if (!dos) return name;
    const QString program = QString::fromWCharArray(dos);
    // The converted name lies on the process heap, so it is copied into a QString before it is
    // released here.
    HeapFree(GetProcessHeap(), 0, dos);
    return QFile::exists(program) ? program : name;
}

QString hostPath(const QString& path) {
    const auto unixName = wineExport<UnixName>("wine_get_unix_file_name");
    if (!unixName) return path;
    // The temporary string behind utf16() lives until the call returns, which is as long as the
    // pointer is needed.
    char* unix = unixName(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()));
    if (!unix) return path;
    const QString converted = QFile::decodeName(unix);
    HeapFree(GetProcessHeap(), 0, unix);
    return converted;
}

}  // namespace pavexa::test
