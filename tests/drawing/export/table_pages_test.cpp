#include <gtest/gtest.h>

#include <numeric>

#include "app/drawing/export/table_pages.h"
#include "app/drawing/export/title_block.h"
#include "testing/case_names.h"
#include "testing/printers.h"

namespace pavexa {
namespace {

// Columns share the width in proportion to their hints; a hint below one counts as one.
TEST(TableColumns, ShareWidth) {
    const QList<double> widths =
        tableColumnWidths({{"序号", 4, true}, {"名称", 12, false}, {"空", 0, false}, {"负", -3, false}}, 180);
    ASSERT_EQ(widths.size(), 4);
    EXPECT_DOUBLE_EQ(widths[0], 40);
    EXPECT_DOUBLE_EQ(widths[1], 120);
    EXPECT_DOUBLE_EQ(widths[2], 10);
    EXPECT_DOUBLE_EQ(widths[3], 10);
    EXPECT_DOUBLE_EQ(std::accumulate(widths.cbegin(), widths.cend(), 0.0), 180);
}

struct PagingCase {
    const char* name;
    qsizetype rows;
    int perPage;
    QList<TablePage> pages;
};

class TablePaging : public testing::TestWithParam<PagingCase> {};

// Rows are cut into sheets in order; a table without rows still gets its sheet.
TEST_P(TablePaging, Sheets) {
    EXPECT_EQ(tablePages(GetParam().rows, GetParam().perPage), GetParam().pages);
}

INSTANTIATE_TEST_SUITE_P(Cases, TablePaging,
                         testing::Values(PagingCase{"Empty", 0, 30, {{0, 0}}},
                                         PagingCase{"OneRow", 1, 30, {{0, 1}}},
                                         PagingCase{"ExactlyFull", 60, 30, {{0, 30}, {30, 30}}},
                                         PagingCase{"OneOver", 61, 30, {{0, 30}, {30, 30}, {60, 1}}}),
                         test::ByName());

// The A3 sheet takes about thirty rows under the heading and the header row.
TEST(TableSheets, RowsPerSheet) {
    const int rows = tableRowsPerPage(sheet::content());
    EXPECT_GE(rows, 25);
    EXPECT_LE(rows, 40);
    EXPECT_EQ(tableRowsPerPage(QRectF(0, 0, 100, 10)), 1);  // never none
}

// A table on one sheet keeps its title; continued sheets are numbered.
TEST(TableSheets, Titles) {
    EXPECT_EQ(tablePageTitle("物料清单", 0, 1), "物料清单");
    EXPECT_EQ(tablePageTitle("物料清单", 0, 3), "物料清单（1/3）");
    EXPECT_EQ(tablePageTitle("物料清单", 2, 3), "物料清单（3/3）");
}

}  // namespace
}  // namespace pavexa
