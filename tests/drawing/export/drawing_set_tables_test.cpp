#include <gtest/gtest.h>

#include "app/core/failure.h"
#include "app/drawing/documents/bom_tables.h"
#include "app/drawing/export/drawing_set_tables.h"
#include "app/drawing/model/form.h"
#include "testing/printers.h"

namespace pavexa {
namespace {

DrawingState formWith(const char* key, const QString& text) {
    DrawingState state;
    fillDefaults(state);
    editField(state, QString::fromLatin1(key), text);
    return state;
}

// The tables of the set for the form as it stands.
QList<DocTable> tablesOf(const DrawingState& state) {
    return drawingSetTables(computeModel(readParams(state)));
}

// The set carries the bill of materials and the cut list of the form as it stands, generated or
// not, with the totals as the last rows (the sheets' title blocks stand for the header block).
TEST(FormSetTables, FormsTables) {
    const DrawingState state = formWith("cols", "10");
    const DrawModel model = computeModel(readParams(state));
    DocTable bom = bomTable(model);
    ASSERT_FALSE(bom.footer.isEmpty());
    for (QList<DocCell> row : bom.footer) {
        row.resize(bom.columns.size());
        bom.rows.append(row);
    }
    bom.footer.clear();
    EXPECT_EQ(tablesOf(state), QList<DocTable>({bom, cutListTable(model)}));
    EXPECT_EQ(tablesOf(state)[0].rows.last()[0].text, "整屏重量");
}

// A table that cannot be made keeps its sheet with the reason; the other stands.
TEST(FormSetTables, Reason) {
    const QList<DocTable> tables = tablesOf(formWith("loadPercent", "120"));
    ASSERT_EQ(tables.size(), 2);
    EXPECT_EQ(tables[0].title, "物料清单");
    ASSERT_EQ(tables[0].rows.size(), 1);
    EXPECT_EQ(tables[0].columns[0].header, "此表无法生成");
    EXPECT_EQ(tables[0].rows[0][0].text, "负载比例不超过 100%，每台电源最多带载数为 1–32 的整数。");
    EXPECT_EQ(tables[1].title, "钢管下料单");
    EXPECT_GT(tables[1].rows.size(), 1);

    // A bad spare rate is checked by both tables.
    for (const DocTable& table : tablesOf(formWith("spareRate", "-3")))
        EXPECT_EQ(table.rows.value(0).value(0).text, "备品率应为 0–100%。") << table.title.toStdString();
}

// An invalid structure has no set at all.
TEST(FormSetTables, InvalidStructure) {
    EXPECT_THROW(tablesOf(formWith("cols", "0")), Failure);
}

}  // namespace
}  // namespace pavexa
