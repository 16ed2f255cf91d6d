#pragma once

#include <QString>

#include "app/widgets/controls.h"

namespace pavexa {

class EditorState;

// A card of a side column that shows part of the editor state. The column calls refresh()
// after every change of the state; refresh sets only what differs, so a repaint while the user
// drags or types costs little and never disturbs the field being typed in.
class StateCard : public PanelCard {
    Q_OBJECT
  public:
    StateCard(EditorState& state, const QString& title, QWidget* trailing = nullptr);
    virtual void refresh() = 0;

  protected:
    EditorState& state_;
};

}  // namespace pavexa
