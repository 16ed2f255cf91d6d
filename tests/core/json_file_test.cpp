#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/core/failure.h"
#include "app/core/json_file.h"

namespace pavexa {
namespace {

const JsonFileFormat kFormat{QStringLiteral("pavexa-test"), 2, 64, QStringLiteral("测试文件")};

Failure refusalOf(const QByteArray& json) {
    try {
        parseJsonFile(json, kFormat);
    } catch (const Failure& failure) {
        return failure;
    }
    return Failure(QStringLiteral("accepted"));
}

// A file of our format and a version this build knows is read, without format and version.
TEST(JsonFile, Reads) {
    const JsonFileRoot root = parseJsonFile(R"({"format":"pavexa-test","version":2,"a":1})", kFormat);
    EXPECT_EQ(root.version, 2);
    EXPECT_EQ(root.object.keys(), QStringList{QStringLiteral("a")});
}

// Every refusal is bad input that names its field where there is one, and says what is wrong.
TEST(JsonFile, Refusals) {
    struct Case {
        QByteArray json;
        QString field;
        QString words;
    } cases[] = {
        {QByteArray(65, ' '), {}, QStringLiteral("过大")},
        {"{", {}, QStringLiteral("不是有效的 JSON")},
        {"[]", {}, QStringLiteral("应为 JSON 对象")},
        {R"({"format":"other","version":1})", QStringLiteral("format"), QStringLiteral("pavexa-test")},
        {R"({"format":"pavexa-test"})", QStringLiteral("version"), QStringLiteral("缺少")},
        {R"({"format":"pavexa-test","version":1.5})", QStringLiteral("version"), QStringLiteral("正整数")},
        {R"({"format":"pavexa-test","version":"1"})", QStringLiteral("version"), QStringLiteral("正整数")},
        {R"({"format":"pavexa-test","version":3})", QStringLiteral("version"), QStringLiteral("更新版本")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json.toStdString());
        const Failure failure = refusalOf(c.json);
        EXPECT_EQ(failure.kind(), FailureKind::BadInput);
        EXPECT_EQ(failure.detail(), c.field);
        EXPECT_TRUE(failure.message().contains(c.words)) << failure.message().toStdString();
    }
}

// Only regular files are opened: a folder or a missing file is refused before any read.
TEST(JsonFile, RegularFilesOnly) {
    QTemporaryDir folder;
    EXPECT_THROW(readJsonFile(folder.path(), kFormat), Failure);
    EXPECT_THROW(readJsonFile(folder.filePath(QStringLiteral("none.json")), kFormat), Failure);
    QFile file(folder.filePath(QStringLiteral("ok.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"format":"pavexa-test","version":1})");
    file.close();
    EXPECT_EQ(readJsonFile(file.fileName(), kFormat).version, 1);
}

// Fields keep their defaults when missing, are refused by name when of the wrong type or out of
// range, and a field nobody asked for is refused as unknown.
TEST(JsonFile, ObjectReader) {
    const auto refusal = [](const QString& field, const QString& expectation) {
        return QStringLiteral("字段“%1”%2").arg(field, expectation);
    };
    const QJsonObject object{{"n", 3}, {"t", "x"}, {"b", true}, {"typo", 1}};
    JsonObjectReader reader(QJsonValue(object), QStringLiteral("items[0]"), refusal);
    int n = 0;
    QString t;
    bool b = false;
    double missing = 7;
    reader.read(QStringLiteral("n"), n);
    reader.read(QStringLiteral("t"), t);
    reader.read(QStringLiteral("b"), b);
    reader.read(QStringLiteral("m"), missing);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(t, QStringLiteral("x"));
    EXPECT_TRUE(b);
    EXPECT_EQ(missing, 7);
    try {
        reader.refuseUnknown();
        FAIL() << "unknown field accepted";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.detail(), QStringLiteral("items[0].typo"));
        EXPECT_EQ(failure.kind(), FailureKind::BadInput);
    }
    double ranged = 0;
    EXPECT_THROW(reader.read(QStringLiteral("n"), ranged, 0, 2), Failure);
    QString wrongType;
    EXPECT_THROW(reader.read(QStringLiteral("n"), wrongType), Failure);
}

}  // namespace
}  // namespace pavexa
