#pragma once

#include "app/effect/panels/fields.h"
#include "app/effect/panels/state_card.h"

class QLabel;
class QPlainTextEdit;
class QSlider;

namespace pavexa {

class ChoiceRow;

// "屏内内容" of the selected screen: the content kind, its picture or video, its text with
// alignment, scrolling and size, and the zoom, opacity and brightness of what it shows. The
// rows that do not apply to the content kind are hidden.
class ContentCard : public StateCard {
    Q_OBJECT
  public:
    explicit ContentCard(EditorState& state);
    void refresh() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* buildMediaRows();
    QWidget* buildTextRows();
    void buildAlignRows();
    QWidget* buildFontSizeRow();
    void textTyped();

    ChoiceRow* content_;
    QWidget* mediaRows_;
    QLabel* mediaName_;
    QLabel* mediaLoading_;
    SelectField* fit_;
    ColorField* textColor_;
    ColorField* backgroundColor_;
    QWidget* textRows_;
    QPlainTextEdit* text_;
    FieldLabel* textField_;
    ChoiceRow* align_;
    ChoiceRow* verticalAlign_;
    ChoiceRow* scroll_;
    NumberField* speed_;
    QLabel* fontSize_;
    QSlider* fontSlider_;
    SliderRow* angle_;
    SliderRow* zoom_;
    SliderRow* opacity_;
    SliderRow* brightness_;
    CheckRow* followShape_;
    QLabel* followHint_;
};

}  // namespace pavexa
