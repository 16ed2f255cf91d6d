#pragma once

#include <QString>

namespace pavexa {

// The per-user folder where the program keeps what outlives a run: unsaved work for recovery,
// the price list in use, the recently opened files and the export choices. Tests point it at a
// folder of their own through XDG_DATA_HOME.
QString userDataFolder();

}  // namespace pavexa
