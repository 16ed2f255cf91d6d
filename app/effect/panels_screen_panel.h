#pragma once

#include <QList>

#include "app/effect/panels_parts.h"

namespace pavexa {

class EffectScreenState;
class ExportFlow;
class StateCard;

// The right column, "屏体配置与导出": the screen list, the selected screen's cards (only while
// one is selected), the free annotations and the export settings.
class ScreenPanel : public Sidebar {
    Q_OBJECT
  public:
    ScreenPanel(EffectScreenState& state, ExportFlow& flow, QWidget* parent = nullptr);

  private:
    void refresh();

    EffectScreenState& state_;
    QList<StateCard*> screenCards_;
    QList<StateCard*> cards_;
};

}  // namespace pavexa
