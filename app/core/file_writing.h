#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace pavexa {

// Writes all of `bytes` through `file`; answers an empty text on success, else why it failed in
// the user's words: "磁盘空间不足：需要 1.2 MB，剩余 0.3 MB" when the disk holding `folder` is
// full (without the remainder when `folder` is empty), the system's own description otherwise. A write that
// stops short counts as failed, and so does one that only reached the device's buffer and could not be
// flushed from it.
QString writeAll(QIODevice& file, const QByteArray& bytes, const QString& folder);

// Writes `bytes` to `path` atomically: the content goes to a temporary file next to it, reaches
// the disk, and only then replaces any old file, so a failed write leaves the old file as it was.
// Answers an empty text on success, else "无法写入 <path>（<why>）". Safe on any thread.
QString writeFileAtomically(const QString& path, const QByteArray& bytes);

// Puts the complete file `written` (made by another writer, such as the video encoder) in place of
// `path`: it reaches the disk first, then replaces any old file in one step. Answers an empty text
// on success, else "无法写入 <path>（<why>）"; `written` is then left for the caller to remove.
QString replaceWithWritten(const QString& written, const QString& path);

}  // namespace pavexa
