/*
 * Checks that a price list survives being written as JSON and parsed again, that omitted fields
 * take their defaults, and that bad input ends in a Failure. The parser tests work on bytes in
 * memory, mostly built by withBody, which supplies a valid header so that each case varies only
 * the members after it. The last test goes through real files in a temporary folder, and its steps
 * depend on order: the user's list is loaded while missing, then saved, then overwritten with
 * broken text.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/core/failure.h"
#include "app/pricing/price_list_file.h"
#include "testing/case_names.h"
#include "testing/hostile_files.h"
#include "testing/printers.h"

namespace pavexa {
namespace {

// The body is raw JSON members without outer braces or a leading comma. An empty body adds no
// comma, since a trailing one would make the JSON invalid.
QByteArray withBody(const QByteArray& body) {
    return R"({"format": "pavexa-prices", "version": 1)" + (body.isEmpty() ? "" : ", " + body) + "}";
}

// Every cost and term comes back exactly, through the file.
TEST(PriceListFile, RoundTrip) {
    PriceList list = examplePrices();
    // Parsing yields a list with example false, so the flag is cleared here before the two are
    // compared.
    list.example = false;
    list.costs[PriceKind::module] = Money::fromCents(11850);
    // An erased kind must still be absent after the round trip, not come back with a cost.
    list.costs.erase(PriceKind::designLump);
    list.terms.markupPercent = 12.5;
    list.terms.discountPercent = 3;
    list.terms.taxPercent = 6;
    list.terms.payment = QStringLiteral("款到发货");
    list.terms.validityDays = 45;
    EXPECT_EQ(parsePriceList(priceListJson(list)), list);
}

// A field left out keeps its default; the documented example reads as written.
TEST(PriceListFile, Defaults) {
    const PriceList empty = parsePriceList(withBody({}));
    EXPECT_EQ(empty.terms, PriceTerms());
    EXPECT_TRUE(empty.costs.empty());
    EXPECT_FALSE(empty.example);
    const PriceList read = parsePriceList(withBody(
        R"("currency": "CNY", "markupPercent": 30, "discountPercent": 0, "taxPercent": 13,
           "terms": {"warranty": "三年"}, "items": [{"kind": "module", "unitCost": 118.5}])"));
    // The file holds yuan and Money holds cents: 118.5 becomes 11850.
    EXPECT_EQ(read.cost(PriceKind::module).cents(), 11850);
    EXPECT_EQ(read.terms.warranty, "三年");
    // Giving one term must not reset the others: only warranty was in the file.
    EXPECT_EQ(read.terms.payment, PriceTerms().payment);
}

struct Refusal {
    const char* name;
    // The whole file, header included, so that a case can also get the format or version wrong.
    QByteArray json;
    const char* says;  // a part of the message: the field's Chinese name
};

class PriceListRefused : public testing::TestWithParam<Refusal> {};

// Each bad file is refused as bad input, naming the field in Chinese.
TEST_P(PriceListRefused, NamesTheField) {
    try {
        parsePriceList(GetParam().json);
        // Reached only when parsing did not throw; without it an accepted bad file would pass the
        // test.
        ADD_FAILURE() << "read";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), FailureKind::BadInput);
        EXPECT_TRUE(failure.message().contains(QString::fromUtf8(GetParam().says)))
            << failure.message().toStdString();
    }
}

// Item positions in the messages count from 1, so a kind repeated at index 1 is reported as 第 2 个.
INSTANTIATE_TEST_SUITE_P(
    Cases, PriceListRefused,
    testing::Values(
        Refusal{"other format", R"({"format": "pavexa-structure", "version": 1})", "价格表"},
        Refusal{"newer version", R"({"format": "pavexa-prices", "version": 2})", "version"},
        Refusal{"unknown kind", withBody(R"("items": [{"kind": "lamp", "unitCost": 1}])"),
                "第 1 个价格项的种类"},
        Refusal{
            "kind twice",
            withBody(R"("items": [{"kind": "module", "unitCost": 1}, {"kind": "module", "unitCost": 2}])"),
            "第 2 个价格项的种类"},
        Refusal{"unknown field", withBody(R"("markup": 3)"), "不是可识别的字段"},
        Refusal{"unknown item field", withBody(R"("items": [{"kind": "module", "price": 1}])"), "price"},
        Refusal{"negative cost", withBody(R"("items": [{"kind": "module", "unitCost": -1}])"), "成本单价"},
        Refusal{"cost as text", withBody(R"("items": [{"kind": "module", "unitCost": "5"}])"), "成本单价"},
        Refusal{"tax over 100", withBody(R"("taxPercent": 100.5)"), "税率"},
        Refusal{"negative discount", withBody(R"("discountPercent": -1)"), "折扣"},
        Refusal{"markup over 1000", withBody(R"("markupPercent": 1001)"), "加价率"},
        Refusal{"other currency", withBody(R"("currency": "USD")"), "币种"},
        Refusal{"validity zero", withBody(R"("terms": {"validityDays": 0})"), "报价有效期"},
        Refusal{"unknown term", withBody(R"("terms": {"color": "red"})"), "color"},
        Refusal{"items not array", withBody(R"("items": {})"), "价格项"}),
    test::ByName());

// A markup of 1000 % and a tax of 0 are still prices.
TEST(PriceListFile, Limits) {
    const PriceList list = parsePriceList(withBody(R"("markupPercent": 1000, "taxPercent": 0)"));
    EXPECT_EQ(list.terms.markupPercent, 1000);
    EXPECT_EQ(list.terms.taxPercent, 0);
}

// Files: an oversized file, a folder and a pipe are refused without hanging; the user's list
// falls back to the examples only when there is none.
TEST(PriceListFile, Files) {
    QTemporaryDir folder;
    const QString big = folder.filePath("big.json");
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The padding alone is 1,048,576 bytes and the JSON around it is well formed, so a syntax
    // error cannot be the cause of the refusal.
    file.write(withBody(R"("terms": {"payment": ")" + QByteArray(1024 * 1024, 'x') + "\"}"));
    file.close();
    EXPECT_THROW(readPriceListFile(big), Failure);
    EXPECT_THROW(readPriceListFile(folder.path()), Failure);
    // A plain blocking open of a pipe for reading waits for a writer, and none ever comes here.
    const test::Fifo fifo(folder.filePath("pipe.json"));
    EXPECT_THROW(readPriceListFile(folder.filePath("pipe.json")), Failure);

    // The folders data/pavexa do not exist yet, so the save below also has to create them.
    const QString user = folder.filePath("data/pavexa/prices.json");
    EXPECT_EQ(loadUserPriceList(user), examplePrices());
    PriceList mine = examplePrices();
    mine.example = false;
    mine.costs[PriceKind::steelKg] = Money::fromCents(735);
    saveUserPriceList(mine, user);
    EXPECT_EQ(loadUserPriceList(user), mine);
    QFile broken(user);
    // WriteOnly truncates the saved list, leaving a lone brace.
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("{");
    broken.close();
    // A file that exists but cannot be parsed must throw; returning the examples would hide that
    // the user's own prices were not read.
    EXPECT_THROW(loadUserPriceList(user), Failure);
}

}  // namespace
}  // namespace pavexa
