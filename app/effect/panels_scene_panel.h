#pragma once

#include <QList>

#include "app/effect/panels_parts.h"

namespace pavexa {

class EffectScreenState;
class SceneFileFlow;
class StateCard;

// The left column, "整体配置": scene files, the background, the canvas size, the editing
// options and the help card.
class ScenePanel : public Sidebar {
    Q_OBJECT
  public:
    ScenePanel(EffectScreenState& state, SceneFileFlow& sceneFiles, QWidget* parent = nullptr);

  private:
    void refresh();

    EffectScreenState& state_;
    QList<StateCard*> cards_;
};

}  // namespace pavexa
