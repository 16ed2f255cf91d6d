#pragma once

#include <QString>

namespace pavexa {

// Throws Failure naming the path unless it is an existing regular file (or a link to one).
// Opening a FIFO blocks until someone writes to it, and a device such as /dev/zero never ends,
// so only regular files are opened as media or scene files; the check only looks at the entry
// and never blocks.
void requireRegularFile(const QString& path);

}  // namespace pavexa
