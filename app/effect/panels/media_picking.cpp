#include "app/effect/panels/media_picking.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "app/core/async.h"
#include "app/effect/editor/editor_state.h"
#include "app/effect/media/video_media.h"
#include "app/services/dialogs/desktop.h"

namespace pavexa {

namespace {

// A failed pick leaves the scene as it was and says why in the editor's error style; the log
// keeps the reason too.
void tellLoadFailure(EditorState& state, const QString& path, const QString& reason) {
    std::fprintf(stderr, "[effect] 素材读取失败：%s：%s\n", qUtf8Printable(path), qUtf8Printable(reason));
    state.notify(QStringLiteral("素材读取失败：%1 %2").arg(QFileInfo(path).fileName(), reason), true);
}

// The loaded resource, or nothing when the load failed (which is told).
std::optional<MediaResource> loadedResource(EditorState& state, QFuture<MediaResource>& loading,
                                            const QString& path) {
    try {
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
        if (!loaded.warning.isEmpty())
            state.notify(QStringLiteral("素材可能不完整：%1 %2").arg(loaded.name, loaded.warning), true);
        return loaded;
    } catch (const Failure& error) {
        tellLoadFailure(state, path, error.message());
    } catch (const std::exception& error) {
        tellLoadFailure(state, path, QString::fromUtf8(error.what()));
    }
    return std::nullopt;
}

}  // namespace

QFuture<MediaResource> loadResource(EditorState& state, const QString& path, ContentKind kind) {
    return loadResourceAs(state, state.takeResourceId(), path, kind);
}

QFuture<MediaResource> loadResourceAs(EditorState& state, int id, const QString& path, ContentKind kind) {
    ++state.loadingCount;
    state.repaint();
    MediaResource resource;
    resource.id = id;
    resource.kind = kind;
    resource.name = QFileInfo(path).fileName();
    resource.path = path;
    QFuture<MediaResource> loading =
        kind == ContentKind::Video ? prepareVideo(resource) : loadImageResource(resource);
    // Once the editor is gone nothing here runs and the future fails with Failure.
    return whenDone(loading, &state, [&state](QFuture<MediaResource> done) {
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

void showMediaOn(EditorState& state, int screenId, const QString& path, ContentKind kind) {
    whenDone(loadResource(state, path, kind), &state,
             [&state, screenId, kind, path](QFuture<MediaResource> loading) {
                 const std::optional<MediaResource> loaded = loadedResource(state, loading, path);
                 if (!loaded) return;
                 const auto& screens = state.scene.screens;
                 const auto found =
                     std::find_if(screens.cbegin(), screens.cend(),
                                  [screenId](const ScreenConfig& s) { return s.id == screenId; });
                 if (found == screens.cend()) return;
                 const qsizetype index = found - screens.cbegin();
                 state.checkpoint();
                 ScreenConfig& target = state.scene.screens[index];
                 target.mediaId = loaded->id;
                 target.content = kind;
                 state.syncControls();
                 state.repaint();
             });
}

void showBackground(EditorState& state, const QString& path) {
    whenDone(loadResource(state, path, ContentKind::Image), &state,
             [&state, path](QFuture<MediaResource> loading) {
                 const std::optional<MediaResource> loaded = loadedResource(state, loading, path);
                 if (!loaded) return;
                 state.checkpoint();
                 state.scene.backgroundId = loaded->id;
                 state.syncControls();
                 state.repaint();
             });
}

void pickMedia(EditorState& state) {
    const ScreenConfig* screen = state.current();
    if (!screen) return;
    if (!showsMedia(*screen)) return;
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
