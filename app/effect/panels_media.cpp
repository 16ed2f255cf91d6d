/*
 * Reads media files into the editor's resource table and assigns picked ones to a screen or the
 * background. A pick is a chain of continuations bound to the state: the dialog yields a path, the
 * load stores the resource, and only then is a checkpoint made and the scene changed.
 */
#include "app/effect/panels_media.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "app/effect/editor_state.h"
#include "app/effect/video_media.h"
#include "app/services/desktop.h"

namespace pavexa {

namespace {

// A failed pick leaves the scene as it was and tells the user nothing (they simply see no
// new picture); the log keeps the reason.
void logLoadFailure(const QString& path, const QException& error) {
    // MediaError brings its own message; other exceptions offer only what(), read as UTF-8.
    const auto* media = dynamic_cast<const MediaError*>(&error);
    const QString reason = media ? media->message() : QString::fromUtf8(error.what());
    std::fprintf(stderr, "[effect] 素材读取失败：%s：%s\n", qUtf8Printable(path), qUtf8Printable(reason));
}

}  // namespace

QFuture<MediaResource> loadResource(EffectScreenState& state, const QString& path, const QString& kind) {
    return loadResourceAs(state, state.takeResourceId(), path, kind);
}

QFuture<MediaResource> loadResourceAs(EffectScreenState& state, int id, const QString& path,
                                      const QString& kind) {
    // Raised before loading starts and lowered in both branches below, so success and failure
    // alike give the count back.
    ++state.loadingCount;
    state.repaint();
    MediaResource resource;
    resource.id = id;
    resource.kind = kind;
    resource.name = QFileInfo(path).fileName();
    resource.path = path;
    QFuture<MediaResource> loading =
        kind == QLatin1String("video") ? prepareVideo(resource) : loadImageResource(resource);
    // Bound to the editor: once it is gone nothing here runs and the future is cancelled.
    return loading.then(&state, [&state](QFuture<MediaResource> done) {
        // The continuation takes the future itself so that it also runs on failure: result()
        // rethrows the stored exception, and throwing it on lets the caller's onFailed see it.
        try {
            MediaResource loaded = done.result();
            state.resources.insert(loaded.id, loaded);
            --state.loadingCount;
            state.repaint();
            return loaded;
        } catch (...) {
            --state.loadingCount;
            state.repaint();
            throw;
        }
    });
}

void pickMedia(EffectScreenState& state) {
    const ScreenConfig* screen = state.current();
    if (state.recording || !screen) return;
    const QString content = screen->content;
    if (content != QLatin1String("image") && content != QLatin1String("video")) return;
    // The id is copied because the pointer may no longer be valid once the dialog and the load
    // have finished.
    const int screenId = screen->id;
    openMediaDialog(content == QLatin1String("video"))
        .then(&state, [&state, screenId, content](const std::optional<QString>& path) {
            if (!path) return;
            loadResource(state, *path, content)
                .then(&state,
                      [&state, screenId, content](const MediaResource& loaded) {
                          const auto& screens = state.scene.screens;
                          const auto found =
                              std::find_if(screens.cbegin(), screens.cend(),
                                           [screenId](const ScreenConfig& s) { return s.id == screenId; });
                          // If the screen was deleted meanwhile, the media stays in the resource
                          // table but the scene is not touched.
                          if (found == screens.cend()) return;
                          // An index survives the non-const access below, which may detach the
                          // shared list and strand the iterator.
                          const qsizetype index = found - screens.cbegin();
                          state.checkpoint();
                          ScreenConfig& target = state.scene.screens[index];
                          target.mediaId = loaded.id;
                          // Set again in case the screen was switched during the load: a picked
                          // video turns it back to "video".
                          target.content = content;
                          state.syncControls();
                          state.repaint();
                      })
                .onFailed(&state, [path = *path](const QException& error) { logLoadFailure(path, error); });
        });
}

void pickBackground(EffectScreenState& state) {
    if (state.recording) return;
    openMediaDialog(false).then(&state, [&state](const std::optional<QString>& path) {
        if (!path) return;
        loadResource(state, *path, QStringLiteral("image"))
            .then(&state,
                  [&state](const MediaResource& loaded) {
                      // If two picks overlap, the one that finishes loading last becomes the
                      // background.
                      state.checkpoint();
                      state.scene.backgroundId = loaded.id;
                      state.syncControls();
                      state.repaint();
                  })
            .onFailed(&state, [path = *path](const QException& error) { logLoadFailure(path, error); });
    });
}

}  // namespace pavexa
