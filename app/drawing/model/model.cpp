/*
 * Checks the drawing inputs and computes the steel structure from them. A new DrawParams takes its
 * defaults from the form's field table; validate returns the first refusal, and computeModel
 * throws it before computing anything. The model then builds up in order: mounted sizes, arc, tube
 * and rail pieces, lengths, weights, pixels. Each step reads what earlier ones stored, so the
 * order matters. Both functions share the mounted-size helpers and the wrap limit, which keeps the
 * checks in line with the computed result.
 */
#include "app/drawing/model/model.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

#include "app/core/number_text.h"
#include "app/drawing/model/data_inputs.h"
#include "app/drawing/model/form_field.h"

namespace pavexa {

namespace {

const QString kWallMessage = QStringLiteral("壁厚必须小于对应管材短边的一半。");
const QString kTubeWidthMessage = QStringLiteral("内框管宽不能超过屏体宽或高。");
const QString kDensityMessage = QStringLiteral("管材排列过密，请减少管数或管宽。");
const QString kFrameMessage = QStringLiteral("外框管宽超过包框可用尺寸。");

// Below this wrap the screen is embedded and carries no outer frame.
constexpr double kFrameMinimumGap = 50;

// Steel: 7850 kg/m3, so a tube of 1 mm2 section weighs 0.00785 kg per metre.
constexpr double kSteelKgPerMetrePerMm2 = 0.00785;

double moduleWidthAsMounted(const DrawParams& p) {
    return p.portrait ? p.mh : p.mw;
}

double moduleHeightAsMounted(const DrawParams& p) {
    return p.portrait ? p.mw : p.mh;
}

// Weight per metre of a rectangular tube a x b with wall t, times its length in metres.
double tubeWeight(double a, double b, double t, double metres) {
    // The section is a*b less the hollow (a-2t)*(b-2t), which reduces to 2t(a+b-2t). A 40 x 40
    // tube with a 2 mm wall has 304 mm2, about 2.39 kg per metre. It holds only while the wall is
    // under half the short side, which validate ensures.
    return 2 * t * (a + b - 2 * t) * kSteelKgPerMetrePerMm2 * metres;
}

}  // namespace

DrawParams::DrawParams() {
    // The plain numeric members have no initializer and hold no defined value until this call, so
    // a new one needs a row in formFields().
    applyFieldDefaults(*this);
}

ArcBend DrawParams::bend() const {
    // Written as negated comparisons so that NaN, an unreadable input, counts as not bent.
    if (!(arcAngle > 0) && !(arcRadius > 0)) return ArcBend::Flat;
    return convex ? ArcBend::Convex : ArcBend::Concave;
}

const std::array<Preset, kPresetCount>& presets() {
    // A row's position is its preset id, which the form entries carry into JSON. Inserting or
    // reordering rows would make stored ids point at other modules; new rows go at the end, with
    // kPresetCount raised.
    static const std::array<Preset, kPresetCount> table = {{
        {QStringLiteral("P1.25 — 320×160mm"), 1.25, 320, 160, 256, 128, 0.45, 30},
        {QStringLiteral("P1.5 — 320×160mm"), 1.5, 320, 160, 208, 104, 0.45, 30},
        {QStringLiteral("P1.86 — 320×160mm"), 1.86, 320, 160, 172, 86, 0.45, 30},
        {QStringLiteral("P2.0 — 320×160mm"), 2.0, 320, 160, 160, 80, 0.45, 30},
        {QStringLiteral("P2.0 — 256×128mm"), 2.0, 256, 128, 128, 64, 0.3, 30},
        {QStringLiteral("P2.5 — 320×160mm"), 2.5, 320, 160, 128, 64, 0.45, 30},
        {QStringLiteral("P3.0 — 192×192mm"), 3.0, 192, 192, 64, 64, 0.3, 30},
        {QStringLiteral("P4.0 — 256×128mm"), 4.0, 256, 128, 64, 32, 0.3, 30},
        {QStringLiteral("P4.0 — 256×256mm"), 4.0, 256, 256, 64, 64, 0.6, 30},
        {QStringLiteral("P0.9 — 600×337.5mm（箱体）"), 0.9, 600, 337.5, 640, 360, 5, 45},
        {QStringLiteral("P1.25 — 600×337.5mm（箱体）"), 1.25, 600, 337.5, 480, 270, 5, 45},
        {QStringLiteral("P1.56 — 600×337.5mm（箱体）"), 1.56, 600, 337.5, 384, 216, 5, 45},
        {QStringLiteral("P1.8 — 600×337.5mm（箱体）"), 1.8, 600, 337.5, 320, 180, 5, 45},
        {QStringLiteral("P4.75 单双色 — 304×152mm"), 4.75, 304, 152, 64, 32, 0.3, 30},
        {QStringLiteral("租赁屏模组 — 250×250mm"), 3.91, 250, 250, 64, 64, 0.6, 30},
        {QStringLiteral("压铸铝箱体 — 640×480mm"), 2.5, 640, 480, 256, 192, 8, 80},
    }};
    return table;
}

std::optional<Preset> presetById(const QString& id) {
    bool ok = false;
    const int index = id.toInt(&ok, 10);
    // Comparing with the number written back refuses other spellings that toInt accepts, such as
    // "02" or "+2", so each row has one id.
    if (!ok || index < 0 || index >= kPresetCount || id != QString::number(index)) return std::nullopt;
    return presets()[index];
}

QString validate(const DrawParams& p) {
    // Single fields are checked before the rules that combine them, so the message names the field
    // at fault first.
    for (FieldCheck check : {FieldCheck::counts, FieldCheck::sizes, FieldCheck::wrap})
        if (QString refused = firstFieldRefusal(p, check); !refused.isEmpty()) return refused;
    // The negated form also refuses NaN, for which every comparison is false. A 40 x 20 tube needs
    // a wall below 10 mm.
    if (!(2 * p.wt < std::min(p.tubeW, p.tubeH)) || !(2 * p.wtFrame < std::min(p.frameW, p.frameH)))
        return kWallMessage;

    const double width = p.cols * moduleWidthAsMounted(p);
    const double height = p.rows * moduleHeightAsMounted(p);
    if (p.tubeW > std::min(width, height)) return kTubeWidthMessage;
    const qint64 verticalTubes = p.vtubes.value_or(p.cols + 1);
    // Only the tube width counts, in both directions.
    if (verticalTubes * p.tubeW > width || p.htubes * p.tubeW > height) return kDensityMessage;
    // Checked only when there is an outer frame. Its two opposite tubes must fit across the
    // shorter outer side; an exact fit passes.
    if (p.gap >= kFrameMinimumGap && 2 * p.frameW > std::min(width + 2 * p.gap, height + 2 * p.gap))
        return kFrameMessage;
    return validateDataInputs(p);
}

DrawModel computeModel(const DrawParams& params) {
    if (const QString message = validate(params); !message.isEmpty()) throw Failure::badInput(message);
    DrawModel m;
    m.params = params.copy();
    // From here on p refers to the model's own copy, so the figures and the stored inputs cannot
    // drift apart.
    const DrawParams& p = m.params;
    m.moduleW = moduleWidthAsMounted(p);
    m.moduleH = moduleHeightAsMounted(p);
    m.vtubes = p.vtubes.value_or(p.cols + 1);
    m.embedded = p.gap < kFrameMinimumGap;
    m.width = p.cols * m.moduleW;
    m.height = p.rows * m.moduleH;
    m.outerW = m.width + 2 * p.gap;
    m.outerH = m.height + 2 * p.gap;
    // A radius above zero is handed over and wins; otherwise nullopt leaves the angle to set the
    // bend.
    m.arc = arcGeometry({p.bend(), m.moduleW, int(p.cols), p.arcAngle,
                         p.arcRadius > 0 ? std::optional<double>(p.arcRadius) : std::nullopt});
    // Needs the finished arc, whose radius may stem from the angle, and must precede runPieces,
    // which lays the steel on the line this far behind the faces.
    if (m.arc.curved() && m.arc.radiusBehind(p.moduleDepth) <= 0)
        throw Failure::badInput(QStringLiteral("外弧的弧形半径（%1 mm）须大于模组厚度（%2 mm）")
                                    .arg(fmt(m.arc.radius), fmt(p.moduleDepth)),
                                QStringLiteral("arcRadius"));
    if (m.arc.curved()) {
        // The horizontal tubes run where the modules' backs meet them; the frame's rails follow
        // the same line on over the wrap, and both bend at the vertical tubes between the outer
        // ones.
        const bool rolled = p.arcTubes == 1;
        const QList<double> stations = horizontalTubeStations(m.width, m.vtubes, p.tubeW);
        m.rowPieces = runPieces(m.arc, 0, m.width, stations, p.moduleDepth, rolled);
        // The rails reach one wrap past the display on either side, hence the start at -gap.
        if (!m.embedded)
            m.railPieces = runPieces(m.arc, -p.gap, m.width + p.gap, stations.mid(1, stations.size() - 2),
                                     p.moduleDepth, rolled);
        m.tubeLength = (double(m.vtubes) * m.height + double(p.htubes) * runLength(m.rowPieces)) / 1000;
        // Top and bottom rails follow the bend, while the two sides are straight and outerH long.
        m.frameLength = m.embedded ? 0 : (runLength(m.railPieces) + m.outerH) * 2 / 1000;
    } else {
        m.rowPieces = {{m.width, 1}};
        if (!m.embedded) m.railPieces = {{m.outerW, 1}};
        // Every vertical tube runs the full display height and every horizontal one its width.
        m.tubeLength = (m.vtubes * m.height + p.htubes * m.width) / 1000;
        // An outer size of 7140 x 3940 mm gives 22.16 m. Embedded screens get 0, and so no frame
        // weight below.
        m.frameLength = m.embedded ? 0 : (m.outerW + m.outerH) * 2 / 1000;
    }
    m.tubeWeight = tubeWeight(p.tubeW, p.tubeH, p.wt, m.tubeLength);
    m.frameWeight = tubeWeight(p.frameW, p.frameH, p.wtFrame, m.frameLength);
    m.totalWeight = m.tubeWeight + m.frameWeight;
    m.screenWeight = double(p.cols) * double(p.rows) * p.moduleKg;
    m.grossWeight = m.screenWeight + m.totalWeight;
    m.areaWeight = m.grossWeight / (m.width * m.height / 1e6);
    // The tubes enclose one space fewer than their number: 23 tubes over 7040 mm stand 320 mm
    // apart. A single tube would divide by zero, so it gets the full width.
    m.span = m.vtubes < 2 ? m.width : m.width / (m.vtubes - 1);

    const std::optional<Preset> preset = presetById(p.preset);
    // A known preset's pixels win over pxW and pxH, which count only when presetById finds no row.
    const qint64 resX = preset ? preset->resX : p.pxW;
    const qint64 resY = preset ? preset->resY : p.pxH;
    m.modulePxW = p.portrait ? resY : resX;
    m.modulePxH = p.portrait ? resX : resY;
    // 22 columns of 172 pixels and 24 rows of 86 give "3784×2064".
    m.resolution = QStringLiteral("%1×%2").arg(p.cols * m.modulePxW).arg(p.rows * m.modulePxH);
    return m;
}

QString fmt(double x) {
    QString text = fixedDecimals(x, 2);
    // Without a point the zeros belong to the number itself: stripping them would turn 100 into 1.
    if (!text.contains(u'.')) return text;
    // Stops at the point at the latest: "7040.00" becomes "7040.", and the next step drops the
    // point.
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
    return text;
}

}  // namespace pavexa
