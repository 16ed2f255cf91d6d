#pragma once

#include <QWidget>

class QLabel;

namespace pavexa {

class EffectScreenState;

// The bar below the canvas: what is selected and how it is edited, and the reminder that the
// editing aids are not exported.
class EffectFooterBar : public QWidget {
    Q_OBJECT
  public:
    explicit EffectFooterBar(EffectScreenState& state, QWidget* parent = nullptr);

    void refresh();
    // The left-hand text for the state as it is.
    static QString statusText(const EffectScreenState& state);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    EffectScreenState& state_;
    QLabel* status_ = nullptr;
};

}  // namespace pavexa
