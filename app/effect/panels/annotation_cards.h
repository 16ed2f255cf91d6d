#pragma once

#include "app/effect/panels/fields.h"
#include "app/effect/panels/state_card.h"

class QLabel;

namespace pavexa {

class ChoiceRow;

// "包边与阴影" of the selected screen: wrap width and colour, and its shadow.
class BorderCard : public StateCard {
    Q_OBJECT
  public:
    explicit BorderCard(EditorState& state);
    void refresh() override;

  private:
    ColorField* color_;
    CheckRow* shadow_;
};

// "标注设置  每屏独立": the selected screen's own dimension lines and the physical size they show.
class DimensionCard : public StateCard {
    Q_OBJECT
  public:
    explicit DimensionCard(EditorState& state);
    void refresh() override;

  private:
    CheckRow* show_;
    ColorField* color_;
};

// "自定义标注": the text and direction of the next free dimension line, and clearing them all.
class CustomAnnotationCard : public StateCard {
    Q_OBJECT
  public:
    explicit CustomAnnotationCard(EditorState& state);
    void refresh() override;

  private:
    ChoiceRow* modes_;
    QLabel* hint_;
};

}  // namespace pavexa
