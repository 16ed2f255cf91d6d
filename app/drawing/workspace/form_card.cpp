#include "app/drawing/workspace/form_card.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

#include <optional>

#include "app/widgets/card_parts.h"
#include "app/widgets/collapsible_section.h"
#include "app/widgets/theme.h"

namespace pavexa {

namespace {

struct FieldSpec {
    const char* key;
    const char* label;
    const char* unit = "";
    const char* hint = "";
    std::optional<double> min = std::nullopt;
    std::optional<double> max = std::nullopt;
};

// The fields in the order of the form keys, with their labels, units, hints and ranges.
const QList<FieldSpec>& fieldSpecs() {
    static const QList<FieldSpec> specs = {
        {"cols", "宽（列数）", "", "", 1, 200},
        {"rows", "高（行数）", "", "", 1, 200},
        {"gap", "包边尺寸", "mm", "小于 50mm 时采用内嵌式，不绘制外框钢结构", 0, 2000},
        {"moduleWatts", "模组功耗 / W"},
        {"supplyWatts", "电源额定功率 / W"},
        {"voltage", "输出电压 / V"},
        {"loadPercent", "负载上限 / %"},
        {"modulesPerSupply", "每台指定带载块数"},
        {"powerGroupColumns", "每组横向最多列数"},
        {"mw", "模组宽度", "mm"},
        {"mh", "模组高度", "mm"},
        {"tubeW", "管宽", "mm"},
        {"tubeH", "管高", "mm"},
        {"wt", "壁厚", "mm"},
        {"htubes", "横管数"},
        {"vtubes", "竖管数", "", "留空自动：列数 + 1"},
        {"frameW", "管宽", "mm"},
        {"frameH", "管高", "mm"},
        {"wtFrame", "壁厚", "mm"},
        {"cardPxW", "接收卡带载宽", "px", "", 16, 4096},
        {"cardPxH", "接收卡带载高", "px", "", 16, 4096},
        {"portMbps", "网口带宽", "Mbps", "千兆网口可用约 936Mbps"},
        {"frameRate", "帧率", "Hz", "", 24, 240},
        {"bitDepth", "灰度位深", "bit", "8、10 或 12"},
        {"portsPerSender", "每台发送卡网口数", "", "", 1, 64},
        {"mainsVoltage", "市电电压", "V", "", 100, 480},
        {"breakerAmps", "空开额定电流", "A"},
        {"derate", "回路负载上限", "%"},
        {"phases", "相数", "", "1 或 3"},
        {"averagePercent", "平均功耗", "%", "占最大功耗的比例", 0, 100},
        {"hoursPerDay", "每日使用", "小时", "", 0, 24},
        {"spareRate", "备品率", "%", "按数量向上取整到整件", 0, 100},
        {"stockLength", "原料管长", "mm", "", 500, 20000},
        {"kerf", "锯口", "mm", "", 0, 20},
    };
    return specs;
}

QLabel* heading(const QString& text) {
    return styledLabel(text, 11, theme::kSoftText, QFont::DemiBold);
}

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
    setFixedWidth(340);
    addChild(cardHeader(CardIcon::Grid, QStringLiteral("输入参数"),
                        styledLabel(QStringLiteral("01 / 设置"), 11, theme::kHintText)));
    for (const FieldSpec& field : fieldSpecs()) {
        NumberField::Options options;
        options.unit = QString::fromUtf8(field.unit);
        options.hint = QString::fromUtf8(field.hint);
        options.min = field.min;
        options.max = field.max;
        const QString key = QString::fromUtf8(field.key);
        fields_.insert(key, makeField(key, QString::fromUtf8(field.label), options));
    }

    addChild(mountingRow());
    preset_ = new SelectField(
        QStringLiteral("模组点间距"), presetItems(), QStringLiteral("2"),
        [this](const QString& id) { actions_.choosePreset(id.isEmpty() ? QStringLiteral("6") : id); });
    addChild(preset_);
    addChild(row({"cols", "rows"}));
    addChild(fields_.value("gap"));
    addChild(power_ = buildPowerSection());
    addChild(advanced_ = buildAdvancedSection());
    addChild(data_ = buildDataSection());
    addChild(materials_ = buildMaterialsSection());

