/*
 * Keeps the form's parameters in one table, whose rows tie a key and its labels to a model member,
 * a default, the accepted values and a refusal text. Filling in defaults walks the rows and writes
 * through their member pointers; checking walks the same rows, reads the members back as reals and
 * compares them with the row's choices or range. Overloads picked by std::visit convert between
 * double and the three member kinds: whole number, real and optional whole number. The table is
 * built once, on first use, and its order decides which refusal is reported first.
 */
#include "app/drawing/model/form_field.h"

#include <cmath>
#include <limits>

#include "app/drawing/model/form.h"

namespace pavexa {

namespace {

// Upper end for the wattages and the voltage, which have a lower limit only. No finite value
// exceeds it, so the upper comparison in refusal never fires for them.
constexpr double kNoLimit = std::numeric_limits<double>::infinity();
// Default of an optional member that starts out unset. Only the optional overload of setMember
// understands it, so it must not be the default of a plain whole-number row.
const double kBlank = std::numeric_limits<double>::quiet_NaN();

// Refusals several fields share.
const QString kCountMessage = QStringLiteral("行数、列数和横管数应为 1–200 的整数。");
// The text spells out the limits of kSteelSize, so the two have to change together. Module, tube
// and frame sizes and both wall thicknesses share it.
const QString kSizeMessage = QStringLiteral("尺寸与壁厚须大于 0，且不超过 10000mm。");
// Also the lower refusal of loadPercent: a load of 0 gets this text, while one above 100 gets
// kLoadMessage.
const QString kPowerValuesMessage = QStringLiteral("电源配置参数须大于 0。");
// Serves two rows: loadPercent uses it only above its range (say 120), modulesPerSupply on both
// sides of its range (0 or 33). That is why it names both limits.
const QString kLoadMessage = QStringLiteral("负载比例不超过 100%，每台电源最多带载数为 1–32 的整数。");
// For pxW and pxH; the limits in the text repeat the ranges of those two rows.
const QString kModulePixelsMessage = QStringLiteral("模组像素应为 1–4096 的整数。");
// For cardPxW and cardPxH, whose ranges of 16 to 4096 are written out in the rows and must match
// this text.
const QString kCardAreaMessage = QStringLiteral("接收卡带载宽高应为 16–4096 的整数。");

// A size of the steel: above zero, at most 10000 mm, no placeholder.
constexpr FieldRange kSteelSize{0, 10000, true, false};

// Row order matters: it is the order of the form's keys and the order in which refusals are found.
// A row's param and text must point at the members for its own key, since nothing here compares
// them with the key. Limits appear both in the range and in the message, so change them together.
// Defaults that depend on each other have to agree as well: 320 / 1.86 is 172.04 and 160 / 1.86 is
// 86.02, which round to the default 172 by 86 pixels.
QList<FormField> makeFields() {
    using S = FormSection;
    using C = FieldCheck;
    // clang-format off
    return {
        {.key = "cols", .label = "宽（列数）", .param = &DrawParams::cols, .text = &FormTexts::cols,
         .defaultValue = 22, .check = C::counts, .range = FieldRange{1, 200},
         .message = kCountMessage, .section = S::main},
        {.key = "rows", .label = "高（行数）", .param = &DrawParams::rows, .text = &FormTexts::rows,
         .defaultValue = 24, .check = C::counts, .range = FieldRange{1, 200},
         .message = kCountMessage, .section = S::main, .startsLine = false},
        {.key = "gap", .label = "包边尺寸", .unit = "mm", .hint = "小于 50mm 时采用内嵌式，不绘制外框钢结构",
         .param = &DrawParams::gap, .text = &FormTexts::gap, .defaultValue = 50, .check = C::wrap,
         .range = FieldRange{0, 2000}, .message = "包边尺寸应为 0–2000mm。", .section = S::main},

        {.key = "moduleWatts", .label = "模组功耗 / W", .param = &DrawParams::moduleWatts,
         .text = &FormTexts::moduleWatts, .defaultValue = 15, .check = C::power,
         .range = FieldRange{0, kNoLimit, true, false}, .message = kPowerValuesMessage, .section = S::power},
        {.key = "supplyWatts", .label = "电源额定功率 / W", .param = &DrawParams::supplyWatts,
         .text = &FormTexts::supplyWatts, .defaultValue = 200, .check = C::power,
         .range = FieldRange{0, kNoLimit, true, false}, .message = kPowerValuesMessage, .section = S::power,
         .startsLine = false},
        {.key = "voltage", .label = "输出电压 / V", .param = &DrawParams::voltage, .text = &FormTexts::voltage,
         .defaultValue = 5, .check = C::power, .range = FieldRange{0, kNoLimit, true, false},
         .message = kPowerValuesMessage, .section = S::power},
        {.key = "loadPercent", .label = "负载上限 / %", .param = &DrawParams::loadPercent,
         .text = &FormTexts::loadPercent, .defaultValue = 80, .check = C::power,
         .range = FieldRange{0, 100, true, false}, .message = kPowerValuesMessage, .aboveMessage = kLoadMessage,
         .section = S::power, .startsLine = false},
        {.key = "modulesPerSupply", .label = "每台指定带载块数", .param = &DrawParams::modulesPerSupply,
         .text = &FormTexts::modulesPerSupply, .defaultValue = 6, .check = C::power,
         .range = FieldRange{1, 32, false, false}, .message = kLoadMessage, .section = S::power},
        {.key = "powerGroupColumns", .label = "每组横向最多列数", .param = &DrawParams::powerGroupColumns,
         .text = &FormTexts::powerGroupColumns, .defaultValue = 3, .check = C::power,
         .range = FieldRange{1, 3, false, false}, .message = "每组横向最多列数应为1–3的整数。",
         .section = S::power, .startsLine = false,
         .noteAfter = "在最多3列宽的区域内按相邻模组分组，功率不足时减少数量，区域尾组独立配置。电源符号固定大小，"
                      "线路按实际模组位置计算；设为1列可使用竖向分组。"},

        {.key = "mw", .label = "模组宽度", .unit = "mm", .param = &DrawParams::mw, .text = &FormTexts::mw,
         .defaultValue = 320, .check = C::sizes, .range = kSteelSize, .message = kSizeMessage,
         .section = S::advanced},
        {.key = "mh", .label = "模组高度", .unit = "mm", .param = &DrawParams::mh, .text = &FormTexts::mh,
         .defaultValue = 160, .check = C::sizes, .range = kSteelSize, .message = kSizeMessage,
         .section = S::advanced, .startsLine = false, .noteAfter = "填写横装尺寸，竖装时自动交换宽高"},
        // A module's LEDs: its pixels, or its pitch, from which the form works out the pixels.
        {.key = "pxW", .label = "横向像素", .unit = "px", .param = &DrawParams::pxW, .text = &FormTexts::pxW,
         .defaultValue = 172, .check = C::sizes, .range = FieldRange{1, 4096, false, false},
         .message = kModulePixelsMessage, .section = S::advanced},
        {.key = "pxH", .label = "纵向像素", .unit = "px", .param = &DrawParams::pxH, .text = &FormTexts::pxH,
         .defaultValue = 86, .check = C::sizes, .range = FieldRange{1, 4096, false, false},
         .message = kModulePixelsMessage, .section = S::advanced, .startsLine = false},
        {.key = "pitch", .label = "点间距", .unit = "mm", .param = &DrawParams::pitch, .text = &FormTexts::pitch,
         .defaultValue = 1.86, .check = C::sizes, .range = FieldRange{0, 100, true, false},
         .message = "点间距须大于 0，且不超过 100mm。", .section = S::advanced, .startsLine = false,
         .noteAfter = "选择预设时自动填写；填写点间距按模组尺寸算出像素，填写像素则算出点间距"},
        {.key = "moduleKg", .label = "单块重量", .unit = "kg", .hint = "每块模组或箱体，选择预设时自动填写",
         .param = &DrawParams::moduleKg, .text = &FormTexts::moduleKg, .defaultValue = 0.45, .check = C::sizes,
         .range = FieldRange{0, 200, false, false}, .message = "单块重量应为 0–200kg。", .section = S::advanced},
        {.key = "tubeW", .label = "管宽", .unit = "mm", .param = &DrawParams::tubeW, .text = &FormTexts::tubeW,
         .defaultValue = 40, .check = C::sizes, .range = kSteelSize, .message = kSizeMessage,
         .section = S::advanced, .heading = "内框管"},
        {.key = "tubeH", .label = "管高", .unit = "mm", .param = &DrawParams::tubeH, .text = &FormTexts::tubeH,
         .defaultValue = 20, .check = C::sizes, .range = kSteelSize, .message = kSizeMessage,
         .section = S::advanced, .startsLine = false},
        {.key = "wt", .label = "壁厚", .unit = "mm", .param = &DrawParams::wt, .text = &FormTexts::wt,
         .defaultValue = 1, .check = C::sizes, .range = kSteelSize, .message = kSizeMessage,
         .section = S::advanced, .startsLine = false},
        {.key = "htubes", .label = "横管数", .param = &DrawParams::htubes, .text = &FormTexts::htubes,
         .defaultValue = 2, .check = C::counts, .range = FieldRange{1, 200, false, false},
         .message = kCountMessage, .section = S::advanced},
        {.key = "vtubes", .label = "竖管数", .hint = "留空自动：列数 + 1", .param = &DrawParams::vtubes,
         .text = &FormTexts::vtubes, .defaultValue = kBlank, .check = C::counts,
         .range = FieldRange{1, 200, false, false}, .message = "竖管数应为 1–200 的整数，或留空自动计算。",
         .section = S::advanced, .startsLine = false},
        {.key = "frameW", .label = "管宽", .unit = "mm", .param = &DrawParams::frameW, .text = &FormTexts::frameW,
         .defaultValue = 50, .check = C::sizes, .range = kSteelSize, .message = kSizeMessage,
         .section = S::advanced, .heading = "外框管"},
        {.key = "frameH", .label = "管高", .unit = "mm", .param = &DrawParams::frameH, .text = &FormTexts::frameH,
         .defaultValue = 100, .check = C::sizes, .range = kSteelSize, .message = kSizeMessage,
         .section = S::advanced, .startsLine = false},
        {.key = "wtFrame", .label = "壁厚", .unit = "mm", .param = &DrawParams::wtFrame,
         .text = &FormTexts::wtFrame, .defaultValue = 1, .check = C::sizes, .range = kSteelSize,
         .message = kSizeMessage, .section = S::advanced, .startsLine = false,
         .noteAfter = "理论米重 = 2 × 壁厚 ×（宽 + 高 − 2 × 壁厚）× 0.00785 kg/m"},

        // The bend itself (none, inward, outward) is no field: the form's choice and --convex.
        {.key = "arcAngle", .label = "每列夹角", .unit = "°", .param = &DrawParams::arcAngle,
         .text = &FormTexts::arcAngle, .defaultValue = 0, .check = C::sizes, .range = FieldRange{0, 45},
         .message = "每列夹角应为 0–45°。", .section = S::arc},
        {.key = "arcRadius", .label = "弧形半径", .unit = "mm", .param = &DrawParams::arcRadius,
         .text = &FormTexts::arcRadius, .defaultValue = 0, .check = C::sizes,
         .range = FieldRange{0, 1000000, false, false}, .message = "弧形半径应为 0–1000000mm。",
         .section = S::arc, .startsLine = false,
         .noteAfter = "填写夹角或半径，另一项随之算出；两项不一致时以半径为准；均为 0 即平面屏"},
        {.key = "arcTubes", .label = "横管做法", .hint = "0 折线分段，1 弯弧", .param = &DrawParams::arcTubes,
         .text = &FormTexts::arcTubes, .defaultValue = 0, .check = C::sizes, .choices = {0, 1},
         .message = "横管做法应为 0（折线分段）或 1（弯弧）。", .section = S::arc},
        {.key = "moduleDepth", .label = "模组厚度", .unit = "mm", .param = &DrawParams::moduleDepth,
         .text = &FormTexts::moduleDepth, .defaultValue = 30, .check = C::sizes,
         .range = FieldRange{0, 1000, true, false}, .message = "模组厚度须大于 0，且不超过 1000mm。",
         .section = S::arc, .startsLine = false,
         .noteAfter = "横管贴模组背面，沿半径为模组面半径加（内弧）或减（外弧）模组厚度的弧线布置"},

        {.key = "cardPxW", .label = "接收卡带载宽", .unit = "px", .param = &DrawParams::cardPxW,
         .text = &FormTexts::cardPxW, .defaultValue = 640, .check = C::data, .range = FieldRange{16, 4096},
         .message = kCardAreaMessage, .section = S::data},
        {.key = "cardPxH", .label = "接收卡带载高", .unit = "px", .param = &DrawParams::cardPxH,
         .text = &FormTexts::cardPxH, .defaultValue = 480, .check = C::data, .range = FieldRange{16, 4096},
         .message = kCardAreaMessage, .section = S::data, .startsLine = false},
        {.key = "portMbps", .label = "网口带宽", .unit = "Mbps", .hint = "千兆网口可用约 936Mbps",
         .param = &DrawParams::portMbps, .text = &FormTexts::portMbps, .defaultValue = 936, .check = C::data,
         .range = FieldRange{0, 10000, true, false}, .message = "网口带宽须大于 0，且不超过 10000Mbps。",
         .section = S::data},
        {.key = "frameRate", .label = "帧率", .unit = "Hz", .param = &DrawParams::frameRate,
         .text = &FormTexts::frameRate, .defaultValue = 60, .check = C::data, .range = FieldRange{24, 240},
         .message = "帧率应为 24–240Hz。", .section = S::data, .startsLine = false},
        {.key = "bitDepth", .label = "灰度位深", .unit = "bit", .hint = "8、10 或 12",
         .param = &DrawParams::bitDepth, .text = &FormTexts::bitDepth, .defaultValue = 8, .check = C::data,
         .choices = {8, 10, 12}, .message = "灰度位深应为 8、10 或 12 位。", .section = S::data},
        {.key = "portsPerSender", .label = "每台发送卡网口数", .param = &DrawParams::portsPerSender,
         .text = &FormTexts::portsPerSender, .defaultValue = 4, .check = C::data, .range = FieldRange{1, 64},
         .message = "每台发送卡网口数应为 1–64 的整数。", .section = S::data, .startsLine = false,
         .noteAfter = "接收卡带载整块模组，按卡列蛇形级联；单网口容量 = 带宽 / 帧率 /（3 × 位深）。"},
        {.key = "mainsVoltage", .label = "市电电压", .unit = "V", .param = &DrawParams::mainsVoltage,
         .text = &FormTexts::mainsVoltage, .defaultValue = 220, .check = C::data, .range = FieldRange{100, 480},
         .message = "市电电压应为 100–480V。", .section = S::data, .heading = "市电"},
        {.key = "breakerAmps", .label = "空开额定电流", .unit = "A", .param = &DrawParams::breakerAmps,
         .text = &FormTexts::breakerAmps, .defaultValue = 16, .check = C::data,
         .range = FieldRange{0, 250, true, false}, .message = "空开额定电流须大于 0，且不超过 250A。",
         .section = S::data, .startsLine = false},
        {.key = "derate", .label = "回路负载上限", .unit = "%", .param = &DrawParams::derate,
         .text = &FormTexts::derate, .defaultValue = 80, .check = C::data,
         .range = FieldRange{0, 100, true, false}, .message = "回路负载上限须大于 0，且不超过 100%。",
         .section = S::data},
        {.key = "phases", .label = "相数", .hint = "1 或 3", .param = &DrawParams::phases,
         .text = &FormTexts::phases, .defaultValue = 3, .check = C::data, .choices = {1, 3},
         .message = "市电相数应为 1 或 3。", .section = S::data, .startsLine = false},
        {.key = "psuEfficiency", .label = "电源效率", .unit = "%", .param = &DrawParams::psuEfficiency,
         .text = &FormTexts::psuEfficiency, .defaultValue = 88, .check = C::data, .range = FieldRange{50, 100},
         .message = "电源效率应为 50–100%。", .section = S::data},
        {.key = "powerFactor", .label = "功率因数", .param = &DrawParams::powerFactor,
         .text = &FormTexts::powerFactor, .defaultValue = 0.95, .check = C::data, .range = FieldRange{0.5, 1},
         .message = "功率因数应为 0.5–1。", .section = S::data, .startsLine = false},
        {.key = "averagePercent", .label = "平均功耗", .unit = "%", .hint = "占最大功耗的比例",
         .param = &DrawParams::averagePercent, .text = &FormTexts::averagePercent, .defaultValue = 35,
         .check = C::data, .range = FieldRange{0, 100}, .message = "平均功耗比例应为 0–100%。",
         .section = S::data},
        {.key = "hoursPerDay", .label = "每日使用", .unit = "小时", .param = &DrawParams::hoursPerDay,
         .text = &FormTexts::hoursPerDay, .defaultValue = 12, .check = C::data, .range = FieldRange{0, 24},
         .message = "每日使用时长应为 0–24 小时。", .section = S::data, .startsLine = false,
         .noteAfter = "电源按分组顺序接入回路，三相时各回路依次接 L1、L2、L3；回路按视在功率 = 模组功率 / 电源效率 / "
                      "功率因数计算；平均功耗与发热量按模组功率 / 电源效率，1W = 3.412 BTU/h。"},

        {.key = "spareRate", .label = "备品率", .unit = "%", .hint = "按数量向上取整到整件",
         .param = &DrawParams::spareRate, .text = &FormTexts::spareRate, .defaultValue = 3,
         .check = C::documents, .range = FieldRange{0, 100}, .message = "备品率应为 0–100%。",
         .section = S::materials},
        // Shorter bars than this are offcuts, not stock; the kerf's limit keeps every bar longer
        // than the saw's cut.
        {.key = "stockLength", .label = "原料管长", .unit = "mm", .param = &DrawParams::stockLength,
         .text = &FormTexts::stockLength, .defaultValue = 6000, .check = C::documents,
         .range = FieldRange{500, 20000}, .message = "原料管长应为 500–20000mm。", .section = S::materials},
        {.key = "kerf", .label = "锯口", .unit = "mm", .param = &DrawParams::kerf, .text = &FormTexts::kerf,
         .defaultValue = 3, .check = C::documents, .range = FieldRange{0, 20}, .message = "锯口应为 0–20mm。",
         .section = S::materials, .startsLine = false,
         .noteAfter = "模组、接收卡、发送卡和电源按备品率加备品；钢管按首次适应递减排入原料管，每刀计一个锯口，"
                      "超长件分段拼接。"},
    };
    // clang-format on
}

// A value's refusal by `field`, or an empty text when accepted.
QString refusal(const FormField& field, double value) {
    // Choices take precedence: a row that has them is decided here and its range, if any, is not
    // consulted. With the choices 8, 10 and 12, a value of 9 is refused although it lies between
    // accepted ones. NaN equals no choice, so it is refused too.
    if (!field.choices.isEmpty()) {
        for (qint64 choice : field.choices)
            if (value == double(choice)) return {};
        return field.message;
    }
    // A row with neither choices nor a range accepts every value, NaN included.
    if (!field.range) return {};
    const FieldRange& range = *field.range;
    // Must come before the comparisons: where the upper limit is kNoLimit, an infinite value is
    // not greater than it and would otherwise be accepted. This also turns away NaN, which real
    // fields hold when their text could not be read.
    if (!std::isfinite(value)) return field.message;
    // With aboveLow the lower limit itself is refused, without it the limit is accepted: 0 is
    // refused as a voltage but is fine as a gap.
    if (range.aboveLow ? !(value > range.low) : !(value >= range.low)) return field.message;
    // The upper limit itself is accepted. Only a value beyond it can get the separate text, and
    // rows without one fall back to their ordinary message.
    if (value > range.high) return field.aboveMessage.isEmpty() ? field.message : field.aboveMessage;
    return {};
}

// The value a member holds, as a real; none for a blank optional integer, which is never refused.
std::optional<double> memberValue(const DrawParams& p, qint64 DrawParams::*member) {
    // Whole numbers go through double so that one refusal routine serves all kinds. The conversion
    // is exact up to 2^53, far above the finite limits in the table. The -999999 that stands for
    // an unreadable whole number falls below every range and matches no choice, so it is refused.
    return double(p.*member);
}
std::optional<double> memberValue(const DrawParams& p, double DrawParams::*member) {
    return p.*member;
}
std::optional<double> memberValue(const DrawParams& p, std::optional<qint64> DrawParams::*member) {
    if (!(p.*member)) return std::nullopt;
    return double(*(p.*member));
}

void setMember(DrawParams& p, qint64 DrawParams::*member, double value) {
    // The cast drops any fraction instead of rounding, and converting NaN to an integer is
    // undefined. Defaults of whole-number rows must therefore be whole, finite numbers.
    p.*member = qint64(value);
}
void setMember(DrawParams& p, double DrawParams::*member, double value) {
    p.*member = value;
}
void setMember(DrawParams& p, std::optional<qint64> DrawParams::*member, double value) {
    // NaN has to be caught before the cast and becomes an empty optional. This is how the default
    // of vtubes ends up as automatic rather than as some number.
    p.*member = std::isnan(value) ? std::nullopt : std::optional<qint64>(qint64(value));
}

}  // namespace

// The list is a function-local static, built by the first caller and constant from then on.
// References to it and pointers to its rows stay valid until the program shuts down.
const QList<FormField>& formFields() {
    static const QList<FormField> fields = makeFields();
    return fields;
}

// A linear, case-sensitive search that returns a pointer into the shared table, so the caller must
// not delete it. Null means that no row has this key.
const FormField* formFieldByKey(QStringView key) {
    for (const FormField& field : formFields())
        if (field.key == key) return &field;
    return nullptr;
}

// Visiting the row's member pointer selects the setMember overload for its type, so one loop fills
// all three kinds: pitch becomes 1.86 and vtubes becomes empty. Members without a row, such as the
// direction of the bend, keep whatever value they had.
void applyFieldDefaults(DrawParams& params) {
    for (const FormField& field : formFields())
        std::visit([&](auto member) { setMember(params, member, field.defaultValue); }, field.param);
}

// Reports one refusal at a time, the first in table order, and an empty text when the whole group
// passes. If both mw and pxW are 0, the sizes group answers with the message of mw, because its
// row comes earlier. Other groups are not looked at, so a caller that needs several of them
// checked has to call once for each.
QString firstFieldRefusal(const DrawParams& params, FieldCheck check) {
    for (const FormField& field : formFields()) {
        // The group is independent of the section in which a field is shown: htubes sits in the
        // advanced section but is checked with the counts, and the arc fields are checked with the
        // sizes.
        if (field.check != check) continue;
        const std::optional<double> value =
            std::visit([&](auto member) { return memberValue(params, member); }, field.param);
        // An unset optional has no value to compare, and reading it below would be undefined.
        // Skipping it lets a blank vtubes pass, while a vtubes of 0 is still refused.
        if (!value) continue;
        if (QString message = refusal(field, *value); !message.isEmpty()) return message;
    }
    // Also the result for a group that no row belongs to.
    return {};
}

}  // namespace pavexa
