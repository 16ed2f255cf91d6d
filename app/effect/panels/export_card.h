#pragma once

#include "app/effect/panels/fields.h"
#include "app/effect/panels/state_card.h"

class QLabel;

namespace pavexa {

class ExportFlow;

// "导出设置": export size, video length and format, the two export buttons, "导出方案书" (the
// proposal with this scene as its mockup), and a note while
// media are still being read (the exports refuse to start until they are).
class ExportCard : public StateCard {
    Q_OBJECT
  public:
    ExportCard(EditorState& state, ExportFlow& flow);
    void refresh() override;

  private:
    SelectField* resolution_;
    SelectField* duration_;
    SelectField* format_;
    SideButton* png_;
    SideButton* video_;
    SideButton* proposal_;
    QLabel* loading_;
};

}  // namespace pavexa
