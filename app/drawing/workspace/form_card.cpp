/*
 * Builds the parameter form from the table formFields() and shows a DrawingState in it. The
 * constructor first makes one NumberField for each table entry and keeps it in fields_ by key; the
 * section builders then pick the fields from there and lay them out in lines. What the user does
 * leaves through the actions_ callbacks, and the resulting values come back through refresh. A new
 * parameter is thus mostly a matter of the table, not of this layout code.
 */
#include "app/drawing/workspace/form_card.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

#include <optional>

#include "app/drawing/model/form_field.h"
#include "app/widgets/card_parts.h"
#include "app/widgets/collapsible_section.h"
#include "app/widgets/theme.h"

namespace pavexa {

namespace {

QLabel* heading(const QString& text) {
    return styledLabel(text, 11, theme::kSoftText, QFont::DemiBold);
}

// The ids are the preset's index as text, "0", "1" and so on, so reordering the presets changes
// what a stored id means. The custom entry comes last under its own id.
QList<SelectField::Item> presetItems() {
    QList<SelectField::Item> items;
    for (int i = 0; i < kPresetCount; ++i)
        items.append({QString::number(i), presets()[i].label});
    items.append({kCustomPreset, QStringLiteral("自定义模组尺寸")});
    return items;
}

}  // namespace

FormCard::FormCard(Actions actions, QWidget* parent)
    : PanelCard(QString(), nullptr, parent), actions_(std::move(actions)) {
    titleLabel()->hide();
    // The workspace derives the width of its form column from the cards' size hints, so a change
    // here moves the preview too.
    setFixedWidth(340);
    addChild(cardHeader(CardIcon::Grid, QStringLiteral("输入参数"),
                        styledLabel(QStringLiteral("01 / 设置"), 11, theme::kHintText)));
    // All fields are made before any section is built, because row looks them up in fields_ and
    // would find null for a missing one.
    for (const FormField& field : formFields()) {
        NumberField::Options options;
        options.unit = field.unit;
        options.hint = field.hint;
        // A range that is not marked as shown stays out of the options, so the field then gives no
        // hint of the limits.
        if (field.range && field.range->shown) {
            options.min = field.range->low;
            options.max = field.range->high;
        }
        fields_.insert(field.key, makeField(field.key, field.label, options));
    }

    addChild(mountingRow());
    // An empty id is passed on as "6", so the callback never receives an empty choice.
    preset_ = new SelectField(
        QStringLiteral("模组点间距"), presetItems(), QStringLiteral("2"),
        [this](const QString& id) { actions_.choosePreset(id.isEmpty() ? QStringLiteral("6") : id); });
    addChild(preset_);
    addFields(FormSection::main, [this](QWidget* widget) { addChild(widget); });
    addChild(power_ = buildSection(QStringLiteral("电源配置"), QStringLiteral("功耗 / 额定功率 / 带载数"),
                                   QStringLiteral("powerSection"), FormSection::power,
                                   [this](bool open) { actions_.setPowerOpen(open); }));
    addChild(advanced_ =
                 buildSection(QStringLiteral("高级参数"), QStringLiteral("模组尺寸 / 管材规格 / 壁厚"),
                              QStringLiteral("advancedSection"), FormSection::advanced,
                              [this](bool open) { actions_.setAdvancedOpen(open); }));
    addChild(arc_ = buildSection(
                 QStringLiteral("弧形"), QStringLiteral("弯曲 / 夹角或半径 / 横管做法"),
                 QStringLiteral("arcSection"), FormSection::arc,
                 [this](bool open) { actions_.setArcOpen(open); }, bendRow()));
    addChild(data_ = buildSection(QStringLiteral("数据与配电"), QStringLiteral("接收卡 / 网口 / 市电回路"),
                                  QStringLiteral("dataSection"), FormSection::data,
                                  [this](bool open) { actions_.setDataOpen(open); }));
    addChild(materials_ =
                 buildSection(QStringLiteral("物料与下料"), QStringLiteral("备品率 / 原料管长 / 锯口"),
                              QStringLiteral("materialsSection"), FormSection::materials,
                              [this](bool open) { actions_.setMaterialsOpen(open); }));

    error_ = styledLabel(QString(), 11, theme::kError);
    error_->setObjectName(QStringLiteral("formError"));
    error_->setWordWrap(true);
    error_->hide();
    addChild(error_);
    addButtons();
}

CollapsibleSection* FormCard::buildSection(const QString& title, const QString& summary, const QString& name,
                                           FormSection fields, std::function<void(bool open)> setOpen,
                                           QWidget* first) {
    auto* section = new CollapsibleSection(title, summary, std::move(setOpen));
    section->setObjectName(name);
    // Comes before the section's table fields; the arc section uses it to put the bend above the
    // angle and radius.
    if (first) section->addWidget(first);
    addFields(fields, [section](QWidget* widget) { section->addWidget(widget); });
    return section;
}

// The bend: none, inward or outward. A curved screen's angle and radius are fields of their own.
QWidget* FormCard::bendRow() {
    auto* block = new QWidget;
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(styledLabel(QStringLiteral("弯曲"), 11, theme::kLabelText));
    auto* buttons = new QHBoxLayout;
    auto* group = new QButtonGroup(block);
    for (ArcBend bend : {ArcBend::Flat, ArcBend::Concave, ArcBend::Convex}) {
        auto* button = new QRadioButton(arcBendText(bend));
        group->addButton(button);
        buttons->addWidget(button, 1);
        connect(button, &QRadioButton::clicked, this, [this, bend] { actions_.chooseBend(bend); });
        // Indexed by the enum's value, so bends_ needs a place for each ArcBend and a new bend
        // needs a button in this loop.
        bends_[size_t(bend)] = button;
    }
    layout->addLayout(buttons);
    return block;
}

// The two buttons under the fields and the line about the export formats.
void FormCard::addButtons() {
    generate_ = new SideButton(
        QStringLiteral("ϟ  生成图纸"), [this] { actions_.generate(); },
        SideButton::Look{theme::kExportFill, theme::kExportText, true});
    generate_->setMinimumHeight(38);
    addChild(generate_);
    restore_ = new SideButton(QStringLiteral("↺ 恢复默认参数"), [this] { actions_.restoreDefaults(); });
    restore_->setMinimumHeight(34);
    addChild(restore_);

    addChild(divider());
    auto* formats = new QWidget;
    auto* formatsLayout = new QHBoxLayout(formats);
    formatsLayout->setContentsMargins(0, 0, 0, 0);
    formatsLayout->addWidget(styledLabel(QStringLiteral("图片格式"), 11, theme::kLabelText), 1);
    formatsLayout->addWidget(styledLabel(QStringLiteral("PNG / SVG / PDF"), 11, theme::kSoftText));
    addChild(formats);
    addChild(note(QStringLiteral("按参数生成工程示意图，支持矢量图片导出")));
}

NumberField* FormCard::makeField(const QString& key, const QString& label,
                                 const NumberField::Options& options) {
    auto* field = new NumberField(
        label, [this, key](const QString& text) { actions_.edit(key, text); }, options);
    field->setObjectName(key);
    // The field and its editor share the key as object name, so a lookup by name must also give
    // the type to tell them apart.
    field->editor()->setObjectName(key);
    // Enter in any field draws what was typed, as the generate button does.
    connect(field->editor(), &QLineEdit::returnPressed, this, [this] { actions_.generate(); });
    return field;
}

QWidget* FormCard::row(const QList<const FormField*>& line) {
    // A field alone on its line needs no wrapper and is handed out itself. Several fields share
    // the width equally and are aligned at the top, so that fields of different height still line
    // up.
    if (line.size() == 1) return fields_.value(line.first()->key);
    auto* widget = new QWidget;
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    for (const FormField* field : line)
        layout->addWidget(fields_.value(field->key), 1, Qt::AlignTop);
    return widget;
}

void FormCard::addFields(FormSection section, const std::function<void(QWidget*)>& add) {
    QList<QList<const FormField*>> lines;
    for (const FormField& field : formFields()) {
        if (field.section != section) continue;
        // Fields of the section join the current line until one starts a new one: A, B and C,
        // where A and C start lines, give the lines A B and C. The check for an empty list opens a
        // line for a first field without the mark, since last() needs one.
        if (field.startsLine || lines.isEmpty()) lines.append(QList<const FormField*>());
        // The pointer is used after this loop, so formFields() must return a lasting list and not
        // a temporary.
        lines.last().append(&field);
    }
    for (const QList<const FormField*>& line : lines) {
        // A heading is read from the first field of a line only; on a later field it would not
        // appear. Notes are taken from each field, but stand under the whole line.
        if (!line.first()->heading.isEmpty()) add(heading(line.first()->heading));
        add(row(line));
        for (const FormField* field : line)
            if (!field->noteAfter.isEmpty()) add(note(field->noteAfter));
    }
}

QWidget* FormCard::mountingRow() {
    auto* block = new QWidget;
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(styledLabel(QStringLiteral("安装方向"), 11, theme::kLabelText));
    auto* buttons = new QHBoxLayout;
    landscape_ = new QRadioButton(QStringLiteral("▤ 横装"));
    portrait_ = new QRadioButton(QStringLiteral("▥ 竖装"));
    auto* group = new QButtonGroup(block);
    for (QRadioButton* button : {landscape_, portrait_}) {
        group->addButton(button);
        buttons->addWidget(button, 1);
    }
    // Reacts to clicked, not toggled: toggled would fire for both buttons on one change, and also
    // when refresh sets them.
    connect(landscape_, &QRadioButton::clicked, this, [this] { actions_.setPortrait(false); });
    connect(portrait_, &QRadioButton::clicked, this, [this] { actions_.setPortrait(true); });
    layout->addLayout(buttons);
    return block;
}

void FormCard::refresh(const DrawingState& state) {
    // The table entry holds a pointer to the member with its text, so one loop fills every field
    // without naming any.
    for (const FormField& field : formFields())
        if (NumberField* shown = fields_.value(field.key)) shown->setText(state.texts.*field.text);
    {
        // Setting the button from the state is no user action, so its signals are held back.
        // Checking one is enough, as the exclusive group unchecks the other.
        const QSignalBlocker blockLandscape(landscape_);
        const QSignalBlocker blockPortrait(portrait_);
        (state.portrait ? portrait_ : landscape_)->setChecked(true);
    }
    preset_->setValue(state.preset);
    {
        // The bend is worked out from the entries each time instead of being read from a flag, so
        // the buttons follow an undo or an opened project by themselves.
        QRadioButton* bend = bendButton(entriesBend(formEntries(state)));
        const QSignalBlocker block(bend);
        bend->setChecked(true);
    }
    power_->setOpen(state.powerOpen);
    advanced_->setOpen(state.advancedOpen);
    arc_->setOpen(state.arcOpen);
    data_->setOpen(state.dataOpen);
    materials_->setOpen(state.materialsOpen);
    error_->setText(state.error);
    // The line takes up room only while there is an error; a state with an empty text hides it
    // again.
    error_->setVisible(!state.error.isEmpty());
}

}  // namespace pavexa