    error_ = styledLabel(QString(), 11, theme::kError);
    error_->setObjectName(QStringLiteral("formError"));
    error_->setWordWrap(true);
    error_->hide();
    addChild(error_);
    addButtons();
}

CollapsibleSection* FormCard::buildPowerSection() {
    auto* power =
        new CollapsibleSection(QStringLiteral("电源配置"), QStringLiteral("功耗 / 额定功率 / 带载数"),
                               [this](bool open) { actions_.setPowerOpen(open); });
    power->setObjectName(QStringLiteral("powerSection"));
    power->addWidget(row({"moduleWatts", "supplyWatts"}));
    power->addWidget(row({"voltage", "loadPercent"}));
    power->addWidget(row({"modulesPerSupply", "powerGroupColumns"}));
    power->addWidget(
        note(QStringLiteral("在最多3列宽的区域内按相邻模组分组，功率不足时减少数量，区域尾组独立配置。电源符"
                            "号固定大小，线路按实际模组位"
                            "置计算；设为1列可使用竖向分组。")));
    return power;
}

CollapsibleSection* FormCard::buildAdvancedSection() {
    auto* advanced =
        new CollapsibleSection(QStringLiteral("高级参数"), QStringLiteral("模组尺寸 / 管材规格 / 壁厚"),
                               [this](bool open) { actions_.setAdvancedOpen(open); });
    advanced->setObjectName(QStringLiteral("advancedSection"));
    advanced->addWidget(row({"mw", "mh"}));
    advanced->addWidget(note(QStringLiteral("填写横装尺寸，竖装时自动交换宽高")));
    advanced->addWidget(heading(QStringLiteral("内框管")));
    advanced->addWidget(row({"tubeW", "tubeH", "wt"}));
    advanced->addWidget(row({"htubes", "vtubes"}));
    advanced->addWidget(heading(QStringLiteral("外框管")));
    advanced->addWidget(row({"frameW", "frameH", "wtFrame"}));
    advanced->addWidget(note(QStringLiteral("理论米重 = 2 × 壁厚 ×（宽 + 高 − 2 × 壁厚）× 0.00785 kg/m")));
    return advanced;
}

CollapsibleSection* FormCard::buildDataSection() {
    auto* data =
        new CollapsibleSection(QStringLiteral("数据与配电"), QStringLiteral("接收卡 / 网口 / 市电回路"),
                               [this](bool open) { actions_.setDataOpen(open); });
    data->setObjectName(QStringLiteral("dataSection"));
    data->addWidget(row({"cardPxW", "cardPxH"}));
    data->addWidget(row({"portMbps", "frameRate"}));
    data->addWidget(row({"bitDepth", "portsPerSender"}));
    data->addWidget(
        note(QStringLiteral("接收卡带载整块模组，按卡列蛇形级联；单网口容量 = 带宽 / 帧率 /（3 × 位深）。")));
    data->addWidget(heading(QStringLiteral("市电")));
    data->addWidget(row({"mainsVoltage", "breakerAmps"}));
    data->addWidget(row({"derate", "phases"}));
    data->addWidget(row({"averagePercent", "hoursPerDay"}));
    data->addWidget(note(QStringLiteral(
        "电源按分组顺序接入回路，三相时各回路依次接 L1、L2、L3；发热量按 1W = 3.412 BTU/h。")));
    return data;
}

CollapsibleSection* FormCard::buildMaterialsSection() {
    auto* materials =
        new CollapsibleSection(QStringLiteral("物料与下料"), QStringLiteral("备品率 / 原料管长 / 锯口"),
                               [this](bool open) { actions_.setMaterialsOpen(open); });
    materials->setObjectName(QStringLiteral("materialsSection"));
    materials->addWidget(fields_.value("spareRate"));
    materials->addWidget(row({"stockLength", "kerf"}));
    materials->addWidget(
        note(QStringLiteral("模组、接收卡、发送卡和电源按备品率加备品；钢管按首次适应递减排入原料管，每刀计一"
                            "个锯口，超长件分段拼接。")));
    return materials;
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
    field->editor()->setObjectName(key);
    // Enter in any field draws what was typed, as the generate button does.
    connect(field->editor(), &QLineEdit::returnPressed, this, [this] { actions_.generate(); });
    return field;
}

QWidget* FormCard::row(std::initializer_list<const char*> keys) {
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    for (const char* key : keys)
        layout->addWidget(fields_.value(QString::fromUtf8(key)), 1, Qt::AlignTop);
    return line;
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
    connect(landscape_, &QRadioButton::clicked, this, [this] { actions_.setPortrait(false); });
    connect(portrait_, &QRadioButton::clicked, this, [this] { actions_.setPortrait(true); });
    layout->addLayout(buttons);
    return block;
}

void FormCard::refresh(const DrawingState& state) {
    for (const QString& key : formKeys())
        if (const QString* text = state.texts.find(key)) fields_.value(key)->setText(*text);
    {
        const QSignalBlocker blockLandscape(landscape_);
        const QSignalBlocker blockPortrait(portrait_);
        (state.portrait ? portrait_ : landscape_)->setChecked(true);
    }
    preset_->setValue(state.preset);
    power_->setOpen(state.powerOpen);
    advanced_->setOpen(state.advancedOpen);
    data_->setOpen(state.dataOpen);
    materials_->setOpen(state.materialsOpen);
    error_->setText(state.error);
    error_->setVisible(!state.error.isEmpty());
}

}  // namespace pavexa
