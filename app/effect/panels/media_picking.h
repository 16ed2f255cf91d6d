#pragma once

#include <QFuture>
#include <QString>

#include <optional>

#include "app/effect/scene/resources.h"

namespace pavexa {

class EditorState;

// Reads a picture (kind Image) or video (Video) into the editor's resource table under the next
// resource id. Until the load ends the table holds a stand-in under that id (its `loading` set,
// naming `screenId` when given) whose percent follows the load, the editor's loadingCount is one
// higher and it repaints at both ends and as the percent moves, so the screen and the panels can
// say how far it is and the exports refuse to start meanwhile. A video's load ends when its
// preview plays, and an export may start then. A second load of the same file
// while the first runs joins it (and adds its screen to the stand-in). The future fails with
// the load's Failure (the stand-in is then gone); it is cancelled when the editor is gone
// before the load ends.
QFuture<MediaResource> loadResource(EditorState& state, const QString& path, ContentKind kind,
                                    std::optional<int> screenId = std::nullopt);

// The same under a resource id the caller has already taken, never joining another load.
QFuture<MediaResource> loadResourceAs(EditorState& state, int id, const QString& path, ContentKind kind,
                                      std::optional<int> screenId = std::nullopt);

// Reads the picture (kind Image) or video (Video) at `path` and shows it on the screen with id
// `screenId` once loaded, its content switched to that kind, as one undo step. A screen deleted
// meanwhile gets nothing; the resource stays loaded. A file that cannot be read changes nothing.
void showMediaOn(EditorState& state, int screenId, const QString& path, ContentKind kind);

// Reads the picture at `path` and makes it the scene's background once loaded, as one undo step.
// A file that cannot be read changes nothing.
void showBackground(EditorState& state, const QString& path);

// Asks for a picture or video for the selected screen (whichever its content is) and shows it
// there with showMediaOn.
void pickMedia(EditorState& state);

// Asks for a picture and makes it the scene's background with showBackground.
void pickBackground(EditorState& state);

}  // namespace pavexa
