/*
 * Shows editor state in two cards and turns clicks and typing back into calls on that state. The
 * list card rebuilds its buttons only when the screens' ids, names or order differ from what it
 * last showed; otherwise it just updates the count, the highlight and which buttons are enabled.
 * The position card writes to the selected screen, and its refresh touches only the shape and bend
 * controls, leaving the text fields alone.
 */
#include "app/effect/panels/screen_cards.h"

#include <QLabel>
#include <QLineEdit>

#include "app/effect/editor/editor_state.h"
#include "app/widgets/side_column.h"
#include "app/widgets/theme.h"

namespace pavexa {

namespace {

// Screen names longer than this are cut with an ellipsis on their buttons.
constexpr int kScreenNameWidth = 120;

// Every shape, labelled as the footer names it.
QList<SelectField::Item> shapeItems() {
    QList<SelectField::Item> items;
    // The item value is the shape's text and not its label, because PositionCard::refresh selects
    // an item by choiceText.
    for (const ChoiceText<ScreenShape>& shape : kScreenShapeTexts)
        items.append({QLatin1String(shape.text), EditorState::shapeLabel(shape.value)});
    return items;
}

QLabel* countLabel() {
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("screenCount"));
    label->setFont(theme::font(10));
    label->setStyleSheet(QStringLiteral("color: #8DA2BF; background: transparent;"));
    return label;
}

}  // namespace

// ---- 屏体列表 ----

ScreenListCard::ScreenListCard(EditorState& state)
    : StateCard(state, QStringLiteral("屏体列表"), countLabel()) {
    // The label was made as an argument of the base constructor, before count_ could be set, so it
    // is looked up by the object name that countLabel() gave it. The two names must match, or
    // findChild returns null.
    count_ = findChild<QLabel*>(QStringLiteral("screenCount"));
    list_ = new QWidget;
    flow_ = new FlowLayout(list_, 6);
    addChild(list_);
    add_ = new SideButton(QStringLiteral("＋ 添加屏体"), [this] { state_.addScreen(); },
                          {.background = QColor(0x28, 0x4D, 0x76), .foreground = QColor(0xA5, 0xD5, 0xFF)});
    add_->setObjectName(QStringLiteral("addScreen"));
    duplicate_ = new SideButton(QStringLiteral("复制"), [this] { state_.duplicate(); });
    duplicate_->setObjectName(QStringLiteral("duplicateScreen"));
    delete_ = new SideButton(QStringLiteral("删除"), [this] { state_.deleteSelected(); },
                             {.foreground = theme::kError});
    delete_->setObjectName(QStringLiteral("deleteScreen"));
    // Three buttons share 270 px: a narrower inner margin keeps "＋ 添加屏体" whole.
    for (SideButton* button : {add_, duplicate_, delete_})
        button->setStyleSheet(button->styleSheet() + QStringLiteral("QPushButton { padding: 7px 2px; }"));
    addChild(evenRow({add_, duplicate_, delete_}, 6));
    // Called from a constructor, this runs the class's own refresh(), which uses the count label,
    // the flow layout and all three side buttons, so it has to come last.
    refresh();
}

