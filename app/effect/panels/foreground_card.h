#pragma once

#include <QList>

#include "app/effect/editor/mask_tool.h"
#include "app/effect/panels/state_card.h"

class QLabel;

namespace pavexa {

// "前景遮挡": paints what stands in front of the screens on the site photo: the tool (选择,
// 画笔, 橡皮, 多边形), the brush's size and hardness, the red veil and clearing. Usable only with a
// background photo.
class ForegroundCard : public StateCard {
    Q_OBJECT
  public:
    explicit ForegroundCard(EditorState& state);
    void refresh() override;

  private:
    struct ModeButton {
        MaskMode mode;
        SideButton* button;
        bool chosen = false;  // as last shown: a new style sheet costs more than a stroke's step
    };
    QList<ModeButton> modes_;
    SliderRow* size_;
    SliderRow* hardness_;
    CheckRow* show_;
    SideButton* clear_;
    QLabel* hint_;
};

}  // namespace pavexa
