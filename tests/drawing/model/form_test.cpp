/*
 * Checks the drawing form from typed text to finished figures. A test edits fields as text in a
 * DrawingState, after which readParams turns the texts into numbers, generate builds the model and
 * document from them, and stats and exportBaseName read the stored model. Edits reach the model
 * only through generate, so a test must generate again before it looks at new figures. A refused
 * generate puts its message in state.error and leaves the earlier model in place. Many expected
 * numbers follow from the default screen of 22 x 24 modules, so a changed default moves them
 * together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/core/failure.h"
#include "app/drawing/model/form.h"
#include "app/drawing/model/power.h"
#include "testing/case_names.h"
#include "testing/drawing_documents.h"
#include "testing/printers.h"

namespace pavexa {
namespace {

// gtest builds a new fixture for each test, so edits, the chosen preset and the error never carry
// over from one test to the next.
class Form : public testing::Test {
  protected:
    Form() { fillDefaults(state); }

    // The fatal assertion needs a void function and leaves just this helper: after a refused key
    // the failure is recorded, but the calling test runs on. An edit may also change other fields,
    // the preset and the error, so the order of calls matters.
    void type(const char* key, const QString& text) {
        ASSERT_TRUE(editField(state, QString::fromLatin1(key), text));
    }

    DrawingState state;
};

// Walks formKeys() in order, so both the keys and their default texts are pinned by position; a
// new field needs an entry at the same place in the key list and in the text list.
TEST_F(Form, DefaultsAsTexts) {
    QStringList texts;
    for (const QString& key : formKeys())
        texts << *state.texts.find(key);
    // The structure's keys, then those of the data and mains section, then those of the
    // materials and cutting section.
    const QStringList structureKeys = {"cols",
                                       "rows",
                                       "gap",
                                       "moduleWatts",
                                       "supplyWatts",
                                       "voltage",
                                       "loadPercent",
                                       "modulesPerSupply",
                                       "powerGroupColumns",
                                       "mw",
                                       "mh",
                                       "pxW",
                                       "pxH",
                                       "pitch",
                                       "moduleKg",
                                       "tubeW",
                                       "tubeH",
                                       "wt",
                                       "htubes",
                                       "vtubes",
                                       "frameW",
                                       "frameH",
                                       "wtFrame",
                                       "arcAngle",
                                       "arcRadius",
                                       "arcTubes",
                                       "moduleDepth"};
    const QStringList dataKeys = {"cardPxW",        "cardPxH",        "portMbps",      "frameRate",
                                  "bitDepth",       "portsPerSender", "mainsVoltage",  "breakerAmps",
                                  "derate",         "phases",         "psuEfficiency", "powerFactor",
                                  "averagePercent", "hoursPerDay"};
    const QStringList materialKeys = {"spareRate", "stockLength", "kerf"};
    EXPECT_EQ(formKeys(), structureKeys + dataKeys + materialKeys);
    // Whole-number fields show no decimals while real ones keep at least one, as in 22 against
    // 50.0. The empty text belongs to vtubes, where it stands for the automatic count.
    const QStringList structureTexts = {"22",    "24",   "50.0",  "15.0",  "200.0", "5.0", "80.0",
                                        "6",     "3",    "320.0", "160.0", "172",   "86",  "1.86",
                                        "0.45",  "40.0", "20.0",  "1.0",   "2",     "",    "50.0",
                                        "100.0", "1.0",  "0.0",   "0.0",   "0",     "30.0"};
    const QStringList dataTexts = {"640",  "480",  "936.0", "60.0", "8",    "4",    "220.0",
                                   "16.0", "80.0", "3",     "88.0", "0.95", "35.0", "12.0"};
    const QStringList materialTexts = {"3.0", "6000.0", "3.0"};
    EXPECT_EQ(texts, structureTexts + dataTexts + materialTexts);
    EXPECT_EQ(state.preset, "2");
    EXPECT_FALSE(state.portrait);
    // An unknown key gives a null pointer, so the loop above can dereference the result directly
    // only because its keys come from formKeys().
    EXPECT_EQ(state.texts.find(u"nonsense"), nullptr);
}

// The expected value fixes the kind as well as the amount: an integer 50 and a real 50.0 are
// different results, and an empty optional means the text is no number.
struct NumberCase {
    const char* text;
    std::optional<FormNumber> value;
};

class Number : public testing::TestWithParam<NumberCase> {};

// Reads a text as an integer, a real or nothing.
TEST_P(Number, Kind) {
    FormTexts texts;
    texts.gap = QString::fromLatin1(GetParam().text);
    const std::optional<FormNumber> read = number(texts, u"gap");
    const std::optional<FormNumber>& expected = GetParam().value;
    ASSERT_EQ(read.has_value(), expected.has_value()) << GetParam().text;
    if (!expected) return;
    // Must come before the std::get below, which throws when the variant holds the other
    // alternative.
    ASSERT_EQ(read->index(), expected->index()) << GetParam().text;
    // NaN equals nothing, itself included, so it needs its own test; the plain comparison would
    // fail on a correct result.
    if (const auto* real = std::get_if<double>(&*expected); real && std::isnan(*real))
        EXPECT_TRUE(std::isnan(std::get<double>(*read)));
    else
        EXPECT_EQ(*read, *expected) << GetParam().text;
}

// Hexadecimal texts are integers, so 0x1F gives 31 and 0x1.8 gives nothing. Twenty nines exceed
// the 64-bit limit of about 9.2e18 and fall back to a real. Blanks around a number are ignored,
// but blanks inside it or letters after it make the whole text unreadable. gtest needs the
// generated case names to be unique and free of punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, Number,
    testing::Values(NumberCase{"22", FormNumber(qint64(22))}, NumberCase{"  -7 ", FormNumber(qint64(-7))},
                    NumberCase{"0x1F", FormNumber(qint64(31))}, NumberCase{"+0X10", FormNumber(qint64(16))},
                    NumberCase{"50.0", FormNumber(50.0)}, NumberCase{"1.5e3", FormNumber(1500.0)},
                    NumberCase{"-.5", FormNumber(-0.5)}, NumberCase{"NaN", FormNumber(std::nan(""))},
                    NumberCase{"Infinity", FormNumber(HUGE_VAL)},
                    NumberCase{"99999999999999999999", FormNumber(1e20)},  // too long for an integer
                    NumberCase{"", std::nullopt}, NumberCase{"   ", std::nullopt},
                    NumberCase{"abc", std::nullopt}, NumberCase{"1 2", std::nullopt},
                    NumberCase{"12mm", std::nullopt}, NumberCase{"0x1.8", std::nullopt}),
    [](const testing::TestParamInfo<NumberCase>& info) { return test::identifier(info.param.text); });

// Reading the parameters rounds integers and marks unreadable inputs.
TEST_F(Form, ReadParams) {
    // Halves round away from zero, so 21.5 becomes 22 and -2.5 becomes -3. No range is applied
    // here: the negative row count passes through and is left for validation to refuse.
    type("cols", "21.5");
    type("rows", "-2.5");
    type("htubes", "");
    type("mw", " 330 ");
    type("mh", "abc");
    type("vtubes", "7.5");
    type("modulesPerSupply", "0x0A");
    const DrawParams p = readParams(state);
    EXPECT_EQ(p.cols, 22);
    EXPECT_EQ(p.rows, -3);
    // An unreadable required count becomes a number far outside 1–200, so validation refuses it
    // later, while an unreadable size such as mh becomes NaN.
    EXPECT_EQ(p.htubes, -999999);
    EXPECT_EQ(p.mw, 330);
    EXPECT_TRUE(std::isnan(p.mh));
    EXPECT_EQ(p.vtubes, 8);
    EXPECT_EQ(p.modulesPerSupply, 10);
    EXPECT_EQ(p.preset, "custom");  // typing a module size
    EXPECT_EQ(p.gap, 50);
}

// Every field reads into its own parameter.
TEST_F(Form, OwnParameter) {
    // A different number in every field: a field wired to another parameter shows as a mismatch.
    for (qsizetype i = 0; i < formKeys().size(); ++i)
        ASSERT_TRUE(editField(state, formKeys()[i], QString::number(i + 2)));
    // Typing pitch after pxW and pxH recalculates both, so the numbers typed into those two are
    // gone by now and could not be compared in the table.
    const DrawParams p = readParams(state);
    // Counts are widened to double so that one table can hold them with the sizes. An unset vtubes
    // shows as -1, which matches no typed number, as those start at 2.
    const std::pair<const char*, double> expected[] = {
        {"cols", double(p.cols)},
        {"rows", double(p.rows)},
        {"gap", p.gap},
        {"moduleWatts", p.moduleWatts},
        {"supplyWatts", p.supplyWatts},
        {"voltage", p.voltage},
        {"loadPercent", p.loadPercent},
        {"modulesPerSupply", double(p.modulesPerSupply)},
        {"powerGroupColumns", double(p.powerGroupColumns)},
        {"mw", p.mw},
        {"mh", p.mh},
        {"tubeW", p.tubeW},
        {"tubeH", p.tubeH},
        {"wt", p.wt},
        {"htubes", double(p.htubes)},
        {"vtubes", double(p.vtubes.value_or(-1))},
        {"frameW", p.frameW},
        {"frameH", p.frameH},
        {"wtFrame", p.wtFrame},
        {"spareRate", p.spareRate},
        {"stockLength", p.stockLength},
        {"kerf", p.kerf},
    };
    // cols is key 0 and was given 2, rows is key 1 and was given 3, and so on. A key misspelt in
    // the table would be found at -1 and expect 1, a number that no field was given.
    for (const auto& [key, value] : expected)
        EXPECT_EQ(value, formKeys().indexOf(QLatin1String(key)) + 2) << key;
}

// Unreadable vertical tubes mean automatic.
TEST_F(Form, AutoVtubes) {
    // Unlike cols, whose unreadable text becomes a refused number, vtubes turns it into an empty
    // optional, and the model then takes one tube more than there are columns: 22 + 1 = 23.
    for (const QString& text : {QString(), QStringLiteral("abc"), QStringLiteral("  ")}) {
        type("vtubes", text);
        EXPECT_EQ(readParams(state).vtubes, std::nullopt);
        ASSERT_TRUE(generate(state)) << state.error.toStdString();
        EXPECT_EQ(state.model->vtubes, 23);
    }
}

// A non-finite integer field fails the reading.
TEST_F(Form, NonFiniteInteger) {
    // NaN is a readable real, so it does not take the path of unreadable text; it fails because it
    // cannot be rounded to an integer. readParams throws, while generate returns false and keeps
    // the message.
    type("cols", "NaN");
    EXPECT_THROW(readParams(state), Failure);
    EXPECT_FALSE(generate(state));
    EXPECT_EQ(state.error, QStringLiteral("参数 cols 应为整数，NaN 不是有限的数。"));
    // Restores a valid column count, so that the next failure can come only from vtubes.
    type("cols", "22");
    type("vtubes", "-Infinity");
    EXPECT_THROW(readParams(state), Failure);
    type("vtubes", "1e30");  // finite but huge: saturates, and validation names it
    EXPECT_FALSE(generate(state));
    EXPECT_EQ(state.error, QStringLiteral("竖管数应为 1–200 的整数，或留空自动计算。"));
}

// Generating stores the model and the document, or the message; a refusal keeps the last
// drawing.
TEST_F(Form, Generate) {
    ASSERT_TRUE(generate(state));
    ASSERT_TRUE(state.model && state.doc);
    EXPECT_EQ(state.doc->width(), 1600);
    EXPECT_FALSE(state.dirty);

    // An empty count reads as a number out of range. After the refusal the stored model still has
    // 22 columns and dirty stays set, since the drawing no longer matches the form.
    type("cols", "");
    EXPECT_TRUE(state.dirty);
    EXPECT_FALSE(generate(state));
    EXPECT_EQ(state.error, QStringLiteral("行数、列数和横管数应为 1–200 的整数。"));
    ASSERT_TRUE(state.model && state.doc);
    EXPECT_EQ(state.model->params.cols, 22);
    EXPECT_EQ(state.doc->width(), 1600);
    EXPECT_TRUE(state.dirty);

    type("cols", "10");
    EXPECT_TRUE(state.error.isEmpty());  // an edit clears the message
    EXPECT_TRUE(generate(state));
    EXPECT_EQ(state.model->params.cols, 10);
}

// Power inputs fail only the power view.
TEST_F(Form, PowerInputs) {
    // A load of 120 % breaks no rule of the structure, so the first view is drawn. Switching to
    // the power view runs the supply calculation on the same texts and refuses them; 100 % is the
    // highest load it takes.
    type("loadPercent", "120");
    EXPECT_TRUE(generate(state));
    state.view = ViewId::power;
    EXPECT_FALSE(generate(state));
    EXPECT_EQ(state.error, QStringLiteral("负载比例不超过 100%，每台电源最多带载数为 1–32 的整数。"));
    type("loadPercent", "100");
    ASSERT_TRUE(generate(state));
    EXPECT_EQ(state.doc->height(), 24 * 48 + 240);  // the power diagram
}

// Every refusal of the inputs, by the structure, the power view or the data plan, is bad input:
// the command line answers it with exit code 2.
TEST(GenerateView, RefusalsAreBadInput) {
    // Plain function pointers are enough, as none of the lambdas captures anything.
    struct Case {
        ViewId view;
        void (*change)(DrawParams&);
    };
    const Case cases[] = {
        {ViewId::combined, [](DrawParams& p) { p.gap = -1; }},
        {ViewId::power, [](DrawParams& p) { p.loadPercent = 120; }},
        {ViewId::data, [](DrawParams& p) { p.cardPxW = 8; }},
        {ViewId::data, [](DrawParams& p) { p.cardPxW = 16; }},  // a module wider than the card drives
    };
    for (const Case& c : cases) {
        // Fresh defaults for each case leave its one change as the sole reason for a refusal.
        DrawParams params;
        c.change(params);
        try {
            generateView(params, c.view);
            // Reached only when nothing was thrown. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << drawView(c.view).key.toStdString() << " generated";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.kind(), FailureKind::BadInput) << failure.message().toStdString();
        }
    }
}

// Presets write the module size.
TEST_F(Form, Presets) {
    type("mw", "330");
    EXPECT_EQ(state.preset, "custom");
    // Clears the mark left by typing, so that the check below proves selectPreset sets it.
    state.dirty = false;
    ASSERT_TRUE(selectPreset(state, "8"));
    EXPECT_EQ(state.preset, "8");
    EXPECT_EQ(state.texts.mw, "256.0");
    EXPECT_EQ(state.texts.mh, "256.0");
    EXPECT_TRUE(state.dirty);
    ASSERT_TRUE(selectPreset(state, "9"));
    EXPECT_EQ(state.texts.mw, "600.0");
    EXPECT_EQ(state.texts.mh, "337.5");
    EXPECT_FALSE(state.advancedOpen);
    // Choosing custom writes no sizes: it sets advancedOpen and keeps what the last preset wrote.
    ASSERT_TRUE(selectPreset(state, "custom"));
    EXPECT_TRUE(state.advancedOpen);
    EXPECT_EQ(state.texts.mw, "600.0");  // kept
    // The last id is 15, so 16 is the first one past the end. A refused id changes nothing: the
    // preset stays custom.
    EXPECT_FALSE(selectPreset(state, "16"));
    EXPECT_FALSE(selectPreset(state, ""));
    EXPECT_EQ(state.preset, "custom");
    EXPECT_FALSE(editField(state, u"colour", "red"));
}

// Statistics of the default structure.
TEST_F(Form, DefaultStatistics) {
    ASSERT_TRUE(generate(state));
    // 23 tubes of 3.84 m and 2 of 7.04 m make 102.40 m, and the frame runs 2 x (7.14 + 3.94) =
    // 22.16 m. The 23 tubes leave 22 gaps, hence 7040 / 22 = 320 mm each. Area weight divides by
    // the display area, not by the larger outer size: 382.3 / 27.03 = 14.1.
    const QList<StatRow> expected = {
        {"模组排列", "22 列 × 24 行", "", StatId::layout},
        {"显示区域", "7040×3840", "mm", StatId::displayArea},
        {"包框外尺寸", "7140×3940", "mm", StatId::outerSize},
        {"竖管 / 横管", "23 / 2", "根", StatId::tubeCounts},
        {"结构形式", "外框式", "", StatId::structure},
        {"管材规格", "40×20", "mm", StatId::tubeSize},
        {"每跨宽度", "320", "mm", StatId::span},
        {"整屏分辨率", "3784×2064", "px", StatId::resolution},
        {"结构管重量", "93.2", "kg", StatId::tubeWeight},
        {"包边框重量", "51.5", "kg", StatId::frameWeight},
        {"结构管总长", "102.40", "m", StatId::tubeLength},
        {"包边框总长", "22.16", "m", StatId::frameLength},
        // 528 modules of 0.45 kg hang on 144.7 kg of steel over 27.03 m2.
        {"屏体重量", "237.6", "kg", StatId::screenWeight},
        {"总重量", "382.3", "kg", StatId::grossWeight},
        {"单位面积重量", "14.1", "kg/m²", StatId::areaWeight},
    };
    EXPECT_EQ(stats(*state.model, ViewId::combined), expected);
    const QList<StatRow> power = stats(*state.model, ViewId::power);
    ASSERT_EQ(power.size(), 22);
    // 528 modules at 6 to a supply need 88 supplies, rated 88 x 200 W = 17.6 kW. By power alone a
    // supply at 80 % would carry 160 / 15, so 10 modules, but modulesPerSupply holds it to 6. The
    // 22 columns in threes give 8 regions.
    EXPECT_EQ(power.mid(0, 7), QList<StatRow>({{"电源数量", "88", "台", StatId::supplies},
                                               {"横向区域", "8", "个", StatId::regions},
                                               {"每台实际容量上限", "6", "块", StatId::supplyCapacity},
                                               {"每组横向最多", "3", "列", StatId::groupColumns},
                                               {"电源额定总功率", "17.6", "kW", StatId::supplyWatts},
                                               {"模组标称总功耗", "7920.0", "W", StatId::moduleWatts},
                                               {"输出电压", "5.0", "V", StatId::voltage}}));
    // The power view puts its own rows first, so the structure rows start at index 7 here and at
    // index 0 in the combined and data views.
    EXPECT_EQ(power.mid(7), expected);
    const SteelTotals totals = steelTotals(*state.model);
    EXPECT_EQ(totals.weight, "144.7 kg");
    EXPECT_EQ(totals.tonnes, "0.145 t");
}

// Statistics for a custom module and invalid power inputs.
TEST_F(Form, CustomStatistics) {
    // A gap below 50 makes the frame embedded, and a voltage of 0 rules out the supply
    // calculation. generate still succeeds because the view is not the power view, and stats then
    // drops the seven supply rows.
    type("mw", "330");
    type("gap", "20");
    type("voltage", "0");
    ASSERT_TRUE(generate(state));
    const QList<StatRow> rows = stats(*state.model, ViewId::power);
    ASSERT_EQ(rows.size(), 15);  // no supply rows without valid power inputs
    EXPECT_EQ(rows[4], (StatRow{"结构形式", "内嵌式", "", StatId::structure}));
    // 330 mm at the preset's 1.86 mm pitch: 177 pixels across, the 86 down unchanged.
    EXPECT_EQ(rows[7], (StatRow{"整屏分辨率", "3894×2064", "px", StatId::resolution}));
}

// The data view's rows follow the structure rows; rows that cannot be computed are left out.
TEST_F(Form, DataStatistics) {
    ASSERT_TRUE(generate(state));
    const QList<StatRow> rows = stats(*state.model, ViewId::data);
    // A card of 640 x 480 takes 3 x 5 modules of 172 x 86 pixels, so 22 x 24 modules need 8 x 5 =
    // 40 cards, and a port carries 936 Mbps / (60 x 24 bits) = 650 000 pixels. The first phase has
    // two of the four circuits, 36 supplies in all: 36 x 107.66 / 220 = 17.6 A. The average is 35
    // % of 7920 / 0.88 = 9000 W.
    ASSERT_EQ(rows.size(), 25);
    EXPECT_EQ(rows.mid(0, 15), stats(*state.model, ViewId::combined));
    // 90 W supplies draw 107.66 VA at 88 % and 0.95, so a 2816 VA circuit takes 26 of the 88.
    EXPECT_EQ(rows.mid(15),
              QList<StatRow>({{"接收卡数量", "40", "张", StatId::cards},
                              {"网口数量", "15", "个", StatId::ports},
                              {"发送卡数量", "4", "台", StatId::senders},
                              {"单网口带载", "650 000", "px", StatId::portLoad},
                              {"电源效率 / 功率因数", "88% / 0.95", "", StatId::supplyLosses},
                              {"市电回路", "4", "路 · 三相", StatId::circuits},
                              {"各相电流", "17.6 / 12.7 / 12.7", "A（不平衡 4.9）", StatId::phaseAmps},
                              {"平均功耗", "3150", "W（最大 9000）", StatId::averagePower},
                              {"发热量", "10748 / 30708", "BTU/h（平均 / 最大）", StatId::heat},
                              {"日耗电量", "37.80", "kWh", StatId::energyPerDay}}));

    // Lossless supplies give the modules' own figures.
    type("psuEfficiency", "100");
    type("powerFactor", "1");
    ASSERT_TRUE(generate(state));
    // Skips the 15 structure rows and the four card and port rows, which supply losses do not
    // touch. At 90 VA a supply, 31 fit on a 2816 VA circuit, so 88 need three, with 31, 31 and 26;
    // the last phase carries 26 x 90 / 220 = 10.6 A.
    EXPECT_EQ(stats(*state.model, ViewId::data).mid(19),
              QList<StatRow>({{"电源效率 / 功率因数", "100% / 1", "", StatId::supplyLosses},
                              {"市电回路", "3", "路 · 三相", StatId::circuits},
                              {"各相电流", "12.7 / 12.7 / 10.6", "A（不平衡 2.0）", StatId::phaseAmps},
                              {"平均功耗", "2772", "W（最大 7920）", StatId::averagePower},
                              {"发热量", "9458 / 27023", "BTU/h（平均 / 最大）", StatId::heat},
                              {"日耗电量", "33.26", "kWh", StatId::energyPerDay}}));

    type("phases", "1");
    type("voltage", "0");     // no supplies, so no mains circuits
    type("portMbps", "100");  // a card's block no longer fits on a port
    ASSERT_TRUE(generate(state));
    const QList<StatRow> partial = stats(*state.model, ViewId::data);
    // Six of the ten data rows are gone: cards, ports, senders and port load for want of a port
    // that fits, circuits and phase currents for want of supplies. The losses, power, heat and
    // energy rows need neither.
    ASSERT_EQ(partial.size(), 19);
    EXPECT_EQ(partial[15].label, "电源效率 / 功率因数");
    EXPECT_EQ(partial[16].label, "平均功耗");
    type("voltage", "5");
    // stats reads the stored model, so the restored voltage counts only after another generate.
    // The port rows are still left out, which puts the phase row at 17; one phase carries
    // everything, 7920 / 220 = 36.0 A, and so has no imbalance to show.
    ASSERT_TRUE(generate(state));
    EXPECT_EQ(stats(*state.model, ViewId::data)[17], (StatRow{"各相电流", "36.0", "A", StatId::phaseAmps}));
}

// A preset brings its module's weight; a typed weight counts as it is and keeps the preset, an
// older form without one weighs the default module.
TEST_F(Form, ModuleWeight) {
    ASSERT_TRUE(selectPreset(state, "15"));
    EXPECT_EQ(state.texts.moduleKg, "8.0");
    type("cols", "4");
    type("rows", "3");
    ASSERT_TRUE(generate(state));
    // Finds the row by id, so the test does not depend on its position. The id must be one that
    // the combined view lists, since the found position is dereferenced directly. The row is
    // returned by value, because the list dies with the call.
    const auto row = [&](StatId id) {
        const QList<StatRow> rows = stats(*state.model, ViewId::combined);
        return *std::find_if(rows.begin(), rows.end(), [&](const StatRow& r) { return r.id == id; });
    };
    // 4 x 3 modules of 8 kg weigh 96 kg; at the 7.5 kg typed below they weigh 90.
    EXPECT_EQ(row(StatId::screenWeight).value, "96.0");
    EXPECT_DOUBLE_EQ(state.model->grossWeight, 96 + state.model->totalWeight);
    // 2.56 x 1.44 m of display.
    EXPECT_NEAR(row(StatId::areaWeight).value.toDouble(), state.model->grossWeight / 3.6864, 0.05);
    type("moduleKg", "7.5");
    EXPECT_EQ(state.preset, "15");
    ASSERT_TRUE(generate(state));
    EXPECT_EQ(row(StatId::screenWeight).value, "90.0");
    type("moduleKg", "-1");
    EXPECT_FALSE(generate(state));
    EXPECT_EQ(state.error, "单块重量应为 0–200kg。");
}

// A preset fills the module's pixels and pitch; a typed size or pitch sets the pixels along it,
// typed pixels set the pitch, and each of them makes the module custom.
TEST_F(Form, CustomModulePitch) {
    ASSERT_TRUE(selectPreset(state, "8"));
    EXPECT_EQ(state.texts.pxW, "64");
    EXPECT_EQ(state.texts.pxH, "64");
    EXPECT_EQ(state.texts.pitch, "4.0");
    type("mw", "330");  // 82.5 rounds away from zero
    EXPECT_EQ(state.preset, "custom");
    EXPECT_EQ(state.texts.pxW, "83");
    EXPECT_EQ(state.texts.pxH, "64");
    ASSERT_TRUE(generate(state));
    // A typed size changes the pixels and leaves the pitch as it was, although 330 / 83 would be
    // about 3.98.
    EXPECT_EQ(state.model->params.pitch, 4.0);
    EXPECT_EQ(stats(*state.model, ViewId::data)[15].unit, QStringLiteral("张"));
    // One pitch serves both directions, so both pixel counts follow: 330 / 2 = 165 and 256 / 2 =
    // 128.
    type("pitch", "2");
    EXPECT_EQ(state.texts.pxW, "165");
    EXPECT_EQ(state.texts.pxH, "128");
    // The pitch follows the side just typed, 256 / 100 = 2.56. The other count is not adjusted:
    // 330 / 2.56 would be about 129, yet 165 stays.
    type("pxH", "100");
    EXPECT_EQ(state.texts.pitch, "2.56");
    EXPECT_EQ(state.texts.pxW, "165");
    // Unreadable entries leave the others alone; the range check names them.
    type("pitch", "x");
    EXPECT_EQ(state.texts.pxW, "165");
    // A count of zero yields no pitch, so that field keeps its unreadable text. With both entries
    // wrong, the refusal names the pixels.
    type("pxW", "0");
    EXPECT_EQ(state.texts.pitch, "x");
    EXPECT_FALSE(generate(state));
    EXPECT_EQ(state.error, "模组像素应为 1–4096 的整数。");
    // Selecting custom repairs nothing: the refused 0 stays in the field.
    ASSERT_TRUE(selectPreset(state, "custom"));
    EXPECT_EQ(state.texts.pxW, "0");
}

TEST_F(Form, ExportFileNames) {
    ASSERT_TRUE(generate(state));
    // The name joins the given label, the mounting, columns x rows and the display size, which
    // leaves out the wrap around the screen.
    EXPECT_EQ(exportBaseName(*state.model, "完整图"), QStringLiteral("LED-完整图-横装-22x24-7040x3840mm"));
    // Turned upright, the module's 337.5 mm height becomes its width: 3 x 337.5 = 1012.5 and 24 x
    // 320 = 7680. The label goes in as given, even when it starts with LED itself.
    setPortrait(state, true);
    type("mh", "337.5");
    type("cols", "3");
    ASSERT_TRUE(generate(state));
    EXPECT_EQ(exportBaseName(*state.model, "LED电源连接图"),
              QStringLiteral("LED-LED电源连接图-竖装-3x24-1012.5x7680mm"));
    EXPECT_EQ(exportBaseName(*state.model, "钢结构图"),
              QStringLiteral("LED-钢结构图-竖装-3x24-1012.5x7680mm"));
    EXPECT_EQ(drawViewByKey(u"modules")->button, QStringLiteral("模组排列图"));
    EXPECT_FALSE(drawViewByKey(u"3d"));
}

}  // namespace
}  // namespace pavexa
