#pragma once

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QString>

#include <memory>

#include "app/effect/export/video_export.h"
#include "app/services/dialogs/desktop.h"

namespace pavexa {

class EditorState;

// The two export buttons of the effect workspace: the PNG picture of the preview moment and the
// video of the scene, each handed to the save dialog. Both run without blocking the window: the
// PNG and every video frame are rendered off the UI thread and the encoder runs in its own
// process, so the progress box repaints and its "取消" works throughout. Every outcome is told
// through the editor's message box.
class ExportFlow : public QObject {
    Q_OBJECT
  public:
    explicit ExportFlow(EditorState& state, QObject* parent = nullptr);
    ~ExportFlow() override;

    // "↓ 导出 PNG": refused while media load, otherwise renders, asks where to save, writes.
    void exportPng();
    // "↓ 导出视频": refused while media load; otherwise renders durationSeconds × 30 frames
    // into the encoder with the progress box shown, asks where to save, writes. The preview time
    // and playback are as before once it ends, whatever the outcome.
    void exportVideo();
    // "取消" of the progress box: stops the frames still to render and ends the encoder run.
    void cancelExport();
    // "导出方案书": the proposal joins the design and this scene, so the frame makes it.
    void requestProposal() { emit proposalRequested(); }

    // The PNG bytes of the scene at the preview moment, at the chosen export size; empty bytes
    // when the encoding yields nothing.
    QFuture<QByteArray> scenePngBytes() const;
    // The base name the save dialog proposes, "LED效果-1920x1080-<UTC time>".
    QString exportName() const;
    // Seconds of the video being recorded (the progress box counts up to it).
    int recordingSeconds() const { return recordingSeconds_; }

  signals:
    // exportProgress changed during a video export.
    void progressChanged();
    // An export ended, whatever its outcome.
    void finished();
    // The user asked for the proposal.
    void proposalRequested();

  private:
    void endPng();
    void endVideo(double previewTime, bool playing);
    ExportSettings videoSettings() const;
    void saveVideo(QFuture<VideoExportResult> done, const QString& format, double previewTime, bool playing);
    // Tells the outcome of a save through the save notice every save shares.
    void tellSave(const QFuture<SaveOutcome>& saved, const QString& failurePrefix);

    EditorState& state_;
    // Set when this flow is gone, so a video export still running stops at its next frame.
    std::shared_ptr<bool> gone_ = std::make_shared<bool>(false);
    int recordingSeconds_ = 0;
};

}  // namespace pavexa
