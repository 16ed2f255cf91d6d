#pragma once

#include "app/effect/panels/fields.h"
#include "app/effect/panels/state_card.h"

class QLabel;

namespace pavexa {

class SceneFileFlow;

// "场景文件": save the scene to a file and open one (also Ctrl+S and Ctrl+O).
class SceneFileCard : public StateCard {
    Q_OBJECT
  public:
    SceneFileCard(EditorState& state, SceneFileFlow& sceneFiles);
    void refresh() override;

  private:
    SideButton* open_;
};

// "场景背景": the background picture, base colour, fit, zoom and brightness.
class BackgroundCard : public StateCard {
    Q_OBJECT
  public:
    explicit BackgroundCard(EditorState& state);
    void refresh() override;

  private:
    QLabel* name_;
    QLabel* loading_;
    ColorField* baseColor_;
    SelectField* fit_;
    SliderRow* zoom_;
    SliderRow* brightness_;
};

// "环境": the light of the site, from daylight down to night, when the photo darkens and the
// screens glow.
class AmbientCard : public StateCard {
    Q_OBJECT
  public:
    explicit AmbientCard(EditorState& state);
    void refresh() override;

  private:
    SliderRow* ambient_;
};

// "画布尺寸": the two canvas fields, applied only by the button.
class CanvasSizeCard : public StateCard {
    Q_OBJECT
  public:
    explicit CanvasSizeCard(EditorState& state);
    void refresh() override {}
};

// "编辑选项": grid editing, handles, and resetting the selected screen's shape.
class EditOptionsCard : public StateCard {
    Q_OBJECT
  public:
    explicit EditOptionsCard(EditorState& state);
    void refresh() override;

  private:
    CheckRow* grid_;
    CheckRow* handles_;
    SideButton* reset_;
};

// "操作提示": the mouse and keyboard help.
class HelpCard : public StateCard {
    Q_OBJECT
  public:
    explicit HelpCard(EditorState& state);
    void refresh() override {}
};

}  // namespace pavexa
