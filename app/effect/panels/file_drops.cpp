/*
 * Decides what a dropped file does: the extension gives its kind, and the place of the drop gives
 * its target. Media go on to the loading functions for a screen or the background, and refusals
 * end in a message.
 */
#include "app/effect/panels/file_drops.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "app/effect/editor/editor_state.h"
#include "app/effect/panels/media_picking.h"
#include "app/services/dialogs/desktop.h"

namespace pavexa {

namespace {

void tellUnsupported(EditorState& state, const QString& name) {
    state.notifier().notify(QStringLiteral("不支持此类文件：%1。可拖入图片、视频或 JSON 场景文件").arg(name),
                            true);
}

}  // namespace

DroppedFile droppedFileKind(const QString& path) {
    // Lower case makes "Photo.PNG" match "png"; only the part after the last dot counts.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("json")) return DroppedFile::Scene;
    // Pictures are tested first, so an extension in both dialog lists counts as a picture.
    if (openDialogRequest(false).extensions.contains(suffix)) return DroppedFile::Picture;
    if (openDialogRequest(true).extensions.contains(suffix)) return DroppedFile::Video;
    return DroppedFile::Other;
}

QString droppedFile(const QMimeData* data) {
    if (!data) return {};
    // Web links are skipped, and local files after the first are ignored.
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) return url.toLocalFile();
    }
    return {};
}

void dropOnCanvas(EditorState& state, const QString& path, QPointF at) {
    if (state.recording) return;
    const QString name = QFileInfo(path).fileName();
    const DroppedFile kind = droppedFileKind(path);
    if (kind != DroppedFile::Picture && kind != DroppedFile::Video) {
        tellUnsupported(state, name);
        return;
    }
    // A screen id of 0 means that no screen lies at the point, which leads to the background
    // branches.
    if (const int screenId = state.screenAt(at)) {
        state.selectScreen(screenId);
        showMediaOn(state, screenId, path,
                    kind == DroppedFile::Video ? ContentKind::Video : ContentKind::Image);
    } else if (kind == DroppedFile::Picture) {
        showBackground(state, path);
    } else {
        state.notifier().notify(QStringLiteral("背景只能使用图片：%1").arg(name), true);
    }
}

void refuseDrop(EditorState& state, const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const DroppedFile kind = droppedFileKind(path);
    // Media are fine in themselves but were dropped in the wrong place, so the message points to
    // the canvas.
    if (kind == DroppedFile::Picture || kind == DroppedFile::Video)
        state.notifier().notify(QStringLiteral("请把图片或视频拖到画布上：%1").arg(name), true);
    else
        tellUnsupported(state, name);
}

}  // namespace pavexa
