#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <tuple>

#include "app/drawing/documents/bom.h"
#include "app/pricing/capital_numerals.h"
#include "app/pricing/quotation.h"
#include "app/pricing/quotation_tables.h"
#include "testing/drawing_documents.h"
#include "testing/printers.h"
#include "testing/table_readers.h"

namespace pavexa {
namespace {

const ProjectInfo kProject{QStringLiteral("东门广场"), QStringLiteral("星河传媒"), QStringLiteral("李工"),
                           QStringLiteral("B")};
const QDate kDay(2026, 12, 17);

PriceList prices(double markup = 30, double discount = 5, double tax = 13) {
    PriceList list = examplePrices();
    list.example = false;
    list.costs[PriceKind::module] = Money::fromCents(11850);
    list.terms.markupPercent = markup;
    list.terms.discountPercent = discount;
    list.terms.taxPercent = tax;
    return list;
}

// Every priced line is a line of the bill of materials with the same quantity (spares
// included), or the ordered steel weight of its totals, or a service; each amount is quantity ×
// unit price, the unit price cost × (1 + markup), all to the cent.
TEST(Quotation, TiedToTheBillOfMaterials) {
    const DrawModel model = test::modelWith();
    const Quotation q = makeQuotation(model, prices(), kProject, kDay);
    const QList<BomLine> bom = billOfMaterials(model);
    const QList<BomLine> totals = bomTotals(model);
    qsizetype fromBom = 0;
    for (const QuoteLine& line : q.lines) {
        SCOPED_TRACE(line.name.toStdString() + " " + line.details.toStdString());
        const auto same = [&](const BomLine& b) { return b.name == line.name && b.details == line.details; };
        if (const auto found = std::find_if(bom.begin(), bom.end(), same); found != bom.end()) {
            EXPECT_EQ(line.quantity, found->total());
            EXPECT_EQ(line.unit, found->unit);
            ++fromBom;
        } else if (line.kind == PriceKind::steelKg) {
            EXPECT_NEAR(line.quantity, totals[1].quantity, 0.005);
            EXPECT_EQ(line.details, totals[1].details);
        } else {
            EXPECT_TRUE(line.kind == PriceKind::transportM2 || line.kind == PriceKind::installM2 ||
                        line.kind == PriceKind::designLump);
        }
        EXPECT_EQ(line.unitPrice, line.unitCost.percent(13000));
        // Checked in decimal text arithmetic of its own: the amount is within half a cent of
        // the exact product.
        const long double exact = (long double)line.unitPrice.cents() * (long double)line.quantity;
        EXPECT_LE(std::abs((long double)line.amount.cents() - exact), 0.5L + 1e-9L);
    }
    // Every bill of materials line of a priced kind is on the quotation; the steel bars only by weight.
    for (const BomLine& line : bom) {
        if (line.name == "钢管") continue;
        EXPECT_TRUE(std::any_of(q.lines.begin(), q.lines.end(), [&](const QuoteLine& l) {
            return l.name == line.name && l.details == line.details;
        })) << line.name.toStdString();
    }
    EXPECT_EQ(fromBom, bom.size() - std::count_if(bom.begin(), bom.end(),
                                                  [](const BomLine& b) { return b.name == "钢管"; }));
}

// One priced kind, checked by hand: 1 000.00 at 30 % is 1 300.00; 5 % off is 65.00; 13 % of
// 1 235.00 is 160.55; the total 1 395.55 in capitals.
TEST(Quotation, TotalsByHand) {
    PriceList list;
    list.costs[PriceKind::designLump] = Money::fromCents(100000);
    list.terms.discountPercent = 5;
    const Quotation q = makeQuotation(test::modelWith(), list, kProject, kDay);
    ASSERT_EQ(q.lines.size(), 1);
    EXPECT_EQ(q.lines[0].name, "设计及图纸");
    EXPECT_EQ(q.subtotal.cents(), 130000);
    EXPECT_EQ(q.discount.cents(), 6500);
    EXPECT_EQ(q.tax.cents(), 16055);
    EXPECT_EQ(q.total.cents(), 139555);
    EXPECT_EQ(q.costTotal.cents(), 100000);
    EXPECT_EQ(capitalNumerals(q.total), "人民币壹仟叁佰玖拾伍元伍角伍分");
    EXPECT_EQ(q.number, "20261217-东门广场");
    EXPECT_EQ(q.validUntil, QDate(2027, 1, 16));
}

// The totals are the sums of the lines, rounded once each, whatever the terms.
TEST(Quotation, TotalsAreTheLines) {
    for (const auto& [markup, discount, tax] :
         {std::tuple{30.0, 5.0, 13.0}, {0.0, 0.0, 0.0}, {12.5, 3.3, 6.0}}) {
        const Quotation q = makeQuotation(test::modelWith(), prices(markup, discount, tax), kProject, kDay);
        Money sum;
        for (const QuoteLine& line : q.lines)
            sum += line.amount;
        EXPECT_EQ(q.subtotal, sum);
        EXPECT_EQ(q.discount, q.subtotal.percent(basisPoints(discount)));
        EXPECT_EQ(q.tax, (q.subtotal - q.discount).percent(basisPoints(tax)));
        EXPECT_EQ(q.total, q.subtotal - q.discount + q.tax);
    }
}

// Kinds without a cost are left off; the example prices are marked on the sheet.
TEST(Quotation, LeftOffAndMarked) {
    PriceList list = prices();
    list.costs.erase(PriceKind::powerCable);
    list.costs[PriceKind::ribbonCable] = Money();
    const Quotation q = makeQuotation(test::modelWith(), list, kProject, kDay);
    for (const QuoteLine& line : q.lines) {
        EXPECT_NE(line.kind, PriceKind::powerCable);
        EXPECT_NE(line.kind, PriceKind::ribbonCable);
    }
    EXPECT_FALSE(quotationTable(q).header.contains(QList<DocCell>{DocCell::of(kExamplePricesMark)}));
    const DocTable example =
        quotationTable(makeQuotation(test::modelWith(), examplePrices(), kProject, kDay));
    EXPECT_EQ(example.header[1][0].text, "示例价格");
}

// The value of the numeric cell of the row whose first cell reads `label`.
std::optional<double> amountOf(const QJsonArray& rows, const QString& label, QString* format = nullptr) {
    for (const QJsonValue& row : rows) {
        if (row[0]["value"].toString() != label) continue;
        for (const QJsonValue& cell : row.toArray())
            if (cell["number"].toBool()) {
                if (format) *format = cell["format"].toString();
                return cell["value"].toDouble();
            }
    }
    return std::nullopt;
}

// openpyxl reads both sheets: the header bold and frozen, amounts as numbers in the money
// format, the totals rows and 大写, printable on A4 at the page's width; the costing has the
// margin of every line.
TEST(Quotation, Workbook) {
    const Quotation q = makeQuotation(test::modelWith(), prices(), kProject, kDay);
    QString error;
    const QJsonArray sheets = test::readXlsx(quotationXlsx(q), &error);
    ASSERT_EQ(sheets.size(), 2) << error.toStdString();
    const QJsonObject quote = sheets[0].toObject();
    EXPECT_EQ(quote["name"].toString(), "报价单");
    EXPECT_EQ(quote["paper"].toInt(), 9);
    EXPECT_EQ(quote["fitWidth"].toInt(), 1);
    const QJsonArray rows = quote["rows"].toArray();
    EXPECT_EQ(rows[0][0]["value"].toString(), "东门广场 报价单");
    qsizetype headerRow = -1;
    for (qsizetype r = 0; r < rows.size(); ++r)
        if (rows[r][0]["value"].toString() == "序号") headerRow = r;
    ASSERT_GT(headerRow, 0);
    EXPECT_EQ(quote["freeze"].toString(), "A" + QString::number(headerRow + 2));
    QStringList headers;
    for (const QJsonValue& cell : rows[headerRow].toArray()) {
        headers << cell["value"].toString();
        EXPECT_TRUE(cell["bold"].toBool());
    }
    EXPECT_EQ(headers, QStringList({"序号", "名称", "规格", "单位", "数量", "单价", "金额", "备注"}));
    for (qsizetype i = 0; i < q.lines.size(); ++i) {
        const QJsonArray row = rows[headerRow + 1 + i].toArray();
        EXPECT_EQ(row[1]["value"].toString(), q.lines[i].name);
        EXPECT_EQ(row[4]["value"].toDouble(), q.lines[i].quantity);
        EXPECT_EQ(row[5]["value"].toDouble(), q.lines[i].unitPrice.toReal());
        EXPECT_EQ(row[6]["value"].toDouble(), q.lines[i].amount.toReal());
        EXPECT_EQ(row[6]["format"].toString(), "¥#,##0.00");
    }
    QString format;
    EXPECT_EQ(amountOf(rows, "小计", &format), q.subtotal.toReal());
    EXPECT_EQ(format, "¥#,##0.00");
    EXPECT_EQ(amountOf(rows, "折扣"), q.discount.toReal());
    EXPECT_EQ(amountOf(rows, "税额"), q.tax.toReal());
    EXPECT_EQ(amountOf(rows, "合计"), q.total.toReal());
    bool capitals = false;
    for (const QJsonValue& row : rows)
        if (row[0]["value"].toString() == "大写")
            capitals = row[1]["value"].toString() == capitalNumerals(q.total);
    EXPECT_TRUE(capitals);

    const QJsonObject costing = sheets[1].toObject();
    EXPECT_EQ(costing["name"].toString(), "成本核算");
    const QJsonArray costRows = costing["rows"].toArray();
    const std::optional<double> margin = [&]() -> std::optional<double> {
        for (const QJsonValue& row : costRows)
            if (row[1]["value"].toString() == "设计及图纸") return row[8]["value"].toDouble();
        return std::nullopt;
    }();
    EXPECT_EQ(margin, 23.1);  // 30 % on cost is 23.1 % of the price
}

}  // namespace
}  // namespace pavexa
