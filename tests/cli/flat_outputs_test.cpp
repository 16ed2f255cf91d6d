#include <gtest/gtest.h>

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include "app/cli/draw_command.h"
#include "testing/case_names.h"
#include "testing/drawing_documents.h"

namespace pavexa {
namespace {

// The documents carry the day they were made; the files hold this in its place.
const QString kDatePlaceholder = QStringLiteral("YYYY-MM-DD");

struct FlatCase {
    const char* name;
    const char* file;  // the design's prefix among the expected files
    QStringList args;
};

class FlatOutputs : public testing::TestWithParam<FlatCase> {
  protected:
    QString draw(const QStringList& args) {
        QTemporaryDir folder;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
        QBuffer out, err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        const int code = runDrawCommand(GetParam().args + args, out, err);
        QDir::setCurrent(previous);
        EXPECT_EQ(code, 0) << err.data().toStdString();
        return QString::fromUtf8(out.data())
            .replace(QDate::currentDate().toString(Qt::ISODate), kDatePlaceholder);
    }
};

// A flat screen's statistics, bill of materials with its cut list, and steel views stay what
// they were before screens could curve, to the byte.
TEST_P(FlatOutputs, Unchanged) {
    const QString prefix = QStringLiteral("flat-") + QString::fromUtf8(GetParam().file) + u'-';
    const QList<std::pair<QString, QStringList>> outputs = {
        {QStringLiteral("stats.txt"), {"--stats"}},
        {QStringLiteral("bom.csv"), {"--bom", "-o", "-"}},
        {QStringLiteral("combined.svg"), {"--view", "combined", "-o", "-"}},
        {QStringLiteral("steel.svg"), {"--view", "steel", "-o", "-"}},
        {QStringLiteral("plan.svg"), {"--view", "plan", "-o", "-"}},
    };
    for (const auto& [file, args] : outputs) {
        const QString difference = test::compareWithExpected(prefix + file, draw(args));
        EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlatOutputs,
    testing::Values(
        FlatCase{"Default", "default", {}},
        // A zero angle is flat whatever the horizontal tubes' way of making.
        FlatCase{"ZeroAngleRolled", "default", {"--arcAngle", "0", "--arcRadius", "0", "--arcTubes", "1"}},
        FlatCase{"EmbeddedCabinets",
                 "cabinets",
                 {"--preset", "15", "--portrait", "--cols", "8", "--rows", "5", "--gap", "20", "--vtubes",
                  "5", "--htubes", "3"}},
        // Horizontal tubes longer than a stock bar are joined.
        FlatCase{"CustomJoinedTubes", "custom", {"--mw",          "500",  "--mh",   "250", "--cols",   "30",
                                                 "--rows",        "8",    "--gap",  "80",  "--htubes", "4",
                                                 "--stockLength", "3000", "--kerf", "5",   "--tubeW",  "50",
                                                 "--tubeH",       "30",   "--wt",   "2"}}),
    test::ByName());

}  // namespace
}  // namespace pavexa