void ScreenListCard::refresh() {
    const QList<ScreenConfig>& screens = state_.scene().screens;
    setTextIfChanged(count_, QStringLiteral("%1 / %2").arg(screens.size()).arg(kMaxScreens));
    QList<Entry> entries;
    for (const ScreenConfig& screen : screens)
        entries.append({screen.id, screen.name});
    // Adding, removing, renaming or reordering screens rebuilds the list; moving or bending one
    // leaves id and name equal, so its button survives.
    if (entries != shown_) rebuildList(entries);
    // From here on shown_ and buttons_ have the same length and order, so index i means the same
    // screen in both.
    for (int i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setSelected(shown_[i].id == state_.selectedId);
    const bool selected = state_.current() != nullptr;
    add_->setEnabled(screens.size() < kMaxScreens);
    duplicate_->setEnabled(selected);
    delete_->setEnabled(selected);
}

void ScreenListCard::rebuildList(const QList<Entry>& entries) {
    for (ChoiceButton* button : buttons_)
        delete button;
    // These pointers dangle after the loop above, so the list is emptied before new buttons are
    // added.
    buttons_.clear();
    shown_ = entries;
    for (const Entry& entry : entries) {
        // The id is copied into the handler because entry refers to a list that may be gone when
        // the button is clicked. The text starts empty since cutting it needs the button's own
        // font metrics.
        auto* button = new ChoiceButton({}, [this, id = entry.id] { state_.selectScreen(id); },
                                        {.idleText = QColor(0xBE, 0xD0, 0xE8)});
        // A name 200 px wide is cut to fit 120 px including the ellipsis; the tooltip keeps it
        // whole.
        button->setText(button->fontMetrics().elidedText(entry.name, Qt::ElideRight, kScreenNameWidth));
        button->setToolTip(entry.name);
        button->setObjectName(QStringLiteral("screen-%1").arg(entry.id));
        flow_->addWidget(button);
        buttons_.append(button);
    }
    list_->updateGeometry();
}

// ---- 位置与形状 ----

PositionCard::PositionCard(EditorState& state) : StateCard(state, QStringLiteral("位置与形状")) {
    auto typed = [this](const QString& key) {
        return [this, key](const QString& text) { state_.setNum(key, text); };
    };
    // This helper holds typed by reference, which works because it is called only inside this
    // constructor. The handlers it passes on live longer and carry their own copy of the key.
    auto number = [&typed](const QString& label, const QString& key) {
        return numberField(label, key, typed(key));
    };
    FieldLabel* name = textField(QStringLiteral("名称"), QStringLiteral("name"), 0,
                                 [this](const QString& text) { state_.editName(text); });
    // textField returns the wrapping label, so the line edit is looked up inside it to end the
    // edit on Return.
    connect(name->findChild<QLineEdit*>(), &QLineEdit::returnPressed, this, [this] { state_.endEdit(); });
    addChild(name);
    addChild(evenRow({number(QStringLiteral("X / px"), QStringLiteral("x")),
                      number(QStringLiteral("Y / px"), QStringLiteral("y"))}));
    addChild(evenRow({number(QStringLiteral("宽 / px"), QStringLiteral("sw")),
                      number(QStringLiteral("高 / px"), QStringLiteral("sh"))}));
    // Plane is just a starting value; the refresh() at the end replaces it when a screen is
    // selected.
    shape_ =
        new SelectField(QStringLiteral("形状"), shapeItems(), choiceText(ScreenShape::Plane),
                        whenChosen<ScreenShape>([this](ScreenShape shape) {
                            state_.changeCurrent([shape](ScreenConfig& screen) { screen.shape = shape; });
                        }));
    shape_->setObjectName(QStringLiteral("shape"));
    addChild(evenRow({shape_, number(QStringLiteral("旋转 / °"), QStringLiteral("rotation"))}));
    bend_ = new SliderRow(QStringLiteral("弧度 / 折角强度"), {0, 1, 0.01}, [this](double value) {
        state_.changeCurrent([value](ScreenConfig& screen) { screen.bend = value; });
    });
    bend_->setObjectName(QStringLiteral("bend"));
    addChild(bend_);
    addChild(evenRow({number(QStringLiteral("网格列数"), QStringLiteral("cols")),
                      number(QStringLiteral("网格行数"), QStringLiteral("rows"))}));
    auto* down = new SideButton(QStringLiteral("下移一层"), [this] { state_.moveLayer(-1); });
    down->setObjectName(QStringLiteral("layerDown"));
    auto* up = new SideButton(QStringLiteral("上移一层"), [this] { state_.moveLayer(1); });
    up->setObjectName(QStringLiteral("layerUp"));
    addChild(evenRow({down, up}));
    refresh();
}

void PositionCard::refresh() {
    const ScreenConfig* screen = state_.current();
    // Without a selected screen the controls keep their last values, which nobody sees because
    // ScreenPanel hides this card then.
    if (!screen) return;
    shape_->setValue(choiceText(screen->shape));
    showSlider(bend_, screen->bend, QStringLiteral("bend"));
}

}  // namespace pavexa
