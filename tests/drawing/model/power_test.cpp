/*
 * Checks how a screen's modules are shared out among power supplies and drawn, from the input
 * limits to the finished SVG. computePower checks the settings, caps the modules per supply and
 * cuts the screen into groups; powerBranches splits a group into up to three runs, and
 * layoutPowerGroup places the supply and gives the runs their wires as path strings. readPowerPath
 * turns such strings into lines, and renderPower puts grid, wires, symbols and texts on one page.
 * Modules are plain indices, counted from 0 at the top left along the rows: index = row * cols +
 * column.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "app/drawing/model/power.h"
#include "testing/case_names.h"
#include "testing/drawing_documents.h"
#include "testing/printers.h"

namespace pavexa {
namespace {

using test::modelWith;

using test::opsOf;
using test::textsOf;

// The refusal texts are compared in full, so new wording in the model has to be repeated here.
const QString kValues = QStringLiteral("电源配置参数须大于 0。");
const QString kLoad = QStringLiteral("负载比例不超过 100%，每台电源最多带载数为 1–32 的整数。");
const QString kColumns = QStringLiteral("每组横向最多列数应为1–3的整数。");
const QString kCapacity = QStringLiteral("当前电源可用功率不足以带载一个模组，请调整电源配置。");

struct CheckCase {
    const char* name;
    std::function<void(DrawParams&)> change;
    QString message;  // empty: accepted
};

class PowerCheck : public testing::TestWithParam<CheckCase> {};

// Power inputs fail with the first message that applies, in the computation and the diagram.
TEST_P(PowerCheck, Message) {
    const DrawModel model = modelWith(GetParam().change);
    if (GetParam().message.isEmpty()) {
        EXPECT_NO_THROW(computePower(model));
        EXPECT_NO_THROW(renderPower(model));
        return;
    }
    // Both entry points must refuse with the same text. The two lambdas have different types, so
    // they are wrapped in std::function to share one list.
    for (const auto& run : {std::function<void()>([&] { computePower(model); }),
                            std::function<void()>([&] { renderPower(model); })}) {
        try {
            run();
            ADD_FAILURE() << "accepted";
        } catch (const Failure& error) {
            EXPECT_EQ(error.message(), GetParam().message);
        }
    }
}

// NaN compares false with everything, so a plain "value <= 0" test would let it through; infinity
// passes that test as well. Both have to be refused as values.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The limits are tried on both sides: 100 % passes and 100.5 % does not, 32 modules per supply
// pass while 0 and 33 do not. NoModuleFits has valid inputs, but 200 W at 80 % leaves 160 W, and
// floor(160 / 200) is 0 modules.
INSTANTIATE_TEST_SUITE_P(
    Inputs, PowerCheck,
    testing::Values(CheckCase{"Defaults", [](DrawParams&) {}, {}},
                    CheckCase{"VoltageZero", [](DrawParams& p) { p.voltage = 0; }, kValues},
                    CheckCase{"SupplyNaN", [](DrawParams& p) { p.supplyWatts = kNaN; }, kValues},
                    CheckCase{"ModuleWattsInf",
                              [](DrawParams& p) { p.moduleWatts = std::numeric_limits<double>::infinity(); },
                              kValues},
                    CheckCase{"ValuesFirst",
                              [](DrawParams& p) {
                                  // Two faults at once: -1 is not above 0, and 4 columns exceed 3.
                                  // The message about values has to win over the one about
                                  // columns.
                                  p.loadPercent = -1;
                                  p.powerGroupColumns = 4;
                              },
                              kValues},
                    CheckCase{"Load100", [](DrawParams& p) { p.loadPercent = 100; }, {}},
                    CheckCase{"Load100Point5", [](DrawParams& p) { p.loadPercent = 100.5; }, kLoad},
                    CheckCase{"PerSupply33", [](DrawParams& p) { p.modulesPerSupply = 33; }, kLoad},
                    CheckCase{"PerSupply0", [](DrawParams& p) { p.modulesPerSupply = 0; }, kLoad},
                    CheckCase{"PerSupply32", [](DrawParams& p) { p.modulesPerSupply = 32; }, {}},
                    CheckCase{"GroupColumns4", [](DrawParams& p) { p.powerGroupColumns = 4; }, kColumns},
                    CheckCase{"GroupColumns0", [](DrawParams& p) { p.powerGroupColumns = 0; }, kColumns},
                    CheckCase{"NoModuleFits", [](DrawParams& p) { p.moduleWatts = 200; }, kCapacity}),
    test::ByName());

// The capacity is limited by the usable power.
TEST(ComputePower, Capacity) {
    // 200 W at 80 % carries floor(10.67) = 10 modules of 15 W.
    EXPECT_EQ(computePower(modelWith([](DrawParams& p) { p.modulesPerSupply = 6; })).capacity, 6);
    // The smaller of request and power limit counts: 12 are asked for, 10 can be fed.
    EXPECT_EQ(computePower(modelWith([](DrawParams& p) { p.modulesPerSupply = 12; })).capacity, 10);
}

struct GroupingCase {
    const char* name;
    int cols, rows, groupColumns, perSupply;
    // Compared in order, both the groups and the modules inside them, because the order records
    // the walk.
    QList<ModuleGroup> groups;
    int regions;
};

class Grouping : public testing::TestWithParam<GroupingCase> {};

// Bands are walked in a serpentine.
TEST_P(Grouping, Serpentine) {
    const GroupingCase& c = GetParam();
    const PowerInfo info = computePower(modelWith([&](DrawParams& p) {
        p.cols = c.cols;
        p.rows = c.rows;
        p.powerGroupColumns = c.groupColumns;
        p.modulesPerSupply = c.perSupply;
    }));
    EXPECT_EQ(info.groups, c.groups);
    EXPECT_EQ(info.regions, c.regions);
    EXPECT_EQ(info.totalModuleWatts, c.cols * c.rows * 15.0);
    // A group has a supply to itself even when it is not full: the 10 modules of Example need 150
    // W but get 3 supplies, 600 W.
    EXPECT_EQ(info.totalSupplyWatts, c.groups.size() * 200.0);
}

// Example has bands of columns 0-2 and 3-4. The first is walked 0, 1, 2, then back along the next
// row 7, 6, 5, and cut after 4 modules into {0, 1, 2, 7} and {6, 5}. The second band starts a new
// group at the top, although {6, 5} has room for two more. The regions are the bands, cols /
// groupColumns rounded up: 5 / 3 gives 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, Grouping,
    testing::Values(GroupingCase{"Example", 5, 2, 3, 4, {{0, 1, 2, 7}, {6, 5}, {3, 4, 9, 8}}, 2},
                    // One column per band: every group runs straight down.
                    GroupingCase{"OneColumnBands", 2, 3, 1, 2, {{0, 2}, {4}, {1, 3}, {5}}, 2},
                    GroupingCase{"OneGroup", 2, 3, 2, 10, {{0, 1, 3, 2, 4, 5}}, 1},
                    GroupingCase{"OnePerSupply", 4, 1, 3, 1, {{0}, {1}, {2}, {3}}, 2}),
    test::ByName());

struct BranchCase {
    const char* name;
    ModuleGroup group;
    int cols;
    QList<std::pair<QString, ModuleGroup>> branches;
};

class Branches : public testing::TestWithParam<BranchCase> {};

// Each branch's side and modules, in order, before any wires are routed.
TEST_P(Branches, Sides) {
    QList<std::pair<QString, ModuleGroup>> actual;
    for (const PowerBranch& branch : powerBranches(GetParam().group, GetParam().cols)) {
        actual.append({branch.side, branch.modules});
        // Splitting leaves the paths empty; the wires come with layoutPowerGroup.
        EXPECT_TRUE(branch.paths.isEmpty());
    }
    EXPECT_EQ(actual, GetParam().branches);
}

// A module's column is index % cols. In Example the columns are 0, 1, 2 and 2, so 2 and 7 share
// the right branch; two columns give left and right only. A group within one column is cut by
// count into upper, left and right, with the earlier runs taking the remainder: 7 = 3 + 2 + 2, 4 =
// 2 + 1 + 1. TwoColumns is such a group, as its modules all lie in column 1 of a two-column
// screen.
INSTANTIATE_TEST_SUITE_P(
    Cases, Branches,
    testing::Values(
        BranchCase{"Example", {0, 1, 2, 7}, 5, {{"left", {0}}, {"upper", {1}}, {"right", {2, 7}}}},
        BranchCase{"LeftAndRight", {6, 5}, 5, {{"left", {5}}, {"right", {6}}}},
        BranchCase{"Ascending", {8, 3, 7, 2}, 5, {{"left", {2, 7}}, {"right", {3, 8}}}},  // ascending
        BranchCase{"OneColumn",
                   {0, 1, 2, 3, 4, 5, 6},
                   1,
                   {{"upper", {0, 1, 2}}, {"left", {3, 4}}, {"right", {5, 6}}}},
        BranchCase{"TwoColumns", {1, 3, 5, 7}, 2, {{"upper", {1, 3}}, {"left", {5}}, {"right", {7}}}},
        BranchCase{"NoEmptyRun", {4, 9}, 5, {{"upper", {4}}, {"left", {9}}}},  // no empty run
        BranchCase{"Single", {4}, 5, {{"upper", {4}}}}),
    test::ByName());

struct GridCase {
    const char* name;
    double mw, mh;
    int cols, rows;
    PowerGrid grid;
};

class Grid : public testing::TestWithParam<GridCase> {};

// Cell minimums, and the page around the grid.
TEST_P(Grid, Cells) {
    const GridCase& c = GetParam();
    const PowerGrid g = powerGrid(modelWith([&](DrawParams& p) {
        p.preset = "custom";
        p.mw = c.mw;
        p.mh = c.mh;
        p.cols = c.cols;
        p.rows = c.rows;
        p.vtubes = 1;
        p.htubes = 1;
        p.tubeW = 10;
        p.gap = 0;
    }));
    EXPECT_DOUBLE_EQ(g.cellW, c.grid.cellW);
    EXPECT_DOUBLE_EQ(g.cellH, c.grid.cellH);
    EXPECT_DOUBLE_EQ(g.gridW, c.grid.gridW);
    EXPECT_DOUBLE_EQ(g.gridH, c.grid.gridH);
    EXPECT_DOUBLE_EQ(g.docW, c.grid.docW);
    EXPECT_DOUBLE_EQ(g.docH, c.grid.docH);
    EXPECT_DOUBLE_EQ(g.left, c.grid.left);
    // The page is 240 higher than the grid, so 120 remains below it as well.
    EXPECT_EQ(g.top, 120);
}

// Modules of 320 x 160 mm give cells of 96 x 48, a scale of 0.3. At that scale 100 mm would be 30,
// so SmallModules gets the minimums 48 and 40 instead. The page is at least 1080 wide with the
// grid centred, (1080 - 480) / 2 = 300; the wide grid of 2880 stretches it to 2880 + 120 = 3000,
// leaving 60 on either side.
INSTANTIATE_TEST_SUITE_P(
    Cases, Grid,
    testing::Values(GridCase{"Default5x2", 320, 160, 5, 2, {96, 48, 480, 96, 1080, 336, 300, 120}},
                    GridCase{"SmallModules", 100, 100, 5, 2, {48, 40, 240, 80, 1080, 320, 420, 120}},
                    GridCase{"Wide30x3", 320, 160, 30, 3, {96, 48, 2880, 144, 3000, 384, 60, 120}}),
    test::ByName());

// A three-column group's branches leave side by side. Supply position and routed wires of the
// example group [0, 1, 2, 7] of a 5 x 2 screen with 320 x 160 modules: cells 96 x 48 from x 300,
// so the supply sits at (444, 168).
TEST(LayoutPowerGroup, ThreeColumns) {
    const DrawModel model = modelWith([](DrawParams& p) {
        p.cols = 5;
        p.rows = 2;
    });
    const PowerLayout layout = layoutPowerGroup(model, {0, 1, 2, 7});
    // The supply sits in the middle of the group's cells: three columns from x 300 give 300 + 288
    // / 2 = 444, two rows from y 120 give 120 + 96 / 2 = 168. With a height of 28 its top is at
    // 154, where the wires start.
    EXPECT_EQ(layout.x, 444);
    EXPECT_EQ(layout.y, 168);
    EXPECT_EQ(layout.width, 12);
    EXPECT_EQ(layout.height, 28);
    ASSERT_EQ(layout.branches.size(), 3);
    const PowerBranch& left = layout.branches[0];
    // A trunk runs 8 inside a cell edge: 300 + 8 for the left branch, 492 - 8 = 484 for the upper
    // and 588 - 8 = 580 for the right. The outer taps are at the middle of their columns, 348 and
    // 540.
    EXPECT_EQ(left.trunkX, 308);
    EXPECT_EQ(left.tapX, 348);
    // The first path leaves the supply, rises 16 to y 138, crosses to the trunk and drops to the
    // first module's middle, y 144. The second runs on to the last module's middle, so it has no
    // length for a single module.
    EXPECT_EQ(left.paths, QStringList({"M 440.0 154.0 V 138.0 H 308.0 V 144.0", "M 308.0 144.0 V 144.0"}));
    const PowerBranch& upper = layout.branches[1];
    EXPECT_EQ(upper.trunkX, 484);
    EXPECT_EQ(upper.paths, QStringList({"M 444.0 154.0 V 138.0 H 484.0 V 144.0", "M 484.0 144.0 V 144.0"}));
    const PowerBranch& right = layout.branches[2];
    EXPECT_EQ(right.trunkX, 580);
    EXPECT_EQ(right.tapX, 540);
    // Modules 2 and 7 lie in rows 0 and 1, so this trunk runs from 144 to 192.
    EXPECT_EQ(right.paths, QStringList({"M 448.0 154.0 V 138.0 H 580.0 V 144.0", "M 580.0 144.0 V 192.0"}));
}

// A single-column group splits into three runs. Seven modules in one column (cells 96 x 48 from
// x 492): supply at (540, 288), top at 274.
TEST(LayoutPowerGroup, OneColumn) {
    const DrawModel model = modelWith([](DrawParams& p) {
        p.cols = 1;
        p.rows = 7;
        p.modulesPerSupply = 7;
        p.vtubes = 1;
    });
    const PowerInfo info = computePower(model);
    // Seven are asked for and the power allows 10, so the whole column is one group. The layout
    // below relies on that.
    ASSERT_EQ(info.groups, QList<ModuleGroup>({{0, 1, 2, 3, 4, 5, 6}}));
    const PowerLayout layout = layoutPowerGroup(model, info.groups[0]);
    EXPECT_EQ(layout.x, 540);
    EXPECT_EQ(layout.y, 288);
    ASSERT_EQ(layout.branches.size(), 3);
    EXPECT_EQ(layout.branches[0].trunkX, 540);
    EXPECT_EQ(layout.branches[0].tapX, 524);
    // The upper run needs one path only: straight up from the supply's top through modules 2, 1
    // and 0 to the middle of the first row.
    EXPECT_EQ(layout.branches[0].paths, QStringList({"M 540.0 274.0 V 144.0"}));
    EXPECT_EQ(layout.branches[1].tapX, 524);
    // The side runs start 3 beside the centre and rise just 6 before turning off. Their trunks
    // keep 8 inside the cell, 492 + 8 = 500 and 588 - 8 = 580, and end at the middles of modules 4
    // and 6, y 336 and 432.
    EXPECT_EQ(layout.branches[1].paths,
              QStringList({"M 537.0 274.0 V 268.0 H 500.0 V 288.0", "M 500.0 288.0 V 336.0"}));
    EXPECT_EQ(layout.branches[2].tapX, 540);
    EXPECT_EQ(layout.branches[2].paths,
              QStringList({"M 543.0 274.0 V 268.0 H 580.0 V 384.0", "M 580.0 384.0 V 432.0"}));
}

// Moves and draws straight runs; a number it cannot read fails.
TEST(ReadPowerPath, StraightRuns) {
    EXPECT_EQ(readPowerPath("M 1 2 V 5 H -3.5"), QList<QLineF>({QLineF(1, 2, 1, 5), QLineF(1, 5, -3.5, 5)}));
    // Spaces around the letters are optional, and the e of 1e1 belongs to the number: the line
    // ends at x 10.
    EXPECT_EQ(readPowerPath("M1 2V5H1e1"), QList<QLineF>({QLineF(1, 2, 1, 5), QLineF(1, 5, 10, 5)}));
    EXPECT_EQ(readPowerPath("  M 0 0 Z V 3 "),
              QList<QLineF>({QLineF(0, 0, 0, 3)}));  // unknown tokens skipped
    // Without a move the pen starts at (0, 0).
    EXPECT_EQ(readPowerPath("V 4"), QList<QLineF>({QLineF(0, 0, 0, 4)}));
    // In turn: no number, a missing y, a missing operand, and a comma, which does not separate
    // numbers here.
    for (const char* bad : {"M 0 0 V abc", "M 0", "H", "M 1,2 V 3"}) {
        try {
            readPowerPath(bad);
            ADD_FAILURE() << bad;
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "Invalid double") << bad;
        }
    }
}

// The default diagram's texts, and the order of its parts.
TEST(RenderPower, DefaultDiagram) {
    const DrawModel model = computeModel(DrawParams());
    const DrawDoc doc = renderPower(model);
    const PowerGrid grid = powerGrid(model);
    EXPECT_EQ(doc.width(), 22 * 96 + 120);
    EXPECT_EQ(doc.height(), 24 * 48 + 240);
    const QStringList texts = textsOf(doc);
    // The 88 supplies follow from the grouping: 22 columns make seven bands of 3 and one of 1.
    // With 6 modules per supply that is 7 * 72 / 6 + 24 / 6 = 84 + 4. The totals are 88 * 200 W =
    // 17.6 kW and 528 * 15 W = 7.92 kW.
    EXPECT_EQ(texts,
              QStringList({
                  QStringLiteral("LED 电源连接图 · 整屏模组供电分区"),
                  QStringLiteral("22列 × 24行　模组 320×160mm　显示区域 7040×3840mm"),
                  QStringLiteral("指定 6块 / 台　功率限制后最多 6块 / 台　横向最多 3列　电源 88台 × 200W"),
                  QStringLiteral("电源数量：88台　电源额定总功率：17.6kW　模组标称总功耗：7.92kW"),
                  QStringLiteral("绿色：电源　紫色：按组内模组坐标计算的供电支路（不区分正负极）　DC 5V"),
                  QStringLiteral("每组横向不超过3列，功率不足时减小组容量，区域尾组独立配置；电源符号固定大小"
                                 "，线路随实际布局重算。"),
              }));
    const auto textOps = opsOf<TextOp>(doc);
    EXPECT_EQ(textOps[3]->y, 120 + grid.gridH + 32);
    EXPECT_EQ(textOps[4]->y, doc.height() - 50);
    for (const TextOp* text : textOps) {
        EXPECT_EQ(text->x, doc.width() / 2);
        EXPECT_EQ(text->color, "#26384d");
    }
    // The grid first (23 + 25 lines), then per group its wires before its symbol.
    const auto lines = opsOf<LineOp>(doc);
    for (int i = 0; i < 48; ++i)
        EXPECT_EQ(lines[i]->color, "#969696") << i;
    EXPECT_EQ(lines[48]->color, "#db19e9");
    const auto rects = opsOf<RectOp>(doc);
    // Two rectangles per supply, a white body and an unfilled one inside it, centred across the
    // width: (12 - 7.2) / 2 = 2.4.
    ASSERT_EQ(rects.size(), 2 * 88);
    EXPECT_EQ(rects[0]->fill, QStringLiteral("white"));
    EXPECT_EQ(rects[1]->fill, std::nullopt);
    EXPECT_EQ(rects[1]->w, 7.2);
    EXPECT_EQ(rects[1]->x, rects[0]->x + 2.4);
    // The second rectangle closes the first group's symbol. It is found by address, as opsOf hands
    // out pointers to the document's own operations, and the operation after it must be a wire of
    // the next group.
    qsizetype lastOfFirstGroup = 0;
    for (qsizetype i = 0; i < qsizetype(doc.ops().size()); ++i)
        if (doc.ops()[i].get() == rects[1]) lastOfFirstGroup = i;
    const qsizetype firstWireOfSecondGroup = lastOfFirstGroup + 1;
    EXPECT_EQ(dynamic_cast<const LineOp*>(doc.ops()[firstWireOfSecondGroup].get())->color, "#db19e9");
}

struct PowerGoldenCase {
    const char* file;
    std::function<void(DrawParams&)> change;
};

class PowerGolden : public testing::TestWithParam<PowerGoldenCase> {};

// The power diagram matches the reviewed file.
TEST_P(PowerGolden, Svg) {
    const QString difference =
        test::compareWithExpected(GetParam().file, renderPower(modelWith(GetParam().change)).toSvg());
    EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, PowerGolden,
                         testing::Values(PowerGoldenCase{"power-default.svg", [](DrawParams&) {}},
                                         PowerGoldenCase{"power-columns.svg",
                                                         [](DrawParams& p) {
                                                             // Nine rows in bands of one column, 4 modules to a
                                                             // supply: 4 + 4 + 1, so the last supply of a band
                                                             // feeds a single module.
                                                             p.cols = 7;
                                                             p.rows = 9;
                                                             p.powerGroupColumns = 1;
                                                             p.modulesPerSupply = 4;
                                                         }}),
                         test::ByFile());

}  // namespace
}  // namespace pavexa
