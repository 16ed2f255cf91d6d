/*
 * Turns a price list into JSON and back, and keeps the one in use in the user's data folder. Text
 * and file input both go through priceListOf(), which starts from a default PriceList, overwrites
 * what the JSON gives and refuses the rest by throwing. priceListJson() writes the same fields, so
 * a new field has to be added on both sides. The example flag is not among them: a list read from
 * JSON is not marked as an example.
 */
#include "app/pricing/price_list_file.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include "app/core/failure.h"
#include "app/core/file_writing.h"
#include "app/core/user_data_folder.h"

namespace pavexa {

// The format name, the newest version, the size limit of 1 MB (1048576 bytes) and the file's name
// in messages. Both the reader and priceListJson() take the format and version from here.
const JsonFileFormat kPriceListFormat{QStringLiteral("pavexa-prices"), 1, 1024 * 1024,
                                      QStringLiteral("价格表")};

namespace {

constexpr double kMaxUnitCost = 1e9;  // yuan; any price beyond is a typing slip

// How a refusal names a field: its Chinese name, then its key path for the one who edits the file.
QString chineseName(const QString& field) {
    // Keyed by the last part of a field's path, so "terms.payment" is found under "payment". A key
    // that is not listed, such as an unknown field, is shown as it is.
    static const QHash<QString, QString> names = {
        {QStringLiteral("currency"), QStringLiteral("币种")},
        {QStringLiteral("markupPercent"), QStringLiteral("加价率")},
        {QStringLiteral("discountPercent"), QStringLiteral("折扣")},
        {QStringLiteral("taxPercent"), QStringLiteral("税率")},
        {QStringLiteral("terms"), QStringLiteral("条款")},
        {QStringLiteral("payment"), QStringLiteral("付款方式")},
        {QStringLiteral("delivery"), QStringLiteral("交货期")},
        {QStringLiteral("warranty"), QStringLiteral("质保")},
        {QStringLiteral("validityDays"), QStringLiteral("报价有效期")},
        {QStringLiteral("items"), QStringLiteral("价格项")},
        {QStringLiteral("kind"), QStringLiteral("种类")},
        {QStringLiteral("unitCost"), QStringLiteral("成本单价")},
    };
    // For "items[2].unitCost" this gives "unitCost", for "items[2]" it gives "items". Without a
    // bracket indexOf() returns -1, and left(-1) keeps the whole string.
    QString last = field.section(u'.', -1);
    last = last.left(last.indexOf(u'['));
    QString name = names.value(last, last);
    const qsizetype item = field.indexOf(QStringLiteral("items["));
    // Only a field inside an item gets the item's position; "items[2]" alone has no dot and keeps
    // its plain name. In "items[2].unitCost" the text after "items[" up to "]" is "2", which is
    // shown as item 3 because people count from 1.
    if (item >= 0 && field.contains(u'.')) {
        const int index = field.mid(item + 6).section(u']', 0, 0).toInt();
        name = QStringLiteral("第 %1 个价格项的%2").arg(index + 1).arg(name);
    }
    return name;
}

QString refusalText(const QString& field, const QString& expectation) {
    // One arg() call with three strings replaces the markers in a single pass, so a "%1" inside a
    // field's own key is not replaced in turn.
    return QStringLiteral("价格表的“%1”（%2）%3").arg(chineseName(field), field, expectation);
}

PriceList priceListOf(const JsonFileRoot& root) {
    JsonObjectReader reader(root.object, QString(), refusalText);
    PriceList list;
    // Read into a copy that starts as "CNY", so a file without a currency passes. As no other
    // value gets through, list.currency needs no assignment.
    QString currency = list.currency;
    reader.read(QStringLiteral("currency"), currency);
    if (currency != u"CNY") reader.refuse(QStringLiteral("currency"), QStringLiteral("应为“CNY”"));
    reader.read(QStringLiteral("markupPercent"), list.terms.markupPercent, 0, 1000);
    reader.read(QStringLiteral("discountPercent"), list.terms.discountPercent, 0, 100);
    reader.read(QStringLiteral("taxPercent"), list.terms.taxPercent, 0, 100);
    if (const std::optional<QJsonValue> terms = reader.take(QStringLiteral("terms"))) {
        JsonObjectReader termsReader(*terms, QStringLiteral("terms"), refusalText);
        termsReader.read(QStringLiteral("payment"), list.terms.payment);
        termsReader.read(QStringLiteral("delivery"), list.terms.delivery);
        termsReader.read(QStringLiteral("warranty"), list.terms.warranty);
        termsReader.read(QStringLiteral("validityDays"), list.terms.validityDays);
        // Both ends are accepted: 1 and 3650 pass, 0 and 3651 do not. The refusal goes through
        // termsReader so that it names the field within the terms.
        if (list.terms.validityDays < 1 || list.terms.validityDays > 3650)
            termsReader.refuse(QStringLiteral("validityDays"), QStringLiteral("应在 1 到 3650 之间"));
        termsReader.refuseUnknown();
    }
    if (const std::optional<QJsonValue> items = reader.take(QStringLiteral("items"))) {
        // Needed before toArray(), which returns an empty array for any other type: a wrong
        // "items" would then pass as a list without prices.
        if (!items->isArray()) reader.refuse(QStringLiteral("items"), QStringLiteral("应为数组"));
        const QJsonArray array = items->toArray();
        // Kept apart from list.costs because a cost of 0 leaves no entry there. A module at 0
        // followed by a module at 120 is still caught as a repeated kind.
        QSet<PriceKind> seen;
        for (qsizetype i = 0; i < array.size(); ++i) {
            JsonObjectReader item(array[i], QStringLiteral("items[%1]").arg(i), refusalText);
            QString key;
            item.read(QStringLiteral("kind"), key);
            const std::optional<PriceKind> kind = priceKindByKey(key);
            // The code below dereferences kind, so it relies on refuse() throwing and not
            // returning.
            if (!kind)
                item.refuse(QStringLiteral("kind"),
                            QStringLiteral("应为已知的价格种类，而不是“%1”").arg(key));
            if (seen.contains(*kind))
                item.refuse(QStringLiteral("kind"), QStringLiteral("“%1”已出现过").arg(key));
            double cost = 0;
            item.read(QStringLiteral("unitCost"), cost, 0, kMaxUnitCost);
            item.refuseUnknown();
            seen.insert(*kind);
            // A cost of 0 is the same as none: the kind stays off the quotation.
            if (const Money money = Money::fromReal(cost); !money.isZero()) list.costs[*kind] = money;
        }
    }
    // Comes after the known fields have been read or taken, so that what is left over is unknown.
    reader.refuseUnknown();
    return list;
}

}  // namespace

PriceList parsePriceList(const QByteArray& json) {
    return priceListOf(parseJsonFile(json, kPriceListFormat));
}

PriceList readPriceListFile(const QString& path) {
    return priceListOf(readJsonFile(path, kPriceListFormat));
}

QByteArray priceListJson(const PriceList& list) {
    QJsonArray items;
    // Items follow the order of priceKinds(), and a kind without a cost is left out, which reads
    // back the same as a cost of 0.
    for (const PriceKindInfo& info : priceKinds())
        if (const Money cost = list.cost(info.kind); !cost.isZero())
            items.append(
                QJsonObject{{QStringLiteral("kind"), info.key}, {QStringLiteral("unitCost"), cost.toReal()}});
    const PriceTerms& t = list.terms;
    // QJsonObject sorts its keys, so the saved fields come out in alphabetical order and not in
    // the order given here.
    const QJsonObject root{
        {QStringLiteral("format"), kPriceListFormat.format},
        {QStringLiteral("version"), kPriceListFormat.newestVersion},
        {QStringLiteral("currency"), list.currency},
        {QStringLiteral("markupPercent"), t.markupPercent},
        {QStringLiteral("discountPercent"), t.discountPercent},
        {QStringLiteral("taxPercent"), t.taxPercent},
        {QStringLiteral("terms"), QJsonObject{{QStringLiteral("payment"), t.payment},
                                              {QStringLiteral("delivery"), t.delivery},
                                              {QStringLiteral("warranty"), t.warranty},
                                              {QStringLiteral("validityDays"), t.validityDays}}},
        {QStringLiteral("items"), items},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QString userPriceListPath() {
    return userDataFolder() + QStringLiteral("/prices.json");
}

PriceList loadUserPriceList(const QString& path) {
    // Only a missing file leads to the examples. An existing one goes to the reader, whose
    // exceptions pass through to the caller.
    if (!QFileInfo::exists(path)) return examplePrices();
    return readPriceListFile(path);
}

void saveUserPriceList(const PriceList& list, const QString& path) {
    // The folder may not exist before the first save; mkpath() also succeeds when it is already
    // there, so it can run each time.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // writeFileAtomically() reports failure by returned text, and an empty text means success. It
    // is turned into an exception here so that a caller cannot overlook it.
    if (const QString failure = writeFileAtomically(path, priceListJson(list)); !failure.isEmpty())
        throw Failure::file(failure, path);
}

}  // namespace pavexa
