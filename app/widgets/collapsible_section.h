#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace pavexa {

// A titled section of the form that folds its content away. It holds no state of its own: the
// owner says whether it is open, and a click on the header reports the wished-for state.
class CollapsibleSection : public QWidget {
    Q_OBJECT
  public:
    CollapsibleSection(const QString& title, const QString& subtitle,
                       std::function<void(bool open)> onToggled, QWidget* parent = nullptr);

    void addWidget(QWidget* widget);
    void setOpen(bool open);
    bool isOpen() const { return open_; }
    QWidget* header() const { return header_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool open_ = false;
    QWidget* header_;
    QLabel* chevron_;
    QWidget* content_;
    QVBoxLayout* contentLayout_;
    std::function<void(bool)> onToggled_;
};

}  // namespace pavexa
