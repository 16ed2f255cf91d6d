#include <gtest/gtest.h>

#include <QImage>

#include <array>
#include <cmath>
#include <cstdlib>

#include "app/effect/render/area_resample.h"
#include "testing/case_names.h"
#include "testing/synthetic_pictures.h"

namespace pavexa {
namespace {

// The area average written out the slow way: the picture enlarged by the output size, each
// source pixel repeated `size` times across and down, falls into equal whole blocks of the
// source's size, one block per output pixel. Each channel's mean over its block.
std::array<double, 4> blockMean(const QImage& picture, QSize size, int x, int y) {
    const int w = picture.width(), h = picture.height();
    std::array<double, 4> sum{};
    for (int sy = y * h; sy < (y + 1) * h; ++sy) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(sy / size.height()));
        for (int sx = x * w; sx < (x + 1) * w; ++sx) {
            const QRgb p = line[sx / size.width()];
            sum[0] += qRed(p), sum[1] += qGreen(p), sum[2] += qBlue(p), sum[3] += qAlpha(p);
        }
    }
    for (double& channel : sum)
        channel /= double(w) * h;
    return sum;
}

// A picture with a different colour in every pixel, some of them translucent.
QImage mottled(QSize size, bool opaque) {
    QImage picture = test::syntheticPicture(size, 7, 3);
    if (opaque) return picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int alpha = (x * 37 + y * 91) % 256;
            line[x] = qPremultiply(qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), alpha));
        }
    }
    return picture;
}

struct ResampleCase {
    const char* name;
    QSize from;
    QSize to;
    bool opaque = true;
};

class AreaResample : public testing::TestWithParam<ResampleCase> {};

// Every output pixel is the area average of the picture under it, to the nearest level, and the
// output keeps the picture's format.
TEST_P(AreaResample, Averages) {
    const ResampleCase c = GetParam();
    const QImage picture = mottled(c.from, c.opaque);
    const QImage resampled = resampleByArea(picture, c.to);
    ASSERT_EQ(resampled.size(), c.to);
    EXPECT_EQ(resampled.format(), picture.format());
    for (int y = 0; y < c.to.height(); ++y) {
        for (int x = 0; x < c.to.width(); ++x) {
            const std::array<double, 4> mean = blockMean(picture, c.to, x, y);
            const QRgb p = resampled.pixel(x, y);
            const int got[4] = {qRed(p), qGreen(p), qBlue(p), qAlpha(p)};
            for (int k = 0; k < 4; ++k)
                ASSERT_LE(std::abs(got[k] - mean[size_t(k)]), 0.51)
                    << "channel " << k << " at " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, AreaResample,
                         testing::Values(ResampleCase{"wholeBlocks", {60, 30}, {20, 10}},
                                         ResampleCase{"partBlocks", {7, 5}, {2, 3}},
                                         ResampleCase{"primeSizes", {97, 41}, {13, 11}},
                                         ResampleCase{"enlarged", {3, 2}, {7, 5}},
                                         ResampleCase{"acrossOnlyShrunk", {50, 4}, {7, 9}},
                                         ResampleCase{"same", {16, 9}, {16, 9}},
                                         ResampleCase{"toOnePixel", {33, 17}, {1, 1}},
                                         ResampleCase{"translucent", {45, 28}, {8, 6}, false}),
                         test::ByName());

// Nothing to resample, or nowhere to put it, gives no picture.
TEST(AreaResample, Empty) {
    EXPECT_TRUE(resampleByArea(QImage(), QSize(4, 4)).isNull());
    EXPECT_TRUE(resampleByArea(mottled({8, 8}, true), QSize(0, 4)).isNull());
}

}  // namespace
}  // namespace pavexa
