#pragma once

#include <QString>

namespace pavexa {

// Whether `path` is a real folder of this user on the same filesystem as the folder holding
// it: not a link to one (the link is looked at, never followed), not a mount point, not a file.
// The start-up sweep removes only such folders, so a link or a folder someone else placed in the
// shared temporary folder never makes it delete what it points at.
bool isOwnRealFolder(const QString& path);

// Removes the folder at `path` with everything in it, without following a link and without
// entering another filesystem mounted inside it (what is there stays, and so does the folder).
// A link at `path` itself is removed as a link. Answers whether `path` is gone.
bool removeFolderTree(const QString& path);

}  // namespace pavexa
