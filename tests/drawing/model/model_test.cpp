/*
 * Pins down how drawing parameters are validated and turned into the computed model. The
 * table-driven cases each change a default DrawParams and check that validate and computeModel
 * agree: an empty message means the model is computed, and another text must come back as the
 * Failure's message. Cases with two wrong inputs fix the order of the checks, which decides the
 * message given. The later tests compare sizes, tube counts, weights and resolution with worked
 * figures, and the last one covers the preset table and its lookup by id.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "app/drawing/model/model.h"
#include "testing/case_names.h"
#include "testing/printers.h"

namespace pavexa {
namespace {

// Each text belongs to one group of checks, so comparing it whole shows which check refused the
// input. A reworded message must be changed here too, and the form tests repeat some of these
// texts.
const QString kCount = QStringLiteral("行数、列数和横管数应为 1–200 的整数。");
const QString kVtubes = QStringLiteral("竖管数应为 1–200 的整数，或留空自动计算。");
const QString kSize = QStringLiteral("尺寸与壁厚须大于 0，且不超过 10000mm。");
const QString kGap = QStringLiteral("包边尺寸应为 0–2000mm。");
const QString kWall = QStringLiteral("壁厚必须小于对应管材短边的一半。");
const QString kTubeWidth = QStringLiteral("内框管宽不能超过屏体宽或高。");
const QString kDensity = QStringLiteral("管材排列过密，请减少管数或管宽。");
const QString kFrame = QStringLiteral("外框管宽超过包框可用尺寸。");

// Ordered comparisons with NaN are false, so a check written as "too small or too large" would let
// it pass; the NaN cases guard against that.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct ValidationCase {
    const char* name;
    // Applied to fresh defaults, so a case states just what differs from a valid screen.
    std::function<void(DrawParams&)> change;
    QString message;  // empty: valid
};

class Validation : public testing::TestWithParam<ValidationCase> {};

// Validation gives the message of the first failed check, and computing the model fails with it.
TEST_P(Validation, Check) {
    DrawParams params;
    GetParam().change(params);
    EXPECT_EQ(validate(params), GetParam().message);
    if (GetParam().message.isEmpty()) {
        // computeModel gets the raw parameters and has to validate them itself; it does not rely
        // on the caller having asked validate first.
        EXPECT_NO_THROW(computeModel(params));
    } else {
        try {
            computeModel(params);
            ADD_FAILURE() << "computeModel accepted invalid inputs";
        } catch (const Failure& error) {
            EXPECT_EQ(error.message(), GetParam().message);
        }
    }
}

// Walls must stay under half the shorter side: 20 / 2 = 10 for the inner tube, 50 / 2 = 25 for the
// frame. Tubes may fill the screen but not exceed it: 176 x 40 = 7040 just fits the width, 177 x
// 40 = 7080 does not, and 97 x 40 = 3880 is too much for a height of 3840.
INSTANTIATE_TEST_SUITE_P(
    Bounds, Validation,
    testing::Values(ValidationCase{"Defaults", [](DrawParams&) {}, {}},
                    ValidationCase{"Cols200", [](DrawParams& p) { p.cols = 200; }, {}},
                    ValidationCase{"Cols201", [](DrawParams& p) { p.cols = 201; }, kCount},
                    ValidationCase{"Cols0", [](DrawParams& p) { p.cols = 0; }, kCount},
                    ValidationCase{"RowsUnread", [](DrawParams& p) { p.rows = -999999; }, kCount},
                    ValidationCase{"Htubes201", [](DrawParams& p) { p.htubes = 201; }, kCount},
                    ValidationCase{"CountsBeforeSizes",
                                   [](DrawParams& p) {
                                       // Both inputs are wrong; the count is reported because it
                                       // is checked first.
                                       p.cols = 0;
                                       p.mw = kNaN;
                                   },
                                   kCount},
                    ValidationCase{"Vtubes0", [](DrawParams& p) { p.vtubes = 0; }, kVtubes},
                    ValidationCase{"Vtubes201", [](DrawParams& p) { p.vtubes = 201; }, kVtubes},
                    ValidationCase{"VtubesBeforeSizes",
                                   [](DrawParams& p) {
                                       p.vtubes = 0;
                                       p.tubeW = 0;
                                   },
                                   kVtubes},
                    ValidationCase{"SizeBeforeGap",
                                   [](DrawParams& p) {
                                       p.mw = kNaN;
                                       p.gap = -1;
                                   },
                                   kSize},
                    ValidationCase{"TubeHeightInf",
                                   [](DrawParams& p) { p.tubeH = std::numeric_limits<double>::infinity(); },
                                   kSize},
                    ValidationCase{"FrameOver10000", [](DrawParams& p) { p.frameW = 10000.01; }, kSize},
                    ValidationCase{"WallZero", [](DrawParams& p) { p.wtFrame = 0; }, kSize},
                    ValidationCase{"Gap2000", [](DrawParams& p) { p.gap = 2000; }, {}},
                    ValidationCase{"Gap2000Point5", [](DrawParams& p) { p.gap = 2000.5; }, kGap},
                    ValidationCase{"GapNegative", [](DrawParams& p) { p.gap = -0.1; }, kGap},
                    ValidationCase{"GapNaN", [](DrawParams& p) { p.gap = kNaN; }, kGap},
                    ValidationCase{"Wall10", [](DrawParams& p) { p.wt = 10; }, kWall},
                    ValidationCase{"Wall9_99", [](DrawParams& p) { p.wt = 9.99; }, {}},
                    ValidationCase{"FrameWall25", [](DrawParams& p) { p.wtFrame = 25; }, kWall},
                    ValidationCase{"TubeTooWide",
                                   [](DrawParams& p) {
                                       // One column of 30 mm makes a display narrower than the 40
                                       // mm tube.
                                       p.cols = 1;
                                       p.mw = 30;
                                   },
                                   kTubeWidth},
                    ValidationCase{"MountedTubeWidth",
                                   [](DrawParams& p) {
                                       // Unturned, the display would be 39 mm high, less than the
                                       // 40 mm tube. Upright, its width is 22 x 39 = 858 mm, where
                                       // the automatic 23 tubes would take 920 mm, so a count of 2
                                       // keeps the density check out of the way.
                                       p.rows = 1;
                                       p.mh = 39;
                                       p.htubes = 1;
                                       p.vtubes = 2;
                                       p.portrait = true;  // the display height is now 320
                                   },
                                   {}},
                    ValidationCase{"VtubesTooDense", [](DrawParams& p) { p.vtubes = 177; }, kDensity},
                    ValidationCase{"VtubesJustFit", [](DrawParams& p) { p.vtubes = 176; }, {}},
                    ValidationCase{"HtubesTooDense", [](DrawParams& p) { p.htubes = 97; }, kDensity},
                    ValidationCase{"EmbeddedNoFrame",
                                   [](DrawParams& p) {
                                       // Below a gap of 50 there is no outer frame, so a width
                                       // that the framed case below refuses is ignored.
                                       p.gap = 49.9;
                                       p.frameW = 1971;
                                   },
                                   {}},
                    ValidationCase{"FramedChecksFrame",
                                   [](DrawParams& p) {
                                       p.gap = 50;
                                       p.frameW = 1971;  // 3942 > 3840 + 100
                                   },
                                   kFrame},
                    ValidationCase{"FrameAtLimit",
                                   [](DrawParams& p) {
                                       // 2 x 1970 = 3940 equals 3840 + 2 x 50 exactly, and the
                                       // limit itself is still allowed.
                                       p.frameW = 1970;
                                       p.frameH = 1970;
                                   },
                                   {}},
                    ValidationCase{"PowerNotChecked",
                                   [](DrawParams& p) {
                                       // Power inputs are no concern of the structure, so bad
                                       // values here must not stop the model from being computed.
                                       p.moduleWatts = kNaN;
                                       p.powerGroupColumns = 9;
                                   },
                                   {}}),
    test::ByName());

TEST(ComputeModel, DefaultRecord) {
    const DrawModel m = computeModel(DrawParams());
    EXPECT_EQ(m.moduleW, 320);
    EXPECT_EQ(m.moduleH, 160);
    EXPECT_EQ(m.width, 7040);
    EXPECT_EQ(m.height, 3840);
    EXPECT_EQ(m.vtubes, 23);
    EXPECT_FALSE(m.embedded);
    EXPECT_EQ(m.outerW, 7140);
    EXPECT_EQ(m.outerH, 3940);
    EXPECT_DOUBLE_EQ(m.tubeLength, 102.4);
    EXPECT_DOUBLE_EQ(m.frameLength, 22.16);
    // The expected weight is 2 x wall x (width + height - 2 x wall) x 0.00785 x length: 40 + 20 -
    // 2 gives the 58 and 50 + 100 - 2 the 148. The tolerance allows for floating-point rounding.
    EXPECT_NEAR(m.tubeWeight, 2 * 1 * 58 * 0.00785 * 102.4, 1e-9);
    EXPECT_NEAR(m.frameWeight, 2 * 1 * 148 * 0.00785 * 22.16, 1e-9);
    EXPECT_DOUBLE_EQ(m.totalWeight, m.tubeWeight + m.frameWeight);
    EXPECT_EQ(fmt(m.tubeWeight), "93.25");  // 116 x 0.00785 x 102.4 = 93.24544
    EXPECT_EQ(fmt(m.frameWeight), "51.49");
    EXPECT_EQ(m.span, 320);
    EXPECT_EQ(m.resolution, QStringLiteral("3784×2064"));
    EXPECT_EQ(m.params.preset, "2");
}

// Portrait swaps the module and the resolution.
TEST(ComputeModel, Portrait) {
    DrawParams p;
    p.portrait = true;
    p.cols = 10;
    p.rows = 10;
    const DrawModel m = computeModel(p);
    // Only the module turns; columns and rows keep their meaning. Ten across measure 10 x 160 =
    // 1600 mm and have 10 x 86 = 860 pixels.
    EXPECT_EQ(m.moduleW, 160);
    EXPECT_EQ(m.moduleH, 320);
    EXPECT_EQ(m.width, 1600);
    EXPECT_EQ(m.height, 3200);
    EXPECT_EQ(m.resolution, QStringLiteral("860×1720"));
}

TEST(ComputeModel, VerticalTubesAndSpan) {
    DrawParams p;
    p.vtubes = 1;
    // A single tube leaves no gap to divide by, so the span is the whole width. Twelve tubes leave
    // 11 gaps, 7040 / 11 = 640. With the count unset, it is columns plus one.
    EXPECT_EQ(computeModel(p).span, 7040);
    EXPECT_EQ(computeModel(p).vtubes, 1);
    p.vtubes = 12;
    EXPECT_EQ(computeModel(p).span, 640);
    p.vtubes.reset();
    p.cols = 10;
    EXPECT_EQ(computeModel(p).vtubes, 11);
}

// Embedded below fifty millimetres of wrap.
TEST(ComputeModel, EmbeddedBelow50) {
    DrawParams p;
    p.gap = 49.9;
    const DrawModel m = computeModel(p);
    EXPECT_TRUE(m.embedded);
    // Without a frame its length and weight are zero, yet the wrap still counts on both sides of
    // the outer size: 2 x 49.9 = 99.8.
    EXPECT_EQ(m.frameLength, 0);
    EXPECT_EQ(m.frameWeight, 0);
    EXPECT_EQ(m.totalWeight, m.tubeWeight);
    EXPECT_DOUBLE_EQ(m.outerW, 7040 + 99.8);
    p.gap = 50;
    EXPECT_FALSE(computeModel(p).embedded);
}

// A custom module's resolution comes from its own pixels, turned with the module when mounted
// vertically; a preset's pixels win over the fields.
TEST(ComputeModel, CustomModule) {
    DrawParams p;
    p.preset = "custom";
    p.mw = 330;
    p.pxW = 100;
    p.pxH = 50;
    // 22 x 100 by 24 x 50 pixels; upright, the two counts change places and give 22 x 50 by 24 x
    // 100.
    EXPECT_EQ(computeModel(p).resolution, QStringLiteral("2200×1200"));
    EXPECT_EQ(computeModel(p).width, 22 * 330);
    p.portrait = true;
    EXPECT_EQ(computeModel(p).resolution, QStringLiteral("1100×2400"));
    p.portrait = false;
    // pxW and pxH still hold 100 and 50, but the preset's own 172 x 86 are used.
    p.preset = "2";
    EXPECT_EQ(computeModel(p).resolution, QStringLiteral("3784×2064"));
}

// The table's rows as listed.
TEST(Presets, Table) {
    ASSERT_EQ(presets().size(), 16u);
    EXPECT_EQ(presets()[2].label, QStringLiteral("P1.86 — 320×160mm"));
    EXPECT_EQ(presets()[9].label, QStringLiteral("P0.9 — 600×337.5mm（箱体）"));
    EXPECT_EQ(presets()[9].height, 337.5);
    EXPECT_EQ(presets()[15].resY, 192);
    EXPECT_EQ(presetById("15")->label, QStringLiteral("压铸铝箱体 — 640×480mm"));
    // custom is a choice without a row in the table, so code that looks up a preset must handle
    // the empty result.
    EXPECT_FALSE(presetById("custom"));
    EXPECT_FALSE(presetById("16"));
    // Ids are matched as text and not by their numeric value, so 02 does not find row 2.
    EXPECT_FALSE(presetById("02"));
}

}  // namespace
}  // namespace pavexa
