#pragma once

#include <QFrame>

class QLabel;
class QProgressBar;

namespace pavexa {

class EditorState;
class ExportFlow;
class SideButton;

// The box below the canvas footer while a video export runs: "正在准备视频素材 x%" while its
// videos' frame files are still extracted, "正在录制 x.x / N 秒" while frames render, then
// "正在编码 xx%"; the "取消" button and a bar filled to the progress of that phase. Hidden
// otherwise.
class ExportProgressBox : public QFrame {
    Q_OBJECT
  public:
    ExportProgressBox(EditorState& state, ExportFlow& flow, QWidget* parent = nullptr);

    QString text() const;
    SideButton* cancelButton() const { return cancel_; }
    QProgressBar* bar() const { return bar_; }

  private:
    void refresh();

    EditorState& state_;
    ExportFlow& flow_;
    QLabel* text_;
    SideButton* cancel_;
    QProgressBar* bar_;
};

}  // namespace pavexa
