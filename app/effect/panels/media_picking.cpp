#include "app/effect/panels/media_picking.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QPromise>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/core/async.h"
#include "app/core/failure.h"
#include "app/effect/editor/content_switch.h"
#include "app/effect/editor/editor_state.h"
#include "app/effect/media/video_media.h"
#include "app/services/dialogs/desktop.h"

namespace pavexa {

namespace {

// A failed pick leaves the scene as it was and says why in the editor's error style; the log
// keeps the reason too.
void tellLoadFailure(EditorState& state, const QString& path, const QString& reason) {
    std::fprintf(stderr, "[effect] 素材读取失败：%s：%s\n", qUtf8Printable(path), qUtf8Printable(reason));
    state.notifier().notify(QStringLiteral("素材读取失败：%1 %2").arg(QFileInfo(path).fileName(), reason),
                            true);
}

// The loaded resource, or nothing when the load failed (which is told).
std::optional<MediaResource> loadedResource(EditorState& state, QFuture<MediaResource>& loading,
                                            const QString& path) {
    try {
        // Rethrows a failed load's exception into the catch below. A cancelled load has no
        // exception but no result either, so the count is checked before result() is called.
        loading.waitForFinished();
        if (loading.resultCount() == 0) {
            tellLoadFailure(state, path, QStringLiteral("没有读出任何内容"));
            return std::nullopt;
        }
        const MediaResource loaded = loading.result();
        if (loaded.kind == ContentKind::Video && loaded.frames.isEmpty()) {
            tellLoadFailure(state, path, QStringLiteral("视频中没有可读取的画面"));
            return std::nullopt;
        }
        // A warning does not stop the pick: the user is told and the resource is still used.
        if (!loaded.warning.isEmpty())
            state.notifier().notify(QStringLiteral("素材可能不完整：%1 %2").arg(loaded.name, loaded.warning),
                                    true);
        return loaded;
    } catch (...) {
        tellLoadFailure(state, path, failureText(std::current_exception()));
    }
    return std::nullopt;
}

}  // namespace

namespace {

// The kind is part of the key, so the same path read as a picture and as a video counts as two
// loads.
QString loadKey(const QString& path, ContentKind kind) {
    return QString::number(int(kind)) + u'|' + path;
}

// Carries a load's percent from its worker to the stand-in record, read on the UI thread, so the
// worker never reaches for an editor that may be gone.
void followPercent(EditorState& state, int id, const std::shared_ptr<std::atomic<int>>& percent,
                   const QFuture<MediaResource>& loading) {
    // The timer is a child of the state and stops with it, which makes the captured reference
    // valid whenever it fires.
    auto* poll = new QTimer(&state);
    QObject::connect(poll, &QTimer::timeout, &state, [&state, id, percent, loading, poll] {
        const auto standIn = state.resources.find(id);
        if (loading.isFinished() || standIn == state.resources.end() || !standIn->loading) {
            poll->deleteLater();
            return;
        }
        // Repaints just when the percent moved, not on each 100 ms tick.
        if (standIn->loading->percent == percent->load()) return;
        standIn->loading->percent = percent->load();
        state.repaint();
    });
    poll->start(100);
}

// A future of its own for one more waiter on a running load: a QFuture takes one continuation
// only, and the load's is already spoken for.
QFuture<MediaResource> joined(EditorState& state, const QFuture<MediaResource>& running) {
    // The watcher copies the running load's result or exception into a new promise. If the state
    // is destroyed first, the watcher goes with it and drops the last reference to the promise,
    // whose destructor cancels the future handed out here.
    auto promise = std::make_shared<QPromise<MediaResource>>();
    promise->start();
    auto* watcher = new QFutureWatcher<MediaResource>(&state);
    QObject::connect(watcher, &QFutureWatcher<MediaResource>::finished, watcher, [watcher, promise] {
        try {
            promise->addResult(watcher->future().result());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
        watcher->deleteLater();
    });
    // Set after connecting, so that the finished signal cannot be missed.
    watcher->setFuture(running);
    return promise->future();
}

}  // namespace

// Joins a load of the same kind and path that is still running, otherwise starts one under a fresh
// id. A finished entry counts as no entry.
QFuture<MediaResource> loadResource(EditorState& state, const QString& path, ContentKind kind,
                                    std::optional<int> screenId) {
    const auto running = state.runningLoads.constFind(loadKey(path, kind));
    if (running != state.runningLoads.constEnd() && !running->isFinished()) {
        for (MediaResource& resource : state.resources)
            if (resource.loading && resource.kind == kind && resource.path == path && screenId &&
                !resource.loading->screens.contains(*screenId)) {
                resource.loading->screens << *screenId;
                state.repaint();
            }
        return joined(state, *running);
    }
    return loadResourceAs(state, state.takeResourceId(), path, kind, screenId);
}

QFuture<MediaResource> loadResourceAs(EditorState& state, int id, const QString& path, ContentKind kind,
                                      std::optional<int> screenId) {
    // Paired with exactly one decrement in the continuation, on success or on failure.
    ++state.loadingCount;
    MediaResource resource;
    resource.id = id;
    resource.kind = kind;
    resource.name = QFileInfo(path).fileName();
    resource.path = path;
    // The loader is handed the plain record; the copy with `loading` set exists just for the table
    // while the load runs.
    MediaResource standIn = resource;
    standIn.loading = MediaLoading{};
    if (screenId) standIn.loading->screens << *screenId;
    state.resources.insert(id, standIn);
    state.repaint();
    // Shared by the worker, which stores the percent, and the timer, which reads it, so it lives
    // as long as either needs it.
    auto percent = std::make_shared<std::atomic<int>>(0);
    const auto onPercent = [percent](int done) { percent->store(done); };
    QFuture<MediaResource> loading = kind == ContentKind::Video ? prepareVideo(resource, onPercent)
                                                                : loadImageResource(resource, onPercent);
    followPercent(state, id, percent, loading);
    const QString key = loadKey(path, kind);
    // Once the editor is gone nothing here runs and the future fails with Failure.
    QFuture<MediaResource> loaded = whenDone(loading, &state, [&state, id, key](QFuture<MediaResource> done) {
        // Removed before result(), which may throw, so a failed load does not leave its key
        // behind.
        state.runningLoads.remove(key);
        try {
            MediaResource loaded = done.result();
            state.resources.insert(loaded.id, loaded);
            --state.loadingCount;
            state.repaint();
            return loaded;
        } catch (...) {
            const auto standIn = state.resources.constFind(id);
            if (standIn != state.resources.constEnd() && standIn->loading) state.resources.remove(id);
            --state.loadingCount;
            state.repaint();
            // Passes the failure on to whoever waits for this future.
            throw;
        }
    });
    // Stores the continuation's future, not the raw load's, so a caller that joins gets the
    // resource after the table has been updated.
    state.runningLoads.insert(key, loaded);
    return loaded;
}

void showMediaOn(EditorState& state, int screenId, const QString& path, ContentKind kind) {
    whenDone(loadResource(state, path, kind, screenId), &state,
             [&state, screenId, kind, path](QFuture<MediaResource> loading) {
                 const std::optional<MediaResource> loaded = loadedResource(state, loading, path);
                 if (!loaded) return;
                 // The screen is looked up again by id after the load, because screens may have
                 // been added or deleted while it ran.
                 const auto& screens = state.scene().screens;
                 const auto found =
                     std::find_if(screens.cbegin(), screens.cend(),
                                  [screenId](const ScreenConfig& s) { return s.id == screenId; });
                 if (found == screens.cend()) return;
                 // An index carries over to the Scene that edit() hands out; the iterator belongs
                 // to the const view read here.
                 const qsizetype index = found - screens.cbegin();
                 state.document().edit(QStringLiteral("media"), [&](Scene& scene) {
                     ScreenConfig& target = scene.screens[index];
                     switchContent(target, kind, state.resources);
                     // Assigned after the switch, so the new id stands whatever switchContent left
                     // there.
                     target.mediaId = loaded->id;
                 });
                 state.syncControls();
                 state.repaint();
             });
}

void showBackground(EditorState& state, const QString& path) {
    whenDone(loadResource(state, path, ContentKind::Image), &state,
             [&state, path](QFuture<MediaResource> loading) {
                 const std::optional<MediaResource> loaded = loadedResource(state, loading, path);
                 if (!loaded) return;
                 // The foreground was painted on the old photo.
                 state.document().edit(QStringLiteral("background"), [&](Scene& scene) {
                     // Both changes share one edit, so a single undo brings back the old photo
                     // together with its mask.
                     scene.backgroundId = loaded->id;
                     scene.foregroundMask = ForegroundMask();
                 });
                 state.syncControls();
                 state.repaint();
             });
}

void pickMedia(EditorState& state) {
    const ScreenConfig* screen = state.current();
    if (!screen) return;
    if (!showsMedia(*screen)) return;
    // Taken before the dialog opens: the answer goes to the screen selected now, even if the
    // selection or its content changes meanwhile, and the pointer is not kept.
    const ContentKind content = screen->content;
    const int screenId = screen->id;
    whenDone(openMediaDialog(content == ContentKind::Video), &state,
             [&state, screenId, content](QFuture<std::optional<QString>> chosen) {
                 if (const std::optional<QString> path = chosenPath(chosen))
                     showMediaOn(state, screenId, *path, content);
             });
}

void pickBackground(EditorState& state) {
    whenDone(openMediaDialog(false), &state, [&state](QFuture<std::optional<QString>> chosen) {
        if (const std::optional<QString> path = chosenPath(chosen)) showBackground(state, *path);
    });
}

}  // namespace pavexa
