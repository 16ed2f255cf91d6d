#pragma once

#include <QFuture>
#include <QString>

#include "app/effect/scene/resources.h"

namespace pavexa {

class EditorState;

// Reads a picture (kind Image) or video (Video) into the editor's resource table under the next
// resource id. The editor's loadingCount is one higher until the load ends either way, and it
// repaints at both ends, so the panels can say that media are being read and the exports
// refuse to start meanwhile. The future fails with the load's Failure; it is cancelled when
// the editor is gone before the load ends.
QFuture<MediaResource> loadResource(EditorState& state, const QString& path, ContentKind kind);

// The same under a resource id the caller has already taken.
QFuture<MediaResource> loadResourceAs(EditorState& state, int id, const QString& path, ContentKind kind);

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
