#pragma once

#include <QFrame>

class QLabel;
class QProgressBar;

namespace pavexa {

class EditorState;
class ExportFlow;
class SideButton;

// The box below the canvas footer while a video export runs: "正在导出 x.x / N 秒" as the
// encoder takes the frames, the "取消" button and a bar filled to the progress. Hidden otherwise.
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
