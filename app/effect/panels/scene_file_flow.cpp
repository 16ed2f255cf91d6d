/*
 * Saves the scene to a JSON file and opens or restores one in its place, as chains of futures that
 * leave the UI thread free. Opening first settles unsaved changes, then reads the file on a
 * worker, replaces the document and loads the media one by one. Media that cannot be read are kept
 * by id in unreadMedia_, and mediaPaths() merges them back in, so a later save still records where
 * they were. Dialogs and scene changes stay outside the worker calls, which get copies.
 */
#include "app/effect/panels/scene_file_flow.h"

#include <QFileInfo>
#include <QStringList>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/core/async.h"
#include "app/core/failure.h"
#include "app/effect/editor/editor_state.h"
#include "app/effect/panels/media_picking.h"
#include "app/services/dialogs/desktop.h"

namespace pavexa {

namespace {

// The answer for paths that have nothing left to wait for.
QFuture<void> done() {
    return QtFuture::makeReadyFuture();
}

// Cuts towards zero, so 1280.9 gives "1280". The 'f' format keeps large sizes out of exponent
// notation, and infinity or NaN gives "0".
QString truncatedSide(double value) {
    return std::isfinite(value) ? QString::number(std::trunc(value), 'f', 0) : QStringLiteral("0");
}
}  // namespace

QString sceneFileBaseName(const Scene& scene) {
    return QStringLiteral("LED效果-%1x%2").arg(truncatedSide(scene.canvasW), truncatedSide(scene.canvasH));
}

SceneFileFlow::SceneFileFlow(EditorState& state, QObject* parent) : QObject(parent), state_(state) {}

QHash<int, QString> SceneFileFlow::mediaPaths() const {
    // Starts from the unread media and lets the table overwrite them, so an id that has since been
    // loaded gets its current path.
    QHash<int, QString> paths = unreadMedia_;
    for (auto it = state_.resources.cbegin(); it != state_.resources.cend(); ++it)
        paths.insert(it.key(), it->path);
    return paths;
}

// Yields true once the file is written, and false when the dialog is cancelled or the write fails.
// confirmDiscard() passes this result on as the outcome of its save choice.
QFuture<bool> SceneFileFlow::saveScene() {
    SaveDialogRequest request =
        saveDialogRequest(QStringLiteral("json"), sceneFileBaseName(state_.scene()), false);
    request.typeLabel = QStringLiteral("JSON 场景");
    request.kind = FileKind::Scene;
    // The callback itself returns a future, for the write that follows the dialog; unwrap()
    // flattens the two into one.
    return whenDone(askSavePath(request), this,
                    [this](QFuture<std::optional<QString>> chosen) {
                        const std::optional<QString> path = chosenPath(chosen);
                        if (!path) {
                            state_.notifier().notify(QStringLiteral("已取消保存"));
                            return QtFuture::makeReadyFuture(false);
                        }
                        // The scene as it is when the user confirmed, written off the UI thread.
                        const Scene scene = state_.scene().copy();
                        // mediaPaths() is evaluated here, while the lambda is being made, so the
                        // worker receives finished copies and does not touch the resource table.
                        QFuture<void> writing =
                            QtConcurrent::run([path = *path, scene, media = mediaPaths()] {
                                writeSceneFile(path, scene, media);
                            });
                        return whenDone(writing, this, [this, path = *path, scene](QFuture<void> written) {
                            try {
                                // Does not block, as the write is already over; it rethrows what
                                // the worker threw.
                                written.waitForFinished();
                            } catch (...) {
                                state_.notifier().notify(
                                    QStringLiteral("场景保存失败：") + failureText(std::current_exception()),
                                    true);
                                return false;
                            }
                            // Marks the copy that was written, not the live scene, which may have
                            // been edited during the write.
                            state_.markSaved(scene);
                            state_.notifier().notify(QStringLiteral("场景已保存：") + path);
                            emit fileUsed(path);
                            return true;
                        });
                    })
        .unwrap();
}

QFuture<bool> SceneFileFlow::confirmDiscard() {
    if (!state_.modified()) return QtFuture::makeReadyFuture(true);
    // The qualification is needed: inside the class the plain name would find this method instead
    // of the free function.
    return pavexa::confirmDiscard(this, QStringLiteral("场景尚未保存"),
                                  QStringLiteral("当前场景有未保存的修改，是否先保存？"),
                                  [this] { return saveScene(); });
}

QFuture<void> SceneFileFlow::openScene() {
    return openOverUnsaved([this] { return chooseAndOpen(); });
}

QFuture<void> SceneFileFlow::openSceneFile(const QString& path) {
    return openOverUnsaved([this, path] { return readAndApply(path); });
}

QFuture<void> SceneFileFlow::openOverUnsaved(const std::function<QFuture<void>()>& open) {
    // Checked before the question about unsaved changes, so nobody is asked about an open that
    // will not happen. applySceneFile() checks again, because an export may start while a dialog
    // is up or the file is being read.
    if (state_.recording) return done();
    return afterConfirmed(this, confirmDiscard(), open);
}

QFuture<void> SceneFileFlow::chooseAndOpen() {
    const OpenDialogRequest request{
        QStringLiteral("场景"), {QStringLiteral("json")}, FileKind::Scene, defaultDirectory(false)};
    return whenDone(askOpenPath(request), this,
                    [this](QFuture<std::optional<QString>> chosen) {
                        const std::optional<QString> path = chosenPath(chosen);
                        // A cancelled dialog ends the chain quietly, with the scene untouched.
                        return path ? readAndApply(*path) : done();
                    })
        .unwrap();
}

QFuture<void> SceneFileFlow::readAndApply(const QString& path) {
    // Read before the worker starts and passed by value, so the worker stays away from the editor
    // state.
    const int firstMediaId = state_.nextResourceId;
    QFuture<SceneFile> reading =
        QtConcurrent::run([path, firstMediaId] { return readSceneFile(path, firstMediaId); });
    return whenDone(reading, this,
                    [this, path](QFuture<SceneFile> read) {
                        try {
                            read.waitForFinished();
                        } catch (...) {
                            state_.notifier().notify(
                                QStringLiteral("打开场景失败：") + failureText(std::current_exception()),
                                true);
                            return done();
                        }
                        // Emitted once the file has been read, so a file that failed does not
                        // count as used. It does not wait for the media.
                        emit fileUsed(path);
                        return applySceneFile(read.result(),
                                              {QStringLiteral("已打开场景：") + QFileInfo(path).fileName(),
                                               QStringLiteral("已打开场景"), true});
                    })
        .unwrap();
}

QFuture<void> SceneFileFlow::restoreScene(const SceneFile& file) {
    // `saved` is false here: the restored scene is not marked as saved, unlike one opened from a
    // file.
    return applySceneFile(
        file, {QStringLiteral("已恢复上次未保存的场景"), QStringLiteral("已恢复上次未保存的场景"), false});
}

QFuture<void> SceneFileFlow::applySceneFile(const SceneFile& file, const Arrival& arrival) {
    // A video export reads the live scene; replacing it now would change the video half-way.
    if (state_.recording) return done();
    state_.document().replace(QStringLiteral("scene file"), file.scene);
    const Scene& scene = state_.scene();
    // Moves the counter past the ids the scene brings: with screens 3 and 8 it becomes at least 9.
    // max() never lowers it, so ids handed out earlier are not reused.
    for (const ScreenConfig& screen : scene.screens)
        state_.nextScreenId = std::max(state_.nextScreenId, screen.id + 1);
    // The same for media ids, done before the loads below so that a pick made meanwhile cannot
    // take an id from the file.
    for (const SceneMediaRef& media : file.media)
        state_.nextResourceId = std::max(state_.nextResourceId, media.id + 1);
    // If the old selection matches no screen in the new scene, the last screen is selected, or 0
    // when there are none.
    if (!state_.current()) state_.selectedId = scene.screens.isEmpty() ? 0 : scene.screens.last().id;
    if (arrival.saved) state_.markSaved(scene);
    state_.syncControls();
    state_.repaint();

    // Each medium is read on its own; the message waits for all of them.
    auto unread = std::make_shared<QStringList>();
    QList<QFuture<void>> loads;
    for (const SceneMediaRef& media : file.media) {
        const QString name = QFileInfo(media.path).fileName();
        // A missing file is noted without starting a load, and its path is remembered for the next
        // save.
        if (!QFileInfo(media.path).isFile()) {
            unread->append(name);
            unreadMedia_.insert(media.id, media.path);
            continue;
        }
        // Loads under the id from the file, because the scene's screens and background refer to
        // their media by it. Joining another load would return a resource with a different id.
        loads.append(whenDone(loadResourceAs(state_, media.id, media.path, media.kind), this,
                              [this, unread, media, name](QFuture<MediaResource> loaded) {
                                  try {
                                      // A failure is swallowed on purpose: the name goes into the
                                      // one closing message instead of a notice per file. A
                                      // cancelled load has no result and falls through the same
                                      // way.
                                      loaded.waitForFinished();
                                      if (loaded.resultCount() > 0) return;
                                  } catch (...) {
                                  }
                                  unread->append(name);
                                  unreadMedia_.insert(media.id, media.path);
                              }));
    }
    // With nothing to load, whenAll() is ready at once, so the message still appears for a scene
    // without media.
    return whenDone(QtFuture::whenAll(loads.begin(), loads.end()), this,
                    [this, unread, arrival](QFuture<QList<QFuture<void>>>) {
                        if (unread->isEmpty())
                            state_.notifier().notify(arrival.done);
                        else
                            state_.notifier().notify(
                                arrival.missing + QStringLiteral("，以下素材找不到或无法读取，请重新选择：") +
                                    unread->join(QStringLiteral("、")),
                                true);
                    });
}

}  // namespace pavexa
