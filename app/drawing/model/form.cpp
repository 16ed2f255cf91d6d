#include "app/drawing/model/form.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "app/core/failure.h"
#include "app/core/number_text.h"
#include "app/drawing/model/data_diagram.h"
#include "app/drawing/model/data_mains.h"
#include "app/drawing/model/diagrams.h"
#include "app/drawing/model/power.h"

namespace pavexa {

namespace {

// The DrawParams member a form field fills; its type is the field's kind: an integer, a real,
// or an integer that may be left blank.
using ParamMember =
    std::variant<qint64 DrawParams::*, double DrawParams::*, std::optional<qint64> DrawParams::*>;

struct FormField {
    const char16_t* key;
    QString FormTexts::*text;
    ParamMember param;
};

// In the order of the form.
constexpr std::array<FormField, 34> kFields = {{
    {u"cols", &FormTexts::cols, &DrawParams::cols},
    {u"rows", &FormTexts::rows, &DrawParams::rows},
    {u"gap", &FormTexts::gap, &DrawParams::gap},
    {u"moduleWatts", &FormTexts::moduleWatts, &DrawParams::moduleWatts},
    {u"supplyWatts", &FormTexts::supplyWatts, &DrawParams::supplyWatts},
    {u"voltage", &FormTexts::voltage, &DrawParams::voltage},
    {u"loadPercent", &FormTexts::loadPercent, &DrawParams::loadPercent},
    {u"modulesPerSupply", &FormTexts::modulesPerSupply, &DrawParams::modulesPerSupply},
    {u"powerGroupColumns", &FormTexts::powerGroupColumns, &DrawParams::powerGroupColumns},
    {u"mw", &FormTexts::mw, &DrawParams::mw},
    {u"mh", &FormTexts::mh, &DrawParams::mh},
    {u"tubeW", &FormTexts::tubeW, &DrawParams::tubeW},
    {u"tubeH", &FormTexts::tubeH, &DrawParams::tubeH},
    {u"wt", &FormTexts::wt, &DrawParams::wt},
    {u"htubes", &FormTexts::htubes, &DrawParams::htubes},
    {u"vtubes", &FormTexts::vtubes, &DrawParams::vtubes},
    {u"frameW", &FormTexts::frameW, &DrawParams::frameW},
    {u"frameH", &FormTexts::frameH, &DrawParams::frameH},
    {u"wtFrame", &FormTexts::wtFrame, &DrawParams::wtFrame},
    {u"cardPxW", &FormTexts::cardPxW, &DrawParams::cardPxW},
    {u"cardPxH", &FormTexts::cardPxH, &DrawParams::cardPxH},
    {u"portMbps", &FormTexts::portMbps, &DrawParams::portMbps},
    {u"frameRate", &FormTexts::frameRate, &DrawParams::frameRate},
    {u"bitDepth", &FormTexts::bitDepth, &DrawParams::bitDepth},
    {u"portsPerSender", &FormTexts::portsPerSender, &DrawParams::portsPerSender},
    {u"mainsVoltage", &FormTexts::mainsVoltage, &DrawParams::mainsVoltage},
    {u"breakerAmps", &FormTexts::breakerAmps, &DrawParams::breakerAmps},
    {u"derate", &FormTexts::derate, &DrawParams::derate},
    {u"phases", &FormTexts::phases, &DrawParams::phases},
    {u"averagePercent", &FormTexts::averagePercent, &DrawParams::averagePercent},
    {u"hoursPerDay", &FormTexts::hoursPerDay, &DrawParams::hoursPerDay},
    {u"spareRate", &FormTexts::spareRate, &DrawParams::spareRate},
    {u"stockLength", &FormTexts::stockLength, &DrawParams::stockLength},
    {u"kerf", &FormTexts::kerf, &DrawParams::kerf},
}};

// What an unreadable integer field becomes: far outside every range, so validation names it.
constexpr qint64 kUnreadableInteger = -999999;

const QString kPowerView = QStringLiteral("power");
const QString kDataView = QStringLiteral("data");

// A form number rounded to an integer, halves away from zero; huge values saturate.
qint64 roundedInteger(const FormNumber& value, QStringView key) {
    if (const auto* integer = std::get_if<qint64>(&value)) return *integer;
    const double real = std::get<double>(value);
    if (!std::isfinite(real))
        throw Failure(QStringLiteral("参数 %1 应为整数，%2 不是有限的数。").arg(key, plainNumber(real)),
                      key.toString());
    const double rounded = std::round(real);
    const double limit = std::ldexp(1.0, 63);
    if (rounded >= limit) return std::numeric_limits<qint64>::max();
    if (rounded <= -limit) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(rounded);
}

// Reading a field into its DrawParams member, by the member's kind.
void readField(const FormTexts& texts, QStringView key, qint64& target) {
    const std::optional<FormNumber> value = number(texts, key);
    target = value ? roundedInteger(*value, key) : kUnreadableInteger;
}

void readField(const FormTexts& texts, QStringView key, double& target) {
    const std::optional<FormNumber> value = number(texts, key);
    if (!value)
        target = std::numeric_limits<double>::quiet_NaN();
    else if (const auto* integer = std::get_if<qint64>(&*value))
        target = static_cast<double>(*integer);
    else
        target = std::get<double>(*value);
}

// An unreadable optional integer is left out.
void readField(const FormTexts& texts, QStringView key, std::optional<qint64>& target) {
    const std::optional<FormNumber> value = number(texts, key);
    target = value ? std::optional<qint64>(roundedInteger(*value, key)) : std::nullopt;
}

// How the form shows a value: integers in decimal, reals as plain numbers ("50.0"), a missing
// integer as an empty text.
QString fieldText(qint64 value) {
    return QString::number(value);
}
QString fieldText(double value) {
    return plainNumber(value);
}
QString fieldText(const std::optional<qint64>& value) {
    return value ? QString::number(*value) : QString();
}

void markDirty(DrawingState& state) {
    state.dirty = true;
    state.error.clear();
}

QString viewLabel(const QString& view) {
    const std::optional<DrawView> known = drawViewByKey(view);
    return known ? known->label : view;
}

}  // namespace

QString* FormTexts::find(QStringView key) {
    for (const FormField& field : kFields)
        if (key == field.key) return &(this->*field.text);
    return nullptr;
}

const QString* FormTexts::find(QStringView key) const {
    return const_cast<FormTexts*>(this)->find(key);
}

const QStringList& formKeys() {
    static const QStringList keys = [] {
        QStringList list;
        for (const FormField& field : kFields)
            list << QString::fromUtf16(field.key);
        return list;
    }();
    return keys;
}

const std::array<DrawView, 5>& drawViews() {
    static const std::array<DrawView, 5> views = {{
        {QStringLiteral("combined"), QStringLiteral("完整图"), QStringLiteral("完整图")},
        {QStringLiteral("modules"), QStringLiteral("模组排列图"), QStringLiteral("模组排列图")},
        {QStringLiteral("steel"), QStringLiteral("钢结构图"), QStringLiteral("钢结构图")},
        {QStringLiteral("power"), QStringLiteral("电源连接图"), QStringLiteral("LED电源连接图")},
        {QStringLiteral("data"), QStringLiteral("数据连接图"), QStringLiteral("LED数据连接图")},
    }};
    return views;
}

std::optional<DrawView> drawViewByKey(QStringView key) {
    for (const DrawView& view : drawViews())
        if (view.key == key) return view;
    return std::nullopt;
}

void fillDefaults(DrawingState& state) {
    const DrawParams defaults;
    for (const FormField& field : kFields)
        state.texts.*field.text =
            std::visit([&](auto param) { return fieldText(defaults.*param); }, field.param);
    state.preset = defaults.preset;
    state.pitchPreset = defaults.preset;
    state.portrait = defaults.portrait;
}

FormEntries formEntries(const DrawingState& state) {
    return {state.texts, state.preset, state.portrait, state.project};
}

FormEntries defaultFormEntries() {
    DrawingState fresh;
    fillDefaults(fresh);
    return formEntries(fresh);
}

void setFormEntries(DrawingState& state, const FormEntries& entries) {
    state.texts = entries.texts;
    state.preset = entries.preset;
    if (presetById(entries.preset)) state.pitchPreset = entries.preset;
    state.portrait = entries.portrait;
    state.project = entries.project;
    markDirty(state);
}

bool editField(DrawingState& state, QStringView key, const QString& text) {
    QString* field = state.texts.find(key);
    if (!field) return false;
    *field = text;
    if (key == u"mw" || key == u"mh") state.preset = kCustomPreset;
    markDirty(state);
    return true;
}

void setPortrait(DrawingState& state, bool portrait) {
    state.portrait = portrait;
    markDirty(state);
}

bool selectPreset(DrawingState& state, const QString& id) {
    const std::optional<Preset> preset = presetById(id);
    if (!preset && id != kCustomPreset) return false;
    state.preset = id;
    if (preset) {
        state.pitchPreset = id;
        // Set by the program, so this does not count as typing a custom size.
        state.texts.mw = plainNumber(preset->width);
        state.texts.mh = plainNumber(preset->height);
    } else {
        state.advancedOpen = true;  // the module size fields come into view
    }
    markDirty(state);
    return true;
}

std::optional<FormNumber> number(const FormTexts& texts, QStringView key) {
    const QString* text = texts.find(key);
    if (!text) return std::nullopt;
    const QString trimmed = text->trimmed();
    if (const std::optional<qint64> integer = readInteger(trimmed)) return FormNumber(*integer);
    if (const std::optional<double> real = readReal(trimmed)) return FormNumber(*real);
    return std::nullopt;
}

DrawParams readParams(const DrawingState& state) {
    DrawParams p;
    p.preset = state.preset;
    p.portrait = state.portrait;
    if (const std::optional<Preset> pitchPreset = presetById(state.pitchPreset)) p.pitch = pitchPreset->pitch;
    for (const FormField& field : kFields)
        std::visit([&](auto param) { readField(state.texts, field.key, p.*param); }, field.param);
    return p;
}

DrawDoc renderView(const DrawModel& model, const QString& view) {
    if (view == kPowerView) return renderPower(model);
    if (view == kDataView) return renderDataPlan(model);
    return renderDrawing(model, view);
}

GeneratedView generateView(const DrawParams& params, const QString& view) {
    DrawModel model = computeModel(params);
    // Fail early on the inputs of the layer the view shows.
    if (view == kPowerView) computePower(model);
    if (view == kDataView) computeDataPlan(model);
    DrawDoc doc = renderView(model, view);
    return {std::move(model), std::move(doc)};
}

QString failureMessage(const std::exception& failure) {
    if (const auto* parameter = dynamic_cast<const Failure*>(&failure)) return parameter->message();
    QString description = QString::fromUtf8(failure.what());
    const qsizetype prefix = description.indexOf(QStringLiteral("Exception: "));
    if (prefix >= 0) description.remove(prefix, 11);
    return description;
}

bool generate(DrawingState& state) {
    try {
        GeneratedView generated = generateView(readParams(state), state.view);
        state.model = std::move(generated.model);
        state.doc = std::move(generated.doc);
        state.dirty = false;
        state.error.clear();
        return true;
    } catch (const std::exception& failure) {
        state.model.reset();
        state.doc.reset();
        state.dirty = true;
        state.error = failureMessage(failure);
        return false;
    }
}

QList<StatRow> stats(const DrawModel& m, const QString& view) {
    const DrawParams& p = m.params;
    QList<StatRow> rows;
    if (view == kPowerView) {
        try {
            const PowerInfo power = computePower(m);
            rows << StatRow{QStringLiteral("电源数量"), QString::number(power.groups.size()),
                            QStringLiteral("台")}
                 << StatRow{QStringLiteral("横向区域"), QString::number(power.regions), QStringLiteral("个")}
                 << StatRow{QStringLiteral("每台实际容量上限"), QString::number(power.capacity),
                            QStringLiteral("块")}
                 << StatRow{QStringLiteral("每组横向最多"), QString::number(p.powerGroupColumns),
                            QStringLiteral("列")}
                 << StatRow{QStringLiteral("电源额定总功率"), plainNumber(power.totalSupplyWatts / 1000),
                            QStringLiteral("kW")}
                 << StatRow{QStringLiteral("模组标称总功耗"), plainNumber(power.totalModuleWatts),
                            QStringLiteral("W")}
                 << StatRow{QStringLiteral("输出电压"), plainNumber(p.voltage), QStringLiteral("V")};
        } catch (const Failure&) {
            // Invalid power inputs: the diagram area shows the message; the structure rows stand.
        }
    }
    const bool custom = p.preset == kCustomPreset;
    rows << StatRow{QStringLiteral("模组排列"), QStringLiteral("%1 列 × %2 行").arg(p.cols).arg(p.rows), {}}
         << StatRow{QStringLiteral("显示区域"), fmt(m.width) + u'×' + fmt(m.height), QStringLiteral("mm")}
         << StatRow{QStringLiteral("包框外尺寸"), fmt(m.outerW) + u'×' + fmt(m.outerH), QStringLiteral("mm")}
         << StatRow{QStringLiteral("竖管 / 横管"), QStringLiteral("%1 / %2").arg(m.vtubes).arg(p.htubes),
                    QStringLiteral("根")}
         << StatRow{QStringLiteral("结构形式"),
                    m.embedded ? QStringLiteral("内嵌式") : QStringLiteral("外框式"),
                    {}}
         << StatRow{QStringLiteral("管材规格"), fmt(p.tubeW) + u'×' + fmt(p.tubeH), QStringLiteral("mm")}
         << StatRow{QStringLiteral("每跨宽度"), fmt(m.span), QStringLiteral("mm")}
         << StatRow{QStringLiteral("整屏分辨率"), custom ? QStringLiteral("自定义尺寸") : m.resolution,
                    custom ? QString() : QStringLiteral("px")}
         << StatRow{QStringLiteral("结构管重量"), fixedDecimals(m.tubeWeight, 1), QStringLiteral("kg")}
         << StatRow{QStringLiteral("包边框重量"), fixedDecimals(m.frameWeight, 1), QStringLiteral("kg")}
         << StatRow{QStringLiteral("结构管总长"), fixedDecimals(m.tubeLength, 2), QStringLiteral("m")}
         << StatRow{QStringLiteral("包边框总长"), fixedDecimals(m.frameLength, 2), QStringLiteral("m")};
    if (view == kDataView) rows << dataStatRows(m);
    return rows;
}

SteelTotals steelTotals(const DrawModel& model) {
    return {fixedDecimals(model.totalWeight, 1) + QStringLiteral(" kg"),
            fixedDecimals(model.totalWeight / 1000, 3) + QStringLiteral(" t")};
}

QString exportBaseName(const DrawModel& model, const QString& view) {
    const DrawParams& p = model.params;
    const QString label = view.isEmpty() ? QString() : viewLabel(view) + u'-';
    return QStringLiteral("LED-") + label + (p.portrait ? QStringLiteral("竖装") : QStringLiteral("横装")) +
           QStringLiteral("-%1x%2-").arg(p.cols).arg(p.rows) + fmt(model.width) + u'x' + fmt(model.height) +
           QStringLiteral("mm");
}

}  // namespace pavexa
