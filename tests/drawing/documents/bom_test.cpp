#include <gtest/gtest.h>

#include <cmath>

#include "app/core/failure.h"
#include "app/core/number_text.h"
#include "app/drawing/documents/bom.h"
#include "app/drawing/documents/bom_tables.h"
#include "app/drawing/model/form.h"
#include "testing/case_names.h"
#include "testing/drawing_documents.h"
#include "testing/printers.h"
#include "tests/drawing/documents/document_models.h"

namespace pavexa {
namespace {

using test::modelWith;

// The value of a statistics row of `view`, read as a number.
double statistic(const DrawModel& model, const QString& view, const QString& label) {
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
    EXPECT_EQ(quantity(lines, "接收卡"), statistic(model, "data", "接收卡数量"));
    EXPECT_EQ(quantity(lines, "发送卡"), statistic(model, "data", "发送卡数量"));
    EXPECT_EQ(quantity(lines, "LED电源"), statistic(model, "power", "电源数量"));
    EXPECT_EQ(quantity(lines, "市电回路"), statistic(model, "data", "市电回路"));
    // One cable per port, one per link between cards of a port: as many as there are cards.
    EXPECT_EQ(quantity(lines, "网线", "发送卡至接收卡"), statistic(model, "data", "网口数量"));
    EXPECT_EQ(quantity(lines, "网线", "发送卡至接收卡") + quantity(lines, "网线", "接收卡级联"),
              statistic(model, "data", "接收卡数量"));
    EXPECT_EQ(quantity(lines, "电源线"), statistic(model, "power", "电源数量"));
}

// The steel is the model's to the last bit, and shows as the statistics show it.
TEST_P(BomOf, SteelIsTheModels) {
    EXPECT_EQ(quantity(lines, "结构管"), model.tubeLength);
    EXPECT_EQ(quantity(lines, "钢材理论重量"), model.totalWeight);
    const QList<StatRow> rows = stats(model, "steel");
    const auto shown = [&](const QString& label) {
        for (const StatRow& row : rows)
            if (row.label == label) return row.value;
        return QString();
    };
    const DocTable table = bomTable(model);
    const auto cell = [&](const QString& name, int column) {
        for (const QList<DocCell>& row : table.rows)
            if (row[0].text == name) return row[column];
        return DocCell();
    };
    EXPECT_EQ(cell("结构管", 2).text, shown("结构管总长"));
    EXPECT_TRUE(cell("结构管", 6).text.startsWith("理论重量 " + fixedDecimals(model.tubeWeight, 2) + "kg；"));
    if (model.embedded) {
        EXPECT_TRUE(cell("包边框管", 0).text.isEmpty());  // no such line
    } else {
        EXPECT_EQ(quantity(lines, "包边框管"), model.frameLength);
        EXPECT_EQ(cell("包边框管", 2).text, shown("包边框总长"));
        EXPECT_TRUE(
            cell("包边框管", 6).text.startsWith("理论重量 " + fixedDecimals(model.frameWeight, 2) + "kg；"));
    }
}

// Countable parts get their spares and the total is quantity plus spares; steel, cables and
// circuits get none.
TEST_P(BomOf, Spares) {
    const QStringList countable = {"LED模组", "接收卡", "发送卡", "LED电源"};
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

// The table has the seven columns, one row per line, numbers as numbers.
TEST_P(BomOf, Table) {
    const DocTable table = bomTable(model);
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
                    "单台电源负载 90W 超过单个市电回路容量 17.6W。"}),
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
