#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

#include "app/drawing/model/form.h"
#include "app/effect/media/scene_file.h"

namespace pavexa {

inline constexpr char kUnsavedWorkFormat[] = "pavexa-recovery";
inline constexpr int kUnsavedWorkVersion = 1;
// The largest recovery file that is read; a larger one is not ours and is left alone. A scene
// carries its foreground mask, so the largest scene file must fit, with the form beside it.
inline constexpr qint64 kMaxUnsavedWorkBytes = kMaxSceneFileBytes + 1024 * 1024;

// What a run had not saved: the effect scene with the files of its media, the drawing form, and
// which workspace was shown. A part without unsaved changes is left out.
struct UnsavedWork {
    int tab = 0;
    QDateTime savedAt;
    std::optional<SceneFile> scene;
    std::optional<FormEntries> form;
};

// The JSON text of the work. Media paths inside `folder` are written relative to it.
QByteArray unsavedWorkJson(const UnsavedWork& work, const QString& folder);

// Reads what unsavedWorkJson wrote; media ids are assigned from `firstMediaId` upwards and
// relative paths resolved against `folder`. Throws Failure for another format, a newer version
// or a part that does not read.
UnsavedWork parseUnsavedWork(const QByteArray& json, const QString& folder, int firstMediaId);

// Whether `json` is a recovery file that a newer version of the program wrote: one to keep for
// that version rather than refuse as broken.
bool isNewerUnsavedWork(const QByteArray& json);

}  // namespace pavexa
