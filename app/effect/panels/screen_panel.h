#pragma once

#include <QList>

#include "app/widgets/side_column.h"

namespace pavexa {

class EditorState;
class ExportFlow;
class StateCard;

// The right column, "屏体配置与导出": the screen list, the selected screen's cards (only while
// one is selected), the free annotations and the export settings.
class ScreenPanel : public Sidebar {
    Q_OBJECT
  public:
    ScreenPanel(EditorState& state, ExportFlow& flow, int width, QWidget* parent = nullptr);

  private:
    void refresh();

    EditorState& state_;
    QList<StateCard*> screenCards_;
    QList<StateCard*> cards_;
};

}  // namespace pavexa
