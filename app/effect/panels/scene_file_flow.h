#pragma once

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

#include "app/effect/media/scene_file.h"

namespace pavexa {

class EditorState;

// The base name proposed when saving a scene: "LED效果-1920x1080" (canvas size truncated).
QString sceneFileBaseName(const Scene& scene);

// "保存场景" and "打开场景" (Ctrl+S, Ctrl+O): the scene as a JSON file that names its media
// files by path. Opening replaces the scene as one undo step and reads its media with the
// editor's usual busy count; media that cannot be found or read are named in one message and
// their screens keep their places, so the user can pick the files again.
class SceneFileFlow : public QObject {
    Q_OBJECT
  public:
    explicit SceneFileFlow(EditorState& state, QObject* parent = nullptr);

    // Both complete when everything is done and told (an opened scene's media all read or failed);
    // saving answers whether the file was written. Opening over unsaved changes asks first.
    QFuture<bool> saveScene();
    QFuture<void> openScene();
    // Opens the scene file at `path` as openScene does once a file is chosen, asking first over
    // unsaved changes (a file dropped on the window).
    QFuture<void> openSceneFile(const QString& path);
    // Before unsaved changes would be lost: asks "场景尚未保存" (保存 / 不保存 / 取消) and answers
    // whether to go on; "保存" goes on only once the scene was saved. Without changes: yes at once.
    QFuture<bool> confirmDiscard();
    // Brings back work a run lost: replaces the scene as one undo step like opening, but the scene
    // stays unsaved. Missing media are named as when a scene file is opened.
    QFuture<void> restoreScene(const SceneFile& file);

    // The file of every media id the editor knows, loaded or not.
    QHash<int, QString> mediaPaths() const;

  signals:
    // The scene was saved to or opened from the file at `path`.
    void fileUsed(const QString& path);

  private:
    // How a scene came in: what the message says, and whether it counts as saved.
    struct Arrival {
        QString done;     // "已打开场景：name"
        QString missing;  // the lead-in before the list of unread media
        bool saved = true;
    };

    // Runs `open` unless the user keeps unsaved changes (or a video export runs).
    QFuture<void> openOverUnsaved(const std::function<QFuture<void>()>& open);
    QFuture<void> chooseAndOpen();
    QFuture<void> readAndApply(const QString& path);
    QFuture<void> applySceneFile(const SceneFile& file, const Arrival& arrival);

    EditorState& state_;
    // Media named by opened scenes that could not be read, by the id their screens refer to, so
    // saving the scene again keeps naming them.
    QHash<int, QString> unreadMedia_;
};

}  // namespace pavexa
