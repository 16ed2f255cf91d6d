#pragma once

#include <QString>

namespace pavexa::test {

// The tests read what we write back with Debian's tools (python3 with openpyxl, pdftotext,
// rsvg-convert). A Windows test program under Wine starts them as the Unix programs they are,
// and they see Unix paths; elsewhere both are the system's own.

// The program to start for the tool `name`: Debian's own in /usr/bin, even when another comes
// first on the search path, else the name for the search path.
QString hostTool(const QString& name);

// `path`, a file the test made, as the tool sees it.
QString hostPath(const QString& path);

}  // namespace pavexa::test
