#pragma once

#include <QByteArray>
#include <QException>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "app/core/failure.h"
#include "app/effect/scene/model.h"

namespace pavexa {

// A scene file is JSON: {"format": "pavexa-scene", "version": 2, the Scene fields by name,
// "background": <media path or null>, "screens": [...], "annotations": [...]}. A screen holds
// every ScreenConfig field by name except `mediaId`, which is "media": <path or null>;
// `corners` is four [du, dv] pairs, `gridOffsets` an object from "column,row" to a pair, colours
// are "#rrggbb". Media paths are absolute or relative to the scene file's folder. Version 2 added
// the ambient level and the screens' LED resolution, pitch, link, LED look and viewing distance;
// version 1 files have none of them and open with their defaults. Version 3 added
// "foregroundMask": the mask painted on the background photo as a grey 8-bit PNG of the photo's
// size in base64, written only when it covers anything.
inline constexpr char kSceneFileFormat[] = "pavexa-scene";
inline constexpr int kSceneFileVersion = 3;
inline constexpr qint64 kMaxSceneFileBytes = 32 * 1024 * 1024;
// The most bytes a foreground mask may decode to.
inline constexpr qint64 kMaxMaskBytes = 64 * 1024 * 1024;

// A media file named by a scene file. The read scene's `backgroundId` and `mediaId` values are
// these ids; the caller loads each file as `kind` (Image or Video) into its resource table.
struct SceneMediaRef {
    int id = 0;
    QString path;  // absolute
    ContentKind kind = ContentKind::Image;

    bool operator==(const SceneMediaRef& other) const = default;
};

struct SceneFile {
    Scene scene;
    QList<SceneMediaRef> media;  // in order of first use, each path and kind once
};

// Reads a scene from JSON text. Missing fields take their defaults (ScreenConfig::create(n)
// for the n-th screen); a field of the wrong type or value, an unknown field, a field of a later
// version than the file's, another "format" or a newer "version" is refused with Failure naming
// the field. Media ids are assigned from `firstMediaId` upwards; relative media paths are
// resolved against `baseFolder`.
SceneFile parseSceneFile(const QByteArray& json, const QString& baseFolder, int firstMediaId = 1);

// Reads a scene file, a regular file of at most kMaxSceneFileBytes; throws Failure.
SceneFile readSceneFile(const QString& path, int firstMediaId = 1);

// Reads the object of a scene file held inside another file (a recovery file keeps one), with the
// checks of parseSceneFile but the size.
SceneFile sceneFromObject(const QJsonObject& object, const QString& baseFolder, int firstMediaId = 1);

// The JSON text of a scene. `mediaPaths` gives the file of every resource id the scene uses;
// an id without a path is written as null. Paths inside `baseFolder` are written relative to it.
// A scene that parseSceneFile would refuse (a number outside its range, not a number included)
// is refused with Failure naming the field, so no text is made that cannot be opened again.
QByteArray sceneFileJson(const Scene& scene, const QHash<int, QString>& mediaPaths,
                         const QString& baseFolder);
// The same as the scene file's JSON object, for a file that holds the scene among other things.
QJsonObject sceneFileObject(const Scene& scene, const QHash<int, QString>& mediaPaths,
                            const QString& baseFolder);

// Writes the scene file atomically: either the whole new file is in place or the old one is
// untouched. Throws Failure when it cannot be written or sceneFileJson refuses the scene.
void writeSceneFile(const QString& path, const Scene& scene, const QHash<int, QString>& mediaPaths);

}  // namespace pavexa
