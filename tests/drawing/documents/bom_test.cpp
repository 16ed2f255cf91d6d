#include <gtest/gtest.h>

#include <QDate>

#include <cmath>

#include "app/core/failure.h"
#include "app/core/number_text.h"
#include "app/drawing/documents/bom.h"
#include "app/drawing/documents/bom_tables.h"
#include "app/drawing/documents/cut_list.h"
#include "app/drawing/model/form.h"
#include "testing/case_names.h"
#include "testing/drawing_documents.h"
#include "testing/printers.h"
#include "tests/drawing/documents/document_models.h"

namespace pavexa {
namespace {

using test::modelWith;

// The value of a statistics row of `view`, read as a number.
double statistic(const DrawModel& model, ViewId view, const QString& label) {
    for (const StatRow& row : stats(model, view))
        if (row.label == label) return row.value.toDouble();
    ADD_FAILURE() << label.toStdString();
    return -1;
}

// The quantity of the line named `name` (and `details`, when given).
double quantity(const QList<BomLine>& lines, const QString& name, const QString& details = {}) {
    for (const BomLine& line : lines)
        if (line.name == name && (details.isEmpty() || line.details == details)) return line.quantity;
    ADD_FAILURE() << name.toStdString() << ' ' << details.toStdString();
    return -1;
}

class BomOf : public testing::TestWithParam<test::DocumentModel> {
  protected:
    BomOf() : model(modelWith(GetParam().change)), lines(billOfMaterials(model)) {}

