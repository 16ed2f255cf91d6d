/*
 * Carries the drawing form from typed texts to a finished drawing and its statistics. Edits work
 * on a copy of the entries, adjust the fields that depend on the one typed, and are written back
 * as a whole, which marks the state dirty. generate then reads the texts into parameters, computes
 * the model, renders the chosen view and replaces model and document together. The table from
 * formFields links each key to its text and its parameter, so reading, defaults and lookup all
 * follow the same list.
 */
#include "app/drawing/model/form.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

#include "app/core/failure.h"
#include "app/core/number_text.h"
#include "app/drawing/model/data_diagram.h"
#include "app/drawing/model/data_mains.h"
#include "app/drawing/model/diagrams.h"
#include "app/drawing/model/form_field.h"
#include "app/drawing/model/power.h"

namespace pavexa {

namespace {

// What an unreadable integer field becomes: far outside every range, so validation names it.
constexpr qint64 kUnreadableInteger = -999999;

// A form number rounded to an integer, halves away from zero; huge values saturate.
qint64 roundedInteger(const FormNumber& value, QStringView key) {
    // Integers are returned as they are; a trip through double could alter values beyond 2^53.
    if (const auto* integer = std::get_if<qint64>(&value)) return *integer;
    const double real = std::get<double>(value);
    // Infinity and NaN have no integer to round to. The key goes along with the failure to
    // identify the field.
    if (!std::isfinite(real))
        throw Failure::badInput(
            QStringLiteral("参数 %1 应为整数，%2 不是有限的数。").arg(key, plainNumber(real)),
            key.toString());
    // 2.5 becomes 3 and -2.5 becomes -3.
    const double rounded = std::round(real);
    // 2^63 is exact as a double while the largest qint64, 2^63 - 1, is not, so the upper test uses
    // >= against this limit. Casting a double outside the range would be undefined behaviour.
    const double limit = std::ldexp(1.0, 63);
    if (rounded >= limit) return std::numeric_limits<qint64>::max();
    if (rounded <= -limit) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(rounded);
}

// Reading a field into its DrawParams member, by the member's kind.
void readField(const FormTexts& texts, QStringView key, qint64& target) {
    // The overload is chosen by the type of the parameter, so a new kind of member needs its own
    // readField and fieldText.
    const std::optional<FormNumber> value = number(texts, key);
    target = value ? roundedInteger(*value, key) : kUnreadableInteger;
}

void readField(const FormTexts& texts, QStringView key, double& target) {
    // An integer text is widened to double. An unreadable one becomes NaN, which fails ordinary
    // range comparisons instead of passing as some number.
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

// A first angle for a screen the user turns from flat to curved.
constexpr double kFirstArcAngle = 5;

// The fields that describe the module; typing one makes it a custom module.
const QList<QStringView> kModuleKeys = {u"mw", u"mh", u"pxW", u"pxH", u"pitch"};

// A field read as a real; NaN when unreadable.
double fieldReal(const FormTexts& texts, QStringView key) {
    double value = 0;
    readField(texts, key, value);
    return value;
}

// A field read as a real for the module's arithmetic; NaN when unreadable or not above zero.
double positive(const FormTexts& texts, QStringView key) {
    const double value = fieldReal(texts, key);
    // NaN already fails the first comparison; isfinite rejects infinity.
    return value > 0 && std::isfinite(value) ? value : std::numeric_limits<double>::quiet_NaN();
}

// Keeps a module's pixels and pitch in step after `key` was typed: a pitch or a size sets the
// pixels along it, typed pixels set the pitch. Unreadable entries change nothing, so the range
// checks name them.
void followModuleEdit(FormTexts& texts, QStringView key) {
    // Pixels typed along either side set the one shared pitch: 320 mm over 160 px gives 2. The
    // pixels along the other side are left as they are.
    if (key == u"pxW" || key == u"pxH") {
        const double size = positive(texts, key == u"pxW" ? u"mw" : u"mh");
        const double pixels = positive(texts, key);
        if (!std::isnan(size) && !std::isnan(pixels)) texts.pitch = fmt(size / pixels);
        return;
    }
    const double pitch = positive(texts, u"pitch");
    // Without a usable pitch no pixel count can be derived, so the texts stay as typed.
    if (std::isnan(pitch)) return;
    // Far beyond the pixels' range when the pitch is tiny; the range check refuses it.
    const auto pixelsAlong = [&](double millimetres) {
        // The cap of 1e9 keeps the quotient within what llround can return. An ordinary case is
        // 320 mm at a pitch of 2.5, which gives 128.
        return QString::number(std::llround(std::min(millimetres / pitch, 1e9)));
    };
    const double width = positive(texts, u"mw");
    const double height = positive(texts, u"mh");
    // A typed width updates the pixels across, a typed height those down, and a typed pitch both,
    // because it matches neither exclusion.
    if (key != u"mh" && !std::isnan(width)) texts.pxW = pixelsAlong(width);
    if (key != u"mw" && !std::isnan(height)) texts.pxH = pixelsAlong(height);
}

// The width of one column of modules as mounted; NaN when unreadable.
double columnWidth(const FormEntries& entries) {
    // Portrait modules are mounted turned, so their height lies across the screen.
    return positive(entries.texts, entries.portrait ? u"mh" : u"mw");
}

// The other one of the arc's angle and radius follows the one typed (`key`): R = w / (2 sin(a/2)),
// a = 2 asin(w / 2R). A radius too short for a column leaves the angle, so the check names it.
void followArcEdit(FormEntries& entries, QStringView key) {
    // Converts degrees to radians, as std::sin and std::asin work in radians.
    constexpr double kDegree = std::numbers::pi / 180;
    const double width = columnWidth(entries);
    FormTexts& texts = entries.texts;
    if (key == u"arcAngle") {
        const double angle = fieldReal(texts, key);
        // A 320 mm column at 5 degrees gives 320 / (2 sin 2.5°), a radius of about 3668 mm. Zero,
        // negative, unreadable or larger angles, or an unreadable width, set the radius to 0.
        if (angle > 0 && angle <= 45 && !std::isnan(width))
            texts.arcRadius = fmt(width / (2 * std::sin(angle * kDegree / 2)));
        else
            texts.arcRadius = QStringLiteral("0");
        return;
    }
    const double radius = fieldReal(texts, key);
    // Radius 0 stands for a flat screen, so the angle goes to 0 with it. A negative or unreadable
    // radius matches neither test and leaves the angle alone.
    if (radius == 0) texts.arcAngle = QStringLiteral("0");
    // The condition 2R >= w keeps the argument of asin at 1 or less. At the limit, 2R = w, the
    // angle is 180 degrees.
    if (radius > 0 && !std::isnan(width) && 2 * radius >= width)
        texts.arcAngle = fmt(2 * std::asin(width / (2 * radius)) / kDegree);
}

// A curved screen's figures, after every view's own rows.
QList<StatRow> arcStatRows(const ArcGeometry& arc) {
    const QString mm = QStringLiteral("mm");
    const QString degrees = QStringLiteral("°");
    return {{QStringLiteral("弧形"), arcBendText(arc.bend), {}, StatId::arcBend},
            {QStringLiteral("每列夹角"), fixedDecimals(arc.angleDeg, 2), degrees, StatId::arcAngle},
            {QStringLiteral("弧形半径"), fixedDecimals(arc.radius, 1), mm, StatId::arcRadius},
            {QStringLiteral("圆心角"), fixedDecimals(arc.centralAngleDeg, 2), degrees, StatId::centralAngle},
            {QStringLiteral("弦长"), fixedDecimals(arc.chord, 1), mm, StatId::arcChord},
            {QStringLiteral("拱高"), fixedDecimals(arc.depth, 1), mm, StatId::arcDepth},
            {QStringLiteral("展开宽度"), fmt(arc.unrolled), mm, StatId::unrolledWidth}};
}

// Records that the entries no longer match the drawing. The model and document are left in place,
// and the old error goes because it spoke of the previous entries.
void markDirty(DrawingState& state) {
    state.dirty = true;
    state.error.clear();
}

}  // namespace

// Finds the text through the member pointer in the field table. The result points into this
// object, so it must not outlive it; an unknown key gives null.
QString* FormTexts::find(QStringView key) {
    for (const FormField& field : formFields())
        if (key == field.key) return &(this->*field.text);
    return nullptr;
}

const QString* FormTexts::find(QStringView key) const {
    // Casting away const is harmless here, since the other overload just returns an address and
    // changes nothing; the result is const again.
    return const_cast<FormTexts*>(this)->find(key);
}

const QStringList& formKeys() {
    static const QStringList keys = [] {
        QStringList list;
        for (const FormField& field : formFields())
            list << field.key;
        return list;
    }();
    return keys;
}

// Takes the defaults from a freshly made DrawParams, so they are kept in one place. The visitor
// picks the fieldText overload that suits each member's type. The project, the view and the dirty
// flag are not touched.
void fillDefaults(DrawingState& state) {
    const DrawParams defaults;
    for (const FormField& field : formFields())
        state.texts.*field.text =
            std::visit([&](auto param) { return fieldText(defaults.*param); }, field.param);
    state.preset = defaults.preset;
    state.portrait = defaults.portrait;
    state.convex = defaults.convex;
}

FormEntries formEntries(const DrawingState& state) {
    return {state.texts, state.preset, state.portrait, state.convex, state.project};
}

FormEntries defaultFormEntries() {
    DrawingState fresh;
    fillDefaults(fresh);
    return formEntries(fresh);
}

// Replaces the entries as a whole and marks the state dirty, even when the new ones equal the old.
void setFormEntries(DrawingState& state, const FormEntries& entries) {
    state.texts = entries.texts;
    state.preset = entries.preset;
    state.portrait = entries.portrait;
    state.convex = entries.convex;
    state.project = entries.project;
    markDirty(state);
}

bool editEntry(FormEntries& entries, QStringView key, const QString& text) {
    QString* field = entries.texts.find(key);
    if (!field) return false;
    *field = text;
    // The new text must be stored before this point, because the follow-up steps read it back from
    // the entries.
    if (kModuleKeys.contains(key)) {
        entries.preset = kCustomPreset;
        followModuleEdit(entries.texts, key);
    }
    // Typing one of the pair rewrites the other; the helper assigns its text directly, so the
    // update does not trigger itself again.
    if (key == u"arcAngle" || key == u"arcRadius") followArcEdit(entries, key);
    return true;
}

// Works on a copy, so an unknown key leaves the state unchanged and not marked dirty.
bool editField(DrawingState& state, QStringView key, const QString& text) {
    FormEntries entries = formEntries(state);
    if (!editEntry(entries, key, text)) return false;
    setFormEntries(state, entries);
    return true;
}

void setPortrait(DrawingState& state, bool portrait) {
    state.portrait = portrait;
    markDirty(state);
}

// Fills just the members that describe the arc and asks DrawParams::bend, so the form judges flat
// or curved by the same rule as the model's parameters.
ArcBend entriesBend(const FormEntries& entries) {
    DrawParams params;
    params.convex = entries.convex;
    params.arcAngle = fieldReal(entries.texts, u"arcAngle");
    params.arcRadius = fieldReal(entries.texts, u"arcRadius");
    return params.bend();
}

// Flat clears angle and radius but keeps the convex flag. For a curved choice on an already curved
// screen only the direction changes, and the typed angle and radius stay.
void chooseBend(FormEntries& entries, ArcBend bend) {
    if (bend == ArcBend::Flat) {
        entries.texts.arcAngle = QStringLiteral("0");
        entries.texts.arcRadius = QStringLiteral("0");
        return;
    }
    // Set before entriesBend is asked, because that call reads the flag.
    entries.convex = bend == ArcBend::Convex;
    if (entriesBend(entries) != ArcBend::Flat) return;
    entries.texts.arcAngle = fmt(kFirstArcAngle);
    // The text of the first angle is already in place, and this derives the matching radius from
    // it.
    followArcEdit(entries, u"arcAngle");
}

void setConvex(DrawingState& state, bool convex) {
    state.convex = convex;
    markDirty(state);
}

bool choosePreset(FormEntries& entries, const QString& id) {
    const std::optional<Preset> preset = presetById(id);
    // An unknown id is refused before anything changes. The custom id has no preset data to copy,
    // so the module texts keep their present values as a starting point.
    if (!preset && id != kCustomPreset) return false;
    entries.preset = id;
    if (preset) {
        // Set by the program, so this does not count as typing a custom size.
        entries.texts.mw = plainNumber(preset->width);
        entries.texts.mh = plainNumber(preset->height);
        entries.texts.pxW = QString::number(preset->resX);
        entries.texts.pxH = QString::number(preset->resY);
        entries.texts.pitch = plainNumber(preset->pitch);
        entries.texts.moduleKg = plainNumber(preset->kg);
        entries.texts.moduleDepth = plainNumber(preset->depth);
    }
    return true;
}

bool selectPreset(DrawingState& state, const QString& id) {
    FormEntries entries = formEntries(state);
    if (!choosePreset(entries, id)) return false;
    setFormEntries(state, entries);
    if (id == kCustomPreset) state.advancedOpen = true;  // the module size fields come into view
    return true;
}

// Tries an integer before a real, so "5" comes back as qint64 and "5.5" as double. Surrounding
// spaces are ignored. The result is empty for an unknown key or a text that neither reader
// accepts.
std::optional<FormNumber> number(const FormTexts& texts, QStringView key) {
    const QString* text = texts.find(key);
    if (!text) return std::nullopt;
    const QString trimmed = text->trimmed();
    if (const std::optional<qint64> integer = readInteger(trimmed)) return FormNumber(*integer);
    if (const std::optional<double> real = readReal(trimmed)) return FormNumber(*real);
    return std::nullopt;
}

// Reads every field of the table into its member without checking ranges: unreadable texts arrive
// as the marker integer, NaN or an empty optional. It can still throw when an integer field holds
// a number that is not finite.
DrawParams readParams(const DrawingState& state) {
    DrawParams p;
    p.preset = state.preset;
    p.portrait = state.portrait;
    p.convex = state.convex;
    for (const FormField& field : formFields())
        std::visit([&](auto param) { readField(state.texts, field.key, p.*param); }, field.param);
    return p;
}

// Power and data views have renderers of their own and are picked out first, as renderDrawing
// would draw the module arrangement for them.
DrawDoc renderView(const DrawModel& model, ViewId view) {
    if (view == ViewId::power) return renderPower(model);
    if (view == ViewId::data) return renderDataPlan(model);
    return renderDrawing(model, view);
}

GeneratedView generateView(const DrawParams& params, ViewId view) {
    // Comes first, since the layer checks and the renderer all read the model.
    DrawModel model = computeModel(params);
    // Fail early on the inputs of the layer the view shows.
    if (view == ViewId::power) computePower(model);
    if (view == ViewId::data) computeDataPlan(model);
    // The document has to be rendered before the model is moved into the result on the next line.
    DrawDoc doc = renderView(model, view);
    return {std::move(model), std::move(doc)};
}

// Returns whether a new drawing was made. All work that may refuse the input goes into a local
// result first, so model and document are replaced together or not at all.
bool generate(DrawingState& state) {
    try {
        GeneratedView generated = generateView(readParams(state), state.view);
        state.model = std::move(generated.model);
        state.doc = std::move(generated.doc);
        state.dirty = false;
        state.error.clear();
        return true;
    } catch (...) {
        // A refused edit leaves the last drawing in view.
        state.dirty = true;
        // Turns the exception being handled into the message that the state keeps, and the false
        // result tells the caller to look there.
        state.error = failureText(std::current_exception());
        return false;
    }
}

// Builds the rows in display order: power figures first when that view is shown, then the
// structure, then the data rows, and the arc figures last when the screen is curved.
QList<StatRow> stats(const DrawModel& m, ViewId view) {
    const DrawParams& p = m.params;
    QList<StatRow> rows;
    if (view == ViewId::power) {
        try {
            // Computed before a row is appended, so a refusal leaves the list without a partial
            // power section.
            const PowerInfo power = computePower(m);
            rows << StatRow{QStringLiteral("电源数量"), QString::number(power.groups.size()),
                            QStringLiteral("台"), StatId::supplies}
                 << StatRow{QStringLiteral("横向区域"), QString::number(power.regions), QStringLiteral("个"),
                            StatId::regions}
                 << StatRow{QStringLiteral("每台实际容量上限"), QString::number(power.capacity),
                            QStringLiteral("块"), StatId::supplyCapacity}
                 << StatRow{QStringLiteral("每组横向最多"), QString::number(p.powerGroupColumns),
                            QStringLiteral("列"), StatId::groupColumns}
                 << StatRow{QStringLiteral("电源额定总功率"), plainNumber(power.totalSupplyWatts / 1000),
                            QStringLiteral("kW"), StatId::supplyWatts}
                 << StatRow{QStringLiteral("模组标称总功耗"), plainNumber(power.totalModuleWatts),
                            QStringLiteral("W"), StatId::moduleWatts}
                 << StatRow{QStringLiteral("输出电压"), plainNumber(p.voltage), QStringLiteral("V"),
                            StatId::voltage};
        } catch (const Failure&) {
            // Invalid power inputs: the diagram area shows the message; the structure rows stand.
        }
    }
    rows << StatRow{QStringLiteral("模组排列"),
                    QStringLiteral("%1 列 × %2 行").arg(p.cols).arg(p.rows),
                    {},
                    StatId::layout}
         << StatRow{QStringLiteral("显示区域"), fmt(m.width) + u'×' + fmt(m.height), QStringLiteral("mm"),
                    StatId::displayArea}
         << StatRow{QStringLiteral("包框外尺寸"), fmt(m.outerW) + u'×' + fmt(m.outerH), QStringLiteral("mm"),
                    StatId::outerSize}
         << StatRow{QStringLiteral("竖管 / 横管"), QStringLiteral("%1 / %2").arg(m.vtubes).arg(p.htubes),
                    QStringLiteral("根"), StatId::tubeCounts}
         << StatRow{QStringLiteral("结构形式"),
                    m.embedded ? QStringLiteral("内嵌式") : QStringLiteral("外框式"),
                    {},
                    StatId::structure}
         << StatRow{QStringLiteral("管材规格"), fmt(p.tubeW) + u'×' + fmt(p.tubeH), QStringLiteral("mm"),
                    StatId::tubeSize}
         << StatRow{QStringLiteral("每跨宽度"), fmt(m.span), QStringLiteral("mm"), StatId::span}
         << StatRow{QStringLiteral("整屏分辨率"), m.resolution, QStringLiteral("px"), StatId::resolution}
         << StatRow{QStringLiteral("结构管重量"), fixedDecimals(m.tubeWeight, 1), QStringLiteral("kg"),
                    StatId::tubeWeight}
         << StatRow{QStringLiteral("包边框重量"), fixedDecimals(m.frameWeight, 1), QStringLiteral("kg"),
                    StatId::frameWeight}
         << StatRow{QStringLiteral("结构管总长"), fixedDecimals(m.tubeLength, 2), QStringLiteral("m"),
                    StatId::tubeLength}
         << StatRow{QStringLiteral("包边框总长"), fixedDecimals(m.frameLength, 2), QStringLiteral("m"),
                    StatId::frameLength}
         << StatRow{QStringLiteral("屏体重量"), fixedDecimals(m.screenWeight, 1), QStringLiteral("kg"),
                    StatId::screenWeight}
         << StatRow{QStringLiteral("总重量"), fixedDecimals(m.grossWeight, 1), QStringLiteral("kg"),
                    StatId::grossWeight}
         << StatRow{QStringLiteral("单位面积重量"), fixedDecimals(m.areaWeight, 1), QStringLiteral("kg/m²"),
                    StatId::areaWeight};
    // No try block is needed for a refused plan: dataStatRows handles that Failure itself and
    // omits the rows concerned.
    if (view == ViewId::data) rows << dataStatRows(m);
    if (m.arc.curved()) rows << arcStatRows(m.arc);
    return rows;
}

// The same weight at two scales: one decimal of a kilogram, and three decimals of a tonne, which
// is one kilogram.
SteelTotals steelTotals(const DrawModel& model) {
    return {fixedDecimals(model.totalWeight, 1) + QStringLiteral(" kg"),
            fixedDecimals(model.totalWeight / 1000, 3) + QStringLiteral(" t")};
}

// Builds names such as LED-横装-10x6-3200x960mm. A label goes in after the prefix with its own
// hyphen, so an empty one leaves no double hyphen. The plain letter x is used here instead of the
// × of the on-screen texts. The label is joined by + and not passed through arg, so a percent sign
// in it is not taken for a placeholder.
QString exportBaseName(const DrawModel& model, const QString& label) {
    const DrawParams& p = model.params;
    return QStringLiteral("LED-") + (label.isEmpty() ? QString() : label + u'-') +
           (p.portrait ? QStringLiteral("竖装") : QStringLiteral("横装")) +
           QStringLiteral("-%1x%2-").arg(p.cols).arg(p.rows) + fmt(model.width) + u'x' + fmt(model.height) +
           QStringLiteral("mm");
}

}  // namespace pavexa
