#pragma once

#include <QList>
#include <QString>

#include "app/effect/panels/fields.h"
#include "app/effect/panels/state_card.h"

class QLabel;

namespace pavexa {

class ChoiceButton;
class FlowLayout;

// "屏体列表": one button per screen (the selected one highlighted), the count out of 8, and
// adding, duplicating and deleting screens.
class ScreenListCard : public StateCard {
    Q_OBJECT
  public:
    explicit ScreenListCard(EditorState& state);
    void refresh() override;

    // The buttons of the list, in list order.
    QList<ChoiceButton*> screenButtons() const { return buttons_; }

  private:
    struct Entry {
        int id;
        QString name;
        bool operator==(const Entry&) const = default;
    };
    void rebuildList(const QList<Entry>& entries);

    QLabel* count_;
    QWidget* list_;
    FlowLayout* flow_;
    QList<Entry> shown_;
    QList<ChoiceButton*> buttons_;
    SideButton* add_;
    SideButton* duplicate_;
    SideButton* delete_;
};

// "位置与形状" of the selected screen: name, position, size, shape, rotation, bend, control
// grid and layer order.
class PositionCard : public StateCard {
    Q_OBJECT
  public:
    explicit PositionCard(EditorState& state);
    void refresh() override;

  private:
    SelectField* shape_;
    SliderRow* bend_;
};

}  // namespace pavexa
