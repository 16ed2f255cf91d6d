#pragma once

#include <QList>

#include "app/widgets/side_column.h"

namespace pavexa {

class EditorState;
class SceneFileFlow;
class StateCard;

// The left column, "整体配置": scene files, the background, the canvas size, the editing
// options and the help card.
class ScenePanel : public Sidebar {
    Q_OBJECT
  public:
    ScenePanel(EditorState& state, SceneFileFlow& sceneFiles, int width, QWidget* parent = nullptr);

  private:
    void refresh();

    EditorState& state_;
    QList<StateCard*> cards_;
};

}  // namespace pavexa
