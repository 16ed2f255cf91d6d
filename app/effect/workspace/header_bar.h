#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace pavexa {

class EditorState;
class ZoomChoice;

// The bar above the canvas: undo, redo, the playback switch, the canvas size and the zoom
// choice. It reflects the state after every change.
class EffectHeaderBar : public QWidget {
    Q_OBJECT
  public:
    EffectHeaderBar(EditorState& state, ZoomChoice& zoom, QWidget* parent = nullptr);

    void refresh();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    EditorState& state_;
    ZoomChoice& zoomChoice_;
    QPushButton* undo_ = nullptr;
    QPushButton* redo_ = nullptr;
    QPushButton* play_ = nullptr;
    QLabel* size_ = nullptr;
    QComboBox* zoom_ = nullptr;
};

}  // namespace pavexa
