#include <gtest/gtest.h>

#include <functional>

#include "app/drawing/model/screen_to_send.h"
#include "testing/case_names.h"
#include "testing/drawing_documents.h"
#include "testing/printers.h"

namespace pavexa {
namespace {

using test::modelWith;

const QString kLink = QStringLiteral("link-1");

struct SendCase {
    const char* name;
    std::function<void(DrawParams&)> change;
    QString screenName;
    double physicalW, physicalH;
    qint64 ledW, ledH;
    double pitchMm;
    double arcDegrees = 0;
    bool convex = false;
};

class ScreenToSend : public testing::TestWithParam<SendCase> {};

// The display area becomes the physical size, the whole screen's pixels the LED resolution (the
// modules turned for vertical mounting), and the name carries the size and the preset's pitch; a
// curved screen says how far it turns and which way.
TEST_P(ScreenToSend, Fields) {
    const SendCase& c = GetParam();
    const SentScreen screen = screenToSend(modelWith(c.change), kLink);
    EXPECT_EQ(screen.linkId, kLink);
    EXPECT_EQ(screen.name, c.screenName);
    EXPECT_DOUBLE_EQ(screen.physicalW, c.physicalW);
    EXPECT_DOUBLE_EQ(screen.physicalH, c.physicalH);
    EXPECT_EQ(screen.ledW, c.ledW);
    EXPECT_EQ(screen.ledH, c.ledH);
    EXPECT_DOUBLE_EQ(screen.pitchMm, c.pitchMm);
    EXPECT_NEAR(screen.arcDegrees, c.arcDegrees, 1e-4);
    EXPECT_EQ(screen.convex, c.convex);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenToSend,
    testing::Values(SendCase{"default", {}, "7040×3840mm P1.86", 7040, 3840, 3784, 2064, 1.86},
                    SendCase{"portrait",
                             [](DrawParams& p) {
                                 p.portrait = true;
                                 p.cols = 10;
                                 p.rows = 10;
                             },
                             "1600×3200mm P1.86", 1600, 3200, 860, 1720, 1.86},
                    // The list writes a whole pitch with its decimal.
                    SendCase{"whole pitch",
                             [](DrawParams& p) {
                                 p.preset = "3";
                                 p.pitch = 2;
                             },
                             "7040×3840mm P2.0", 7040, 3840, 3520, 1920, 2},
                    // A cabinet of 337.5 mm: the height keeps its decimal, the pitch is the preset's whatever
                    // the parameters carry.
                    SendCase{"cabinet",
                             [](DrawParams& p) {
                                 p.preset = "11";
                                 p.mw = 600;
                                 p.mh = 337.5;
                                 p.cols = 3;
                                 p.rows = 3;
                             },
                             "1800×1012.5mm P1.56", 1800, 1012.5, 1152, 648, 1.56},
                    // A custom module: its own pixels and its own pitch, which the name carries.
                    SendCase{"custom",
                             [](DrawParams& p) {
                                 p.preset = kCustomPreset;
                                 p.pxW = 200;
                                 p.pxH = 100;
                                 p.pitch = 2.5;
                                 p.mw = 500;
                                 p.mh = 250;
                                 p.cols = 4;
                                 p.rows = 2;
                             },
                             "2000×500mm P2.5", 2000, 500, 800, 200, 2.5},
                    // A curved screen is sent unrolled, with the angle it turns through.
                    SendCase{"concave", [](DrawParams& p) { p.arcAngle = 3; }, "7040×3840mm P1.86", 7040,
                             3840, 3784, 2064, 1.86, 66, false},
                    SendCase{"convex by radius",
                             [](DrawParams& p) {
                                 p.convex = true;
                                 p.arcRadius = 2000;  // 22 columns of 320 mm at 9.18 degrees
                             },
                             "7040×3840mm P1.86", 7040, 3840, 3784, 2064, 1.86, 201.8969, true}),
    test::ByName());

// The pitch text is the one the preset list shows in front of every label that names one.
TEST(PitchText, MatchesPresetLabels) {
    int named = 0;
    for (const Preset& preset : presets()) {
        if (!preset.label.startsWith(QLatin1Char('P'))) continue;
        ++named;
        EXPECT_EQ(pitchText(preset.pitch), preset.label.section(QLatin1Char(' '), 0, 0))
            << preset.label.toStdString();
    }
    EXPECT_EQ(named, 14);
    EXPECT_EQ(pitchText(3.91), QStringLiteral("P3.91"));
}

}  // namespace
}  // namespace pavexa
