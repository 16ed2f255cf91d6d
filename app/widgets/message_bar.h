#pragma once

#include <QLabel>
#include <QTimer>

#include <chrono>

namespace pavexa {

// The message box that floats over the bottom of a workspace: centred 30 px above its parent's
// bottom edge, at most 700 px wide, in the normal or the error style. It follows its parent's
// size and never takes the pointer. A new message replaces the shown one; it hides itself after
// `showFor`, or stays until dismiss() when that is zero (for an owner that keeps its own time).
class MessageBar : public QLabel {
    Q_OBJECT
  public:
    MessageBar(QWidget* parent, std::chrono::milliseconds showFor);

    void showMessage(const QString& message, bool error);
    void dismiss();
    bool isError() const { return error_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void place();

    std::chrono::milliseconds showFor_;
    bool error_ = false;
    QTimer timer_;
};

}  // namespace pavexa
