#pragma once

#include <QWidget>

class QLabel;

namespace pavexa {

class EditorState;

// The bar below the canvas: what is selected and how it is edited, and the reminder that the
// editing aids are not exported.
class EffectFooterBar : public QWidget {
    Q_OBJECT
  public:
    explicit EffectFooterBar(EditorState& state, QWidget* parent = nullptr);

    void refresh();
    // The left-hand text for the state as it is.
    static QString statusText(const EditorState& state);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    EditorState& state_;
    QLabel* status_ = nullptr;
};

}  // namespace pavexa
