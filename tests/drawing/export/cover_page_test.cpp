#include <gtest/gtest.h>

#include <functional>

#include "app/drawing/export/cover_page.h"
#include "app/drawing/model/data_mains.h"
#include "app/drawing/model/form.h"
#include "testing/case_names.h"
#include "testing/drawing_documents.h"
#include "testing/printers.h"

namespace pavexa {
namespace {

QStringList labelsOf(const QList<StatRow>& rows) {
    QStringList labels;
    for (const StatRow& row : rows)
        labels << row.label;
    return labels;
}

struct FigureCase {
    const char* name;
    std::function<void(DrawParams&)> change;
    QStringList missing;  // figures a layer with invalid inputs cannot give
};

class KeyFigures : public testing::TestWithParam<FigureCase> {};

// The cover's figures are the statistics card's own rows, the steel total included; a layer
// whose inputs are invalid leaves its figures out and the others stand.
TEST_P(KeyFigures, FromStatistics) {
    const DrawModel model = test::modelWith(GetParam().change);
    const QList<StatRow> card = stats(model, ViewId::power) + dataStatRows(model);
    const QList<StatRow> figures = keyFigures(model);
    QStringList expected = {"模组排列",       "显示区域", "包框外尺寸",   "整屏分辨率", "理论总用钢量",
                            "屏体重量",       "总重量",   "单位面积重量", "电源数量",   "电源额定总功率",
                            "模组标称总功耗", "平均功耗", "接收卡数量",   "发送卡数量", "网口数量",
                            "市电回路",       "各相电流"};
    for (const QString& label : GetParam().missing)
        expected.removeOne(label);
    EXPECT_EQ(labelsOf(figures), expected);
    for (const StatRow& figure : figures) {
        if (figure.label == "理论总用钢量")
            EXPECT_EQ(figure.value, steelTotals(model).weight);
        else
            EXPECT_TRUE(card.contains(figure)) << figure.label.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyFigures,
                         testing::Values(FigureCase{"Defaults", {}, {}},
                                         FigureCase{"PowerInvalid",
                                                    [](DrawParams& p) { p.loadPercent = 120; },
                                                    {"电源数量", "电源额定总功率", "模组标称总功耗",
                                                     "市电回路", "各相电流"}},
                                         FigureCase{"DataPlanImpossible",
                                                    [](DrawParams& p) { p.portMbps = 100; },
                                                    {"接收卡数量", "发送卡数量", "网口数量"}}),
                         test::ByName());

QList<SheetIndexEntry> sheets(int count, int firstPage = 2) {
    QList<SheetIndexEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.append({QString("图%1").arg(i), firstPage + i, firstPage + i});
    return entries;
}

// One line per sheet while they fit; a table's sheets on one line when not; and when even that
// is too long, the lines that fit and one for the rest.
TEST(SheetIndex, Fitting) {
    const int capacity = sheetIndexCapacity();
    ASSERT_GT(capacity, 20);
    const QList<SheetIndexEntry> grouped = {{"完整图", 2, 2}, {"物料清单", 3, 70}};
    EXPECT_EQ(fittingSheetIndex(sheets(capacity), grouped), sheets(capacity));
    EXPECT_EQ(fittingSheetIndex(sheets(capacity + 1), grouped), grouped);

    const QList<SheetIndexEntry> tooMany = sheets(capacity + 5);
    const QList<SheetIndexEntry> shown = fittingSheetIndex(tooMany, tooMany);
    ASSERT_EQ(shown.size(), capacity);
    EXPECT_EQ(shown.first(capacity - 1), tooMany.first(capacity - 1));
    EXPECT_EQ(shown.last(), (SheetIndexEntry{"……", capacity + 1, capacity + 6}));
}

TEST(SheetIndex, Pages) {
    EXPECT_EQ(sheetIndexPages({"完整图", 2, 2}), "2");
    EXPECT_EQ(sheetIndexPages({"物料清单", 7, 12}), "7–12");
}

}  // namespace
}  // namespace pavexa