    DrawModel model;
    QList<BomLine> lines;
};

// The counts are the statistics card's own figures.
TEST_P(BomOf, CountsAreTheStatistics) {
    EXPECT_EQ(quantity(lines, "LED模组"), double(model.params.cols * model.params.rows));
    EXPECT_EQ(quantity(lines, "接收卡"), statistic(model, ViewId::data, "接收卡数量"));
    EXPECT_EQ(quantity(lines, "发送卡"), statistic(model, ViewId::data, "发送卡数量"));
    EXPECT_EQ(quantity(lines, "LED电源"), statistic(model, ViewId::power, "电源数量"));
    EXPECT_EQ(quantity(lines, "市电回路"), statistic(model, ViewId::data, "市电回路"));
    // One cable per port, one per link between cards of a port: as many as there are cards.
    EXPECT_EQ(quantity(lines, "网线", "发送卡至接收卡"), statistic(model, ViewId::data, "网口数量"));
    EXPECT_EQ(quantity(lines, "网线", "发送卡至接收卡") + quantity(lines, "网线", "接收卡级联"),
              statistic(model, ViewId::data, "接收卡数量"));
    EXPECT_EQ(quantity(lines, "电源线"), statistic(model, ViewId::power, "电源数量"));
    // One DC cable and one ribbon per module, one distribution box per screen.
    EXPECT_EQ(quantity(lines, "直流电源线"), double(model.params.cols * model.params.rows));
    EXPECT_EQ(quantity(lines, "模组排线"), double(model.params.cols * model.params.rows));
    EXPECT_EQ(quantity(lines, "配电箱"), 1.0);
}

// The steel is ordered as the cut list's stock bars, one line per section; the net weights are
// the model's, and the totals block adds them up and weighs the bars bought.
TEST_P(BomOf, SteelAsOrdered) {
    const CutList cut = computeCutList(model);
    QList<BomLine> steel;
    for (const BomLine& line : lines)
        if (line.name == "钢管") steel.append(line);
    ASSERT_EQ(steel.size(), cut.sections.size());
    double netKg = 0;
    double orderedKg = 0;
    for (qsizetype i = 0; i < steel.size(); ++i) {
        const SectionCutting& section = cut.sections[i];
        EXPECT_EQ(steel[i].details, section.section.text() + "mm 原料管 " + fmt(cut.stockLength) + "mm");
        EXPECT_EQ(steel[i].quantity, double(section.bars));
        EXPECT_EQ(steel[i].unit, "根");
        EXPECT_TRUE(steel[i].remark.startsWith("净长 " + fixedDecimals(section.pieceLength / 1000, 2) +
                                               "m，理论重量 "))
            << steel[i].remark.toStdString();
        const double kg = steel[i].remark.section("理论重量 ", 1).section("kg", 0, 0).toDouble();
        netKg += kg;
        // The bars bought weigh what their length weighs at the section's own kg per metre.
        orderedKg += double(section.bars) * cut.stockLength * kg / section.pieceLength;
    }
    EXPECT_NEAR(netKg, model.totalWeight, 0.011 * double(steel.size()));
    const QList<BomLine> totals = bomTotals(model);
    ASSERT_EQ(totals.size(), 3);
    EXPECT_EQ(totals[0].name, "钢材理论重量");
    EXPECT_EQ(totals[0].quantity, model.totalWeight);
    EXPECT_EQ(totals[1].name, "原料管重量");
    EXPECT_NEAR(totals[1].quantity, orderedKg, 0.01 * orderedKg / std::max(netKg, 1.0) + 1e-9);
    EXPECT_GE(totals[1].quantity, totals[0].quantity);  // bars hold every piece and then some
    // The whole screen: every module at its weight on the net steel.
    EXPECT_EQ(totals[2].name, "整屏重量");
    EXPECT_DOUBLE_EQ(
        totals[2].quantity,
        double(model.params.cols * model.params.rows) * model.params.moduleKg + totals[0].quantity);
    // The weight total is no longer an item.
    for (const BomLine& line : lines)
        EXPECT_NE(line.unit, "kg") << line.name.toStdString();
}

// The consumables get their spares and the total is quantity plus spares; the sending cards
// (the controller), steel, network and AC cables, circuits and the distribution box get none.
TEST_P(BomOf, Spares) {
    const QStringList countable = {"LED模组", "接收卡", "LED电源", "直流电源线", "模组排线"};
    for (const BomLine& line : lines) {
        if (countable.contains(line.name)) {
            ASSERT_TRUE(line.spares) << line.name.toStdString();
            EXPECT_EQ(*line.spares, spareCount(qint64(line.quantity), model.params.spareRate));
        } else {
            EXPECT_FALSE(line.spares) << line.name.toStdString();
        }
        EXPECT_EQ(line.total(), line.quantity + double(line.spares.value_or(0)));
    }
}

// The table has the seven columns, one row per line, numbers as numbers, the totals in the
// footer and the header block when one is given.
TEST_P(BomOf, Table) {
    const DocTable table =
        bomTable(model, DocumentHeader{{"广场", "客户甲", "王工", "C"}, QDate(2027, 1, 2)});
    EXPECT_EQ(table.title, "物料清单");
    QStringList headers;
    for (const DocColumn& column : table.columns)
        headers << column.header;
    EXPECT_EQ(headers, QStringList({"名称", "规格", "数量", "单位", "备品", "合计", "备注"}));
    ASSERT_EQ(table.rows.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QList<DocCell>& row = table.rows[i];
        ASSERT_EQ(row.size(), 7);
        EXPECT_EQ(row[0].text, lines[i].name);
        EXPECT_EQ(row[2].number, lines[i].quantity);
        EXPECT_EQ(row[4].number.has_value(), lines[i].spares.has_value());
        EXPECT_EQ(row[5].number, lines[i].total());
        EXPECT_FALSE(row[6].number);
    }
    const QList<BomLine> totals = bomTotals(model);
    ASSERT_EQ(table.footer.size(), totals.size());
    for (qsizetype i = 0; i < totals.size(); ++i) {
        EXPECT_EQ(table.footer[i][0].text, totals[i].name);
        EXPECT_EQ(table.footer[i][2].number, totals[i].quantity);
    }
    ASSERT_EQ(table.header.size(), 5);
    EXPECT_EQ(table.header[0], QList<DocCell>({DocCell::of("项目名称"), DocCell::of("广场")}));
    EXPECT_EQ(table.header[2][1].text, "王工");
    EXPECT_EQ(table.header[3][1].text, "C");
    EXPECT_EQ(table.header[4], QList<DocCell>({DocCell::of("日期"), DocCell::of("2027-01-02")}));
    EXPECT_TRUE(bomTable(model).header.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Models, BomOf, testing::ValuesIn(test::kDocumentModels), test::ByName());

struct SpareCase {
    qint64 quantity;
    double rate;
    qint64 spares;
};

class Spares : public testing::TestWithParam<SpareCase> {};

// Rounded up to whole pieces, and not past a whole number by the rate's binary digits.
TEST_P(Spares, RoundedUp) {
    EXPECT_EQ(spareCount(GetParam().quantity, GetParam().rate), GetParam().spares);
}

INSTANTIATE_TEST_SUITE_P(Cases, Spares,
                         testing::Values(SpareCase{528, 3, 16}, SpareCase{100, 3, 3}, SpareCase{101, 3, 4},
                                         SpareCase{0, 3, 0}, SpareCase{7, 0, 0}, SpareCase{1, 0.1, 1},
                                         SpareCase{1000, 2.3, 23}, SpareCase{1000, 0.7, 7},
                                         SpareCase{300, 1.1, 4}, SpareCase{88, 100, 88}));

// A sending card and a spare rate of 3 % make no spare controller; 3 % of 100 DC cables is 3.
TEST(Bom, NoSpareController) {
    const QList<BomLine> lines = billOfMaterials(modelWith([](DrawParams& p) {
        p.cols = 10;
        p.rows = 10;
        p.spareRate = 3;
    }));
    for (const BomLine& line : lines) {
        if (line.name == "发送卡" || line.name == "配电箱") {
            EXPECT_FALSE(line.spares) << line.name.toStdString();
        }
        if (line.name == "直流电源线") {
            EXPECT_EQ(line.spares, 3);
        }
    }
}

// The portrait custom module names its size; its own pixels need no estimate.
TEST(Bom, CustomModuleTexts) {
    const QList<BomLine> lines = billOfMaterials(modelWith(test::kDocumentModels[3].change));
    EXPECT_EQ(lines[0].details, "自定义 500×250mm");
    EXPECT_EQ(lines[0].remark, "8 列 × 6 行，竖装");
    EXPECT_FALSE(lines[1].remark.contains("估算"));
    EXPECT_EQ(billOfMaterials(modelWith())[0].details, "P1.86 — 320×160mm");
}

struct FailureCase {
    const char* name;
    std::function<void(DrawParams&)> change;
    QString message;
};

class BomRefused : public testing::TestWithParam<FailureCase> {};

// Bad document inputs and layers that cannot be planned stop the documents with their message.
TEST_P(BomRefused, Message) {
    const DrawModel model = modelWith(GetParam().change);
    try {
        bomTables(model);
        ADD_FAILURE() << "made";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.message(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BomRefused,
    testing::Values(
        FailureCase{"spare rate NaN", [](DrawParams& p) { p.spareRate = std::nan(""); },
                    "备品率应为 0–100%。"},
        FailureCase{"spare rate over 100", [](DrawParams& p) { p.spareRate = 101; }, "备品率应为 0–100%。"},
        FailureCase{"first bad field",
                    [](DrawParams& p) {
                        p.spareRate = -1;
                        p.kerf = -1;
                    },
                    "备品率应为 0–100%。"},
        FailureCase{"short stock", [](DrawParams& p) { p.stockLength = 100; }, "原料管长应为 500–20000mm。"},
        FailureCase{"kerf infinite", [](DrawParams& p) { p.kerf = HUGE_VAL; }, "锯口应为 0–20mm。"},
        FailureCase{"no supply power", [](DrawParams& p) { p.supplyWatts = 0; }, "电源配置参数须大于 0。"},
        FailureCase{"module over card", [](DrawParams& p) { p.cardPxW = 100; },
                    "单个模组 172×86 px 超过接收卡带载面积 100×480 px。"},
        FailureCase{"supply over circuit", [](DrawParams& p) { p.breakerAmps = 0.1; },
                    "单台电源负载 107.66VA 超过单个市电回路容量 17.6VA。"}),
    test::ByName());

// A bad document input stops the documents, never the drawings.
TEST(Bom, BadInputKeepsDrawing) {
    DrawingState state;
    fillDefaults(state);
    ASSERT_TRUE(editField(state, u"spareRate", "三"));
    ASSERT_TRUE(generate(state)) << state.error.toStdString();
    try {
        bomTables(*state.model);
        ADD_FAILURE() << "made";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.message(), "备品率应为 0–100%。");
    }
}

}  // namespace
}  // namespace pavexa
