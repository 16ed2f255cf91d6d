#pragma once

#include <QLabel>
#include <QTimer>

namespace pavexa {

// The bar at the bottom of the workspace that shows one message for five seconds; a new
// message replaces the one showing. It floats over the page and follows its parent's size.
class MessageBar : public QLabel {
    Q_OBJECT
  public:
    static constexpr int kShowMs = 5000;

    explicit MessageBar(QWidget* parent);

    void showMessage(const QString& message, bool error);
    bool isError() const { return error_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void place();

    bool error_ = false;
    QTimer timer_;
};

}  // namespace pavexa
