#pragma once

#include <QPointF>
#include <QString>

class QMimeData;

namespace pavexa {

class EditorState;

// What a file dropped from the file manager is, by its extension: a picture or a video as the
// open dialogs accept them, a scene file, or something else.
enum class DroppedFile { Picture, Video, Scene, Other };
DroppedFile droppedFileKind(const QString& path);

// The first local file a drag carries; empty when it carries none.
QString droppedFile(const QMimeData* data);

// A file dropped on the canvas at scene point `at`. A picture or video onto a screen selects the
// topmost one there and becomes its content once loaded; a picture onto empty canvas becomes the
// background. Anything else is told in the message box and changes nothing. Ignored while a
// video export runs.
void dropOnCanvas(EditorState& state, const QString& path, QPointF at);

// A file that is no scene file dropped on the workspace away from the canvas: told in the
// message box, nothing changes.
void refuseDrop(EditorState& state, const QString& path);

}  // namespace pavexa
