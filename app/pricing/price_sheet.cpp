/*
 * Converts a price list to and from spreadsheet rows, and picks JSON or a table by the file's
 * extension. Export lays out the kinds as rows and the terms as a footer of label and value.
 * Import does not fill a PriceList from the rows: it rebuilds the JSON document and passes it to
 * parsePriceList(), so ranges, repeated kinds and defaults are handled in one place. Both
 * directions share termRows(), whose labels are what import matches.
 */
#include "app/pricing/price_sheet.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "app/core/failure.h"
#include "app/core/number_text.h"
#include "app/drawing/documents/table_file.h"
#include "app/pricing/price_list_file.h"
#include "app/pricing/table_file_reader.h"

namespace pavexa {

namespace {

const QString kTitle = QStringLiteral("价格表");
const QString kKindHeader = QStringLiteral("种类");

// A term's label in the sheet and its key in the price list file ("terms." for the texts).
struct TermRow {
    // The label is compared as a whole on import, so a sheet saved with an older wording is no
    // longer recognised once it changes. `number` tells whether the value must parse as a number
    // or is kept as text.
    QString label;
    QString key;
    bool number;
};

const QList<TermRow>& termRows() {
    // priceListTable() pairs these rows with its values by position, so a row added, removed or
    // moved here needs the same change there.
    static const QList<TermRow> rows = {
        {QStringLiteral("加价率（%）"), QStringLiteral("markupPercent"), true},
        {QStringLiteral("折扣（%）"), QStringLiteral("discountPercent"), true},
        {QStringLiteral("税率（%）"), QStringLiteral("taxPercent"), true},
        {QStringLiteral("付款方式"), QStringLiteral("terms.payment"), false},
        {QStringLiteral("交货期"), QStringLiteral("terms.delivery"), false},
        {QStringLiteral("质保"), QStringLiteral("terms.warranty"), false},
        {QStringLiteral("报价有效期（天）"), QStringLiteral("terms.validityDays"), true},
    };
    return rows;
}

// Takes the row's index from 0 and shows it from 1, as a spreadsheet numbers its rows. It never
// returns, which lets callers go on to use the value they have just checked.
[[noreturn]] void refuseRow(qsizetype index, const QString& why) {
    throw Failure::badInput(QStringLiteral("价格表第 %1 行%2").arg(index + 1).arg(why));
}

double numberOf(const QString& text, qsizetype index) {
    const std::optional<double> number = readReal(text.trimmed());
    if (!number) refuseRow(index, QStringLiteral("应为数字，而不是“%1”").arg(text));
    return *number;
}

}  // namespace

DocTable priceListTable(const PriceList& list) {
    DocTable table{kTitle,
                   {{kKindHeader, 16, false},
                    {QStringLiteral("名称"), 14, false},
                    {QStringLiteral("单位"), 6, false},
                    {QStringLiteral("成本单价"), 12, true}},
                   {}};
    // A kind without a cost still gets a row, with a cost of 0, so there is a line to fill in.
    // Import reads that 0 back as no cost.
    for (const PriceKindInfo& info : priceKinds())
        table.rows.append({DocCell::of(info.key), DocCell::of(info.name), DocCell::of(info.unit),
                           DocCell::of(list.cost(info.kind).toReal(), 2)});
    const PriceTerms& t = list.terms;
    // In the order of termRows(): index 3, for example, is the payment text in both lists.
    const QList<DocCell> values = {DocCell::of(t.markupPercent, 2), DocCell::of(t.discountPercent, 2),
                                   DocCell::of(t.taxPercent, 2),    DocCell::of(t.payment),
                                   DocCell::of(t.delivery),         DocCell::of(t.warranty),
                                   DocCell::of(t.validityDays)};
    for (qsizetype i = 0; i < termRows().size(); ++i)
        table.footer.append({DocCell::of(termRows()[i].label), values[i]});
    return table;
}

PriceList priceListFromRows(const QList<QStringList>& rows) {
    // Built into the file's shape so that one reader checks both.
    QJsonObject root{{QStringLiteral("format"), kPriceListFormat.format}, {QStringLiteral("version"), 1}};
    QJsonObject terms;
    QJsonArray items;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QStringList& row = rows[r];
        const QString first = row.value(0).trimmed();
        // The first cell alone decides what a row is, so a row whose first cell is blank is passed
        // over even if other cells are filled.
        if (first.isEmpty() || first == kTitle || first == kKindHeader) continue;
        if (priceKindByKey(first)) {
            // Only the key and the fourth column count; edits to the name or unit are ignored.
            // value(3) gives an empty string for a shorter row, and an empty cost becomes 0, which
            // means not priced.
            const QString cost = row.value(3).trimmed();
            items.append(QJsonObject{{QStringLiteral("kind"), first},
                                     {QStringLiteral("unitCost"), cost.isEmpty() ? 0.0 : numberOf(cost, r)}});
            continue;
        }
        const auto term = std::find_if(termRows().begin(), termRows().end(),
                                       [&](const TermRow& t) { return t.label == first; });
        // Anything that is neither a kind nor a term is refused, so a mistyped key cannot silently
        // drop a price.
        if (term == termRows().end()) refuseRow(r, QStringLiteral("无法识别：“%1”").arg(first));
        const QString text = row.value(1);
        const QJsonValue value = term->number ? QJsonValue(numberOf(text, r)) : QJsonValue(text);
        // mid(6) cuts off "terms.", so "terms.payment" goes into the nested object as "payment".
        // insert() replaces, so the last of several rows with the same label wins.
        if (term->key.startsWith(QStringLiteral("terms.")))
            terms.insert(term->key.mid(6), value);
        else
            root.insert(term->key, value);
    }
    if (!terms.isEmpty()) root.insert(QStringLiteral("terms"), terms);
    root.insert(QStringLiteral("items"), items);
    // Values outside their range are found only here: a cost of -5 passes numberOf() and is
    // refused by the parser, which names the item's position and not the sheet's row.
    return parsePriceList(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

PriceList importPriceList(const QString& path) {
    if (QFileInfo(path).suffix().toLower() == u"json") return readPriceListFile(path);
    return priceListFromRows(readTableFileRows(path));
}

QByteArray exportPriceListBytes(const PriceList& list, const QString& path) {
    if (QFileInfo(path).suffix().toLower() == u"json") return priceListJson(list);
    // Checked before any bytes are made, so an unsupported extension is refused with the list of
    // supported ones.
    if (!isTableFile(path))
        throw Failure::badInput(QStringLiteral("文件名应以 .xlsx、.csv 或 .json 结尾"), path);
    return tableFileBytes({priceListTable(list)}, path);
}

}  // namespace pavexa
