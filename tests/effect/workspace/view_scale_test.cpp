// The scale the canvas shows the scene at and the zoom steps between the choices.
#include <gtest/gtest.h>

#include "app/effect/workspace/view_scale.h"
#include "testing/case_names.h"

namespace pavexa {
namespace {

// One row of the table below. The values are given by position, so a field added or moved here
// changes what the literals in each row mean.
struct ScaleCase {
    const char* name;
    const char* zoom;
    // Size of the whole window, not of the canvas area: "fit" takes 608 off its width and 240 off
    // its height before it divides by the canvas.
    QSizeF window;
    double canvasW, canvasH;
    double expected;
};

class ViewScale : public testing::TestWithParam<ScaleCase> {};

// Follows the zoom choice and the free room.
TEST_P(ViewScale, Follows) {
    const ScaleCase& c = GetParam();
    // The expected "fit" scales are spelled as divisions and not as rounded decimals, because this
    // comparison tolerates a difference of just a few units in the last place.
    EXPECT_DOUBLE_EQ(viewScale(QString::fromLatin1(c.zoom), c.window, c.canvasW, c.canvasH), c.expected);
}

// "fit" is the smaller of (width − 608) / canvas width and (height − 240) / canvas height. In 1600
// × 900 that is 992 / 1920 ≈ 0.517 against 660 / 1080 ≈ 0.611, so the width decides; in 2400 × 900
// it is 0.933 against 0.611, so the height does. Without room in one direction, zero included, the
// scale is 0.5 and not zero or negative. A percentage ignores the window: 100 × 100 still gives 8
// for "800".
INSTANTIATE_TEST_SUITE_P(
    Workspace, ViewScale,
    testing::Values(ScaleCase{"Fit", "fit", {1600, 900}, 1920, 1080, (1600.0 - 608) / 1920},
                    ScaleCase{"FitTall", "fit", {1600, 1400}, 1920, 1080, (1600.0 - 608) / 1920},
                    ScaleCase{"FitWide", "fit", {2400, 900}, 1920, 1080, (900.0 - 240) / 1080},
                    ScaleCase{"NoRoomAcross", "fit", {500, 900}, 1920, 1080, 0.5},
                    ScaleCase{"NoRoomDown", "fit", {1600, 200}, 1920, 1080, 0.5},
                    ScaleCase{"NoRoomAtAll", "fit", {608, 240}, 1920, 1080, 0.5},  // exactly none
                    ScaleCase{"NoChoiceFits", "", {1600, 900}, 1920, 1080, (1600.0 - 608) / 1920},
                    ScaleCase{"Zoom50", "50", {100, 100}, 1920, 1080, 0.5},
                    ScaleCase{"Zoom100", "100", {100, 100}, 1920, 1080, 1},
                    ScaleCase{"Zoom150", "150", {100, 100}, 1920, 1080, 1.5},
                    ScaleCase{"Zoom800", "800", {100, 100}, 1920, 1080, 8}),
    test::ByName());

struct ZoomStepCase {
    const char* name;
    const char* zoom;
    // 1 asks for the next larger scale, -1 for the next smaller one.
    int direction;
    QSizeF window;
    // Equal to `zoom` at the ends of the range: "800" stepped in stays "800", "10" stepped out
    // stays "10".
    const char* expected;
};

class ZoomStep : public testing::TestWithParam<ZoomStepCase> {};

// Steps to the next choice by scale, with "fit" ranked where its scale falls.
TEST_P(ZoomStep, Next) {
    const ZoomStepCase& c = GetParam();
    // The canvas is the same in each row, so the window alone decides where "fit" ranks among the
    // percentages.
    EXPECT_EQ(zoomStep(QString::fromLatin1(c.zoom), c.direction, c.window, 1920, 1080),
              QString::fromLatin1(c.expected));
}

// In a 1600 × 900 window "fit" is 992 / 1920 ≈ 0.52, between 50 % and 75 %; in a 2600 × 1400
// window it is 1992 / 1920 ≈ 1.04, between 100 % and 150 %; in a 1568 × 780 one exactly 50 %.
INSTANTIATE_TEST_SUITE_P(Workspace, ZoomStep,
                         testing::Values(ZoomStepCase{"FitIn", "fit", 1, {1600, 900}, "75"},
                                         ZoomStepCase{"FitOut", "fit", -1, {1600, 900}, "50"},
                                         ZoomStepCase{"HalfIn", "50", 1, {1600, 900}, "fit"},
                                         ZoomStepCase{"ThreeQuartersOut", "75", -1, {1600, 900}, "fit"},
                                         ZoomStepCase{"FullIn", "100", 1, {1600, 900}, "150"},
                                         ZoomStepCase{"LargeIn", "600", 1, {1600, 900}, "800"},
                                         ZoomStepCase{"LargestIn", "800", 1, {1600, 900}, "800"},
                                         ZoomStepCase{"SmallIn", "10", 1, {1600, 900}, "25"},
                                         ZoomStepCase{"SmallestOut", "10", -1, {1600, 900}, "10"},
                                         ZoomStepCase{"WideFullIn", "100", 1, {2600, 1400}, "fit"},
                                         ZoomStepCase{"WideFitIn", "fit", 1, {2600, 1400}, "150"},
                                         ZoomStepCase{"WideLargerOut", "150", -1, {2600, 1400}, "fit"},
                                         ZoomStepCase{
                                             "EqualHalfIn", "50", 1, {1568, 780}, "75"},  // "fit" is no step
                                         ZoomStepCase{"EqualFitOut", "fit", -1, {1568, 780}, "25"}),
                         test::ByName());

}  // namespace
}  // namespace pavexa
