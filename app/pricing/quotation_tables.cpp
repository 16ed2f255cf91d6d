/*
 * Lays a finished quotation out as two tables, the offer for the buyer and an internal costing,
 * and packs both into one workbook. Amounts are taken from the Quotation and not priced again;
 * only profit and margin are worked out here. Cells are placed by position, so the rows and
 * footers must follow the column lists at the top of each table function. A column added or moved
 * there means changing these rows as well.
 */
#include "app/pricing/quotation_tables.h"

#include "app/drawing/documents/table_xlsx.h"
#include "app/pricing/capital_numerals.h"

namespace pavexa {

namespace {

const DocCell kEmpty;

DocCell labelCell(const QString& text) {
    return DocCell::of(text);
}

// The gross margin in percent with one decimal, on the cents: none for a line sold for nothing.
DocCell marginCell(Money sell, Money cost) {
    // Also keeps the division below from dividing by zero, for instance in the footer when the
    // discount is 100 %.
    if (sell.isZero()) return kEmpty;
    // Multiplied by 1000 before dividing so that one decimal of the percentage survives in whole
    // numbers. Sold at 200.00 with a cost of 150.00: 5000 × 1000 / 20000 = 250, shown as 25.0. A
    // sale below cost gives a negative margin.
    const qint64 permille = roundedQuotient((sell - cost).cents() * 1000, sell.cents());
    return DocCell::of(static_cast<double>(permille) / 10, 1);
}

}  // namespace

DocCell moneyCell(Money amount) {
    // Carries both the written amount and its numeric value, and the flag marks the number as
    // money.
    DocCell cell{amount.text(), amount.toReal()};
    cell.money = true;
    return cell;
}

DocTable quotationTable(const Quotation& q) {
    DocTable table{kQuotationLabel,
                   {{QStringLiteral("序号"), 6, true},
                    {QStringLiteral("名称"), 12, false},
                    {QStringLiteral("规格"), 26, false},
                    {QStringLiteral("单位"), 6, false},
                    {QStringLiteral("数量"), 10, true},
                    {QStringLiteral("单价"), 14, true},
                    {QStringLiteral("金额"), 16, true},
                    {QStringLiteral("备注"), 30, false}},
                   {}};
    // The project's name goes before the label only when it is more than blanks, so the title has
    // no leading space without one.
    const QString title =
        (q.project.name.trimmed().isEmpty() ? QString() : q.project.name.trimmed() + u' ') + kQuotationLabel;
    table.header.append({labelCell(title)});
    // Placed right under the title, so a quotation made from example prices says so before its
    // number and customer.
    if (q.example)
        table.header.append({labelCell(kExamplePricesMark),
                             DocCell::of(QStringLiteral("本报价按内置示例价格生成，仅供参考"))});
    table.header.append({labelCell(QStringLiteral("报价单号")), DocCell::of(q.number)});
    table.header.append({labelCell(QStringLiteral("日期")), DocCell::of(q.date.toString(Qt::ISODate))});
    table.header.append(
        {labelCell(QStringLiteral("有效期至")), DocCell::of(q.validUntil.toString(Qt::ISODate))});
    table.header.append({labelCell(QStringLiteral("客户")), DocCell::of(q.project.customer)});
    table.header.append({labelCell(QStringLiteral("项目名称")), DocCell::of(q.project.name)});
    table.header.append({labelCell(QStringLiteral("设计")), DocCell::of(q.project.designer)});

    // Lines are numbered as they stand in the quotation, after unpriced kinds were dropped, so the
    // numbers have no gaps.
    for (qsizetype i = 0; i < q.lines.size(); ++i) {
        const QuoteLine& line = q.lines[i];
        table.rows.append({DocCell::of(static_cast<double>(i + 1)), DocCell::of(line.name),
                           DocCell::of(line.details), DocCell::of(line.unit),
                           DocCell::of(line.quantity, line.decimals), moneyCell(line.unitPrice),
                           moneyCell(line.amount), DocCell::of(line.remark)});
    }

    // Seven cells for eight columns: the note falls under 规格 and the amount under 金额, while the
    // last column, 备注, is left out. Moving a column above means moving these cells.
    const auto totalRow = [](const QString& label, Money amount, const QString& note = {}) {
        return QList<DocCell>{labelCell(label), kEmpty, DocCell::of(note), kEmpty,
                              kEmpty,           kEmpty, moneyCell(amount)};
    };
    const PriceTerms& t = q.terms;
    // The discount is shown as a positive amount although the total subtracts it. The amount in
    // words is made from the total after tax, the sum the buyer pays.
    table.footer = {
        totalRow(QStringLiteral("小计"), q.subtotal),
        totalRow(QStringLiteral("折扣"), q.discount, fixedDecimals(t.discountPercent, 2) + u'%'),
        totalRow(QStringLiteral("税额"), q.tax,
                 QStringLiteral("税率 ") + fixedDecimals(t.taxPercent, 2) + u'%'),
        totalRow(QStringLiteral("合计"), q.total),
        {labelCell(QStringLiteral("大写")), DocCell::of(capitalNumerals(q.total))},
        {labelCell(QStringLiteral("付款方式")), DocCell::of(t.payment)},
        {labelCell(QStringLiteral("交货期")), DocCell::of(t.delivery)},
        {labelCell(QStringLiteral("质保")), DocCell::of(t.warranty)},
        {labelCell(QStringLiteral("报价有效期")), DocCell::of(QStringLiteral("%1 天").arg(t.validityDays))},
    };
    return table;
}

// Shows unit costs and profit, which quotationTable() leaves out. Line margins are taken before
// the discount, so with a discount the lines' profits add up to more than the profit in the
// footer.
DocTable costingTable(const Quotation& q) {
    DocTable table{kCostingLabel,
                   {{QStringLiteral("序号"), 6, true},
                    {QStringLiteral("名称"), 12, false},
                    {QStringLiteral("规格"), 26, false},
                    {QStringLiteral("数量"), 10, true},
                    {QStringLiteral("成本单价"), 12, true},
                    {QStringLiteral("成本金额"), 14, true},
                    {QStringLiteral("销售金额"), 14, true},
                    {QStringLiteral("毛利"), 14, true},
                    {QStringLiteral("毛利率（%）"), 10, true}},
                   {}};
    table.header.append({labelCell(QStringLiteral("报价单号")), DocCell::of(q.number)});
    table.header.append({labelCell(QStringLiteral("加价率（%）")), DocCell::of(q.terms.markupPercent, 2)});
    for (qsizetype i = 0; i < q.lines.size(); ++i) {
        const QuoteLine& line = q.lines[i];
        // Profit is the difference of the two rounded amounts in the same row, so the row can be
        // checked by subtraction.
        table.rows.append({DocCell::of(static_cast<double>(i + 1)), DocCell::of(line.name),
                           DocCell::of(line.details), DocCell::of(line.quantity, line.decimals),
                           moneyCell(line.unitCost), moneyCell(line.costAmount), moneyCell(line.amount),
                           moneyCell(line.amount - line.costAmount),
                           marginCell(line.amount, line.costAmount)});
    }
    // The margin of the offer is taken on what the buyer pays before tax, after the discount.
    const Money sold = q.subtotal - q.discount;
    // Nine cells for nine columns, so each sum stands under its own heading. With a subtotal of
    // 1000.00, a discount of 200.00 and a cost of 600.00: sold 800.00, profit 200.00, margin 25.0.
    table.footer = {
        {labelCell(QStringLiteral("合计")), kEmpty, DocCell::of(QStringLiteral("折扣后、未税")), kEmpty,
         kEmpty, moneyCell(q.costTotal), moneyCell(sold), moneyCell(sold - q.costTotal),
         marginCell(sold, q.costTotal)},
    };
    return table;
}

QByteArray quotationXlsx(const Quotation& quotation) {
    // The buyer's table comes first and the costing second, in the same workbook. Whoever gets
    // this file also sees costs and margins; quotationTable() alone gives the offer without them.
    return xlsxBytes({quotationTable(quotation), costingTable(quotation)});
}

}  // namespace pavexa
