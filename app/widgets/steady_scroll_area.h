#pragma once

#include <QScrollArea>

namespace pavexa {

// A scroll area that follows the keyboard focus only when the user moves it (Tab, Shift+Tab).
// QScrollArea also scrolls to the focus when Qt hands it on from a control that was just greyed
// or hidden (an export button while the export runs, the cards of a deleted screen, a folded
// section), and Qt hands it to the next control in the order of the keyboard, which may sit
// anywhere in the column: the column would jump away from what the user was looking at.
class SteadyScrollArea : public QScrollArea {
    Q_OBJECT
  public:
    explicit SteadyScrollArea(QWidget* parent = nullptr);

  protected:
    bool focusNextPrevChild(bool next) override;
};

}  // namespace pavexa
