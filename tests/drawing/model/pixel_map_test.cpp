#include <gtest/gtest.h>

#include <QImage>

#include <functional>

#include "app/core/failure.h"
#include "app/drawing/model/pixel_map.h"
#include "testing/case_names.h"
#include "testing/drawing_documents.h"
#include "testing/printers.h"

namespace pavexa {
namespace {

using test::modelWith;

// The map read back by Qt's own PNG reader: one pixel per LED, cells in alternating tones inside
// their borders, card blocks outlined, and the guides over them.
TEST(PixelMap, DefaultScreen) {
    QImage map;
    ASSERT_TRUE(map.loadFromData(pixelMapPng(modelWith([](DrawParams&) {})).result(), "png"));
    ASSERT_EQ(map.size(), QSize(3784, 2064));  // 22 x 24 modules of 172 x 86 px
    const auto at = [&](int x, int y) { return map.pixel(x, y) & 0xffffff; };
    // Module C1-R1 and its right neighbour, sampled near their top-right corners.
    EXPECT_EQ(at(172 - 3, 2), 0x1f2a3au);
    EXPECT_EQ(at(2 * 172 - 3, 2), 0x2e3d52u);
    EXPECT_EQ(at(2 * 172 - 3, 86 + 2), 0x1f2a3au);
    // The border between two modules inside one card, and the outline between two cards.
    EXPECT_EQ(at(172, 40), 0x6b7c96u);
    EXPECT_EQ(at(3 * 172 - 1, 40), 0xf5a623u);
    EXPECT_EQ(at(3 * 172, 40), 0xf5a623u);
    // The centre cross.
    EXPECT_EQ(at(3784 / 2 - 1, 300), 0xffffffu);
    EXPECT_EQ(at(300, 2064 / 2 - 1), 0xffffffu);
}

struct RefusalCase {
    const char* name;
    std::function<void(DrawParams&)> change;
    QString message;
};

class PixelMapRefused : public testing::TestWithParam<RefusalCase> {};

// A screen beyond the map's limit is named instead of drawn; 16 384 px is still drawn.
TEST_P(PixelMapRefused, Message) {
    const DrawModel model = modelWith(GetParam().change);
    if (GetParam().message.isEmpty()) {
        EXPECT_EQ(renderPixelMap(model).size(), pixelMapSize(model));
        return;
    }
    try {
        renderPixelMap(model);
        ADD_FAILURE() << "drawn";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.message(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PixelMapRefused,
    testing::Values(
        RefusalCase{"Largest", [](DrawParams& p) { p.cols = p.rows = 200; },
                    QStringLiteral("整屏分辨率 34400×17200 超过像素图上限 16384 px，无法导出像素图。")},
        // Cabinets of 256 px: 64 across are exactly the limit, 65 one cabinet over.
        RefusalCase{"AtLimit",
                    [](DrawParams& p) {
                        p.preset = "15";
                        p.cols = 64;
                        p.rows = 1;
                    },
                    {}},
        RefusalCase{"OneOver",
                    [](DrawParams& p) {
                        p.preset = "15";
                        p.cols = 65;
                        p.rows = 1;
                    },
                    QStringLiteral("整屏分辨率 16640×192 超过像素图上限 16384 px，无法导出像素图。")},
        RefusalCase{"TallPortrait",
                    [](DrawParams& p) {
                        p.preset = "15";
                        p.portrait = true;
                        p.rows = 70;
                        p.cols = 1;
                    },
                    QStringLiteral("整屏分辨率 192×17920 超过像素图上限 16384 px，无法导出像素图。")}),
    test::ByName());

}  // namespace
}  // namespace pavexa
