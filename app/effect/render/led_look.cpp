#include "app/effect/render/led_look.h"

#include <algorithm>
#include <cmath>

#include "app/effect/render/area_resample.h"
#include "app/effect/render/float_pixels.h"

namespace pavexa {

namespace {

// Viewing distance over LED pitch at which one LED spans one arc-minute: 1 / tan(1 arc-minute).
constexpr double kArcMinuteDistance = 3438;
// From this many arc-minutes per LED on the dots show fully.
constexpr double kFullyResolvedArcMinutes = 3;
// Output pixels per LED below which the dots fade out, and from which they show fully.
constexpr double kFootprintFadeStart = 1.5;
constexpr double kFootprintFadeEnd = 3;
// Width of the dot's soft rim, as a fraction of the cell's width.
constexpr double kRimWidth = 0.125;
// Lattice cells of the strength across and down at most.
constexpr int kMaxLatticeCells = 32;

bool positive(double value) {
    return value > 0 && std::isfinite(value);
}

double smoothStep(double from, double to, double value) {
    const double t = std::clamp((value - from) / (to - from), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// The mean coverage of a tile whose dot has `radius` (in half cells, so 1 reaches the middle of
// each side), writing each texel's coverage into `coverage` when it is not null. Each texel is
// sampled `samples` × `samples` times, so its value is the dot's area inside it.
double tileCoverage(QSize size, double radius, int samples, std::vector<float>* coverage) {
    const int kx = size.width(), ky = size.height();
    const double rim = 2 * kRimWidth;
    double total = 0;
    for (int ty = 0; ty < ky; ++ty) {
        for (int tx = 0; tx < kx; ++tx) {
            double texel = 0;
            for (int sy = 0; sy < samples; ++sy) {
                const double y = 2 * ((ty + (sy + 0.5) / samples) / ky) - 1;
                for (int sx = 0; sx < samples; ++sx) {
                    const double x = 2 * ((tx + (sx + 0.5) / samples) / kx) - 1;
                    texel += std::clamp((radius - std::sqrt(x * x + y * y)) / rim + 0.5, 0.0, 1.0);
                }
            }
            texel /= samples * samples;
            if (coverage) (*coverage)[size_t(ty) * size_t(kx) + size_t(tx)] = float(texel);
            total += texel;
        }
    }
    return total / (kx * ky);
}

// For each LED along an axis of `leds`, the two lattice cells whose centres bracket its centre
// and the weight of the second.
struct LatticeStep {
    int first, second;
    float weight;
};

std::vector<LatticeStep> latticeSteps(int leds, int cells) {
    std::vector<LatticeStep> steps(static_cast<size_t>(leds));
    for (int i = 0; i < leds; ++i) {
        const double at = (i + 0.5) * cells / leds - 0.5;
        const int first = std::clamp(int(std::floor(at)), 0, cells - 1);
        const int second = std::min(first + 1, cells - 1);
        steps[size_t(i)] = {first, second, float(std::clamp(at - first, 0.0, 1.0))};
    }
    return steps;
}

// The strength of every LED of one row of the grid.
void rowStrengths(const LedStrength& strength, const LatticeStep& row,
                  const std::vector<LatticeStep>& columns, std::vector<float>& out) {
    const int cells = strength.lattice.width();
    const float* top = &strength.strength[size_t(row.first) * size_t(cells)];
    const float* bottom = &strength.strength[size_t(row.second) * size_t(cells)];
    for (size_t i = 0; i < columns.size(); ++i) {
        const LatticeStep& column = columns[i];
        const float left = top[column.first] + (bottom[column.first] - top[column.first]) * row.weight;
        const float right = top[column.second] + (bottom[column.second] - top[column.second]) * row.weight;
        out[i] = left + (right - left) * column.weight;
    }
}

// One channel of an LED, c in 0..1, as P + Q·coverage in levels.
struct Channel {
    float p, q;
};

Channel ledChannel(float c, float strength, float mean) {
    const float lit = std::min(1.0f, c / mean);                  // the dot, capped at full
    const float mask = std::max(0.0f, (c - mean) / (1 - mean));  // what the cap cut off
    return {255.0f * (c * (1 - strength) + strength * mask), 255.0f * strength * (lit - mask)};
}

}  // namespace

bool drawsLedLook(const ScreenConfig& screen) {
    return screen.ledLook && screen.ledW > 0 && screen.ledH > 0 && screen.ledW <= kMaxLedGridSide &&
           screen.ledH <= kMaxLedGridSide && qint64(screen.ledW) * screen.ledH <= kMaxLedGridCells;
}

double ledPitch(const ScreenConfig& screen) {
    if (positive(screen.pitchMm)) return screen.pitchMm;
    double sum = 0;
    int count = 0;
    for (const auto& [physical, leds] :
         {std::pair(screen.physicalW, screen.ledW), std::pair(screen.physicalH, screen.ledH)}) {
        if (!positive(physical) || leds <= 0) continue;
        sum += physical / leds;
        ++count;
    }
    return count ? sum / count : 0;
}

double unresolvedDistance(const ScreenConfig& screen) {
    return ledPitch(screen) * kArcMinuteDistance / 1000;
}

double distanceStrength(const ScreenConfig& screen) {
    const double unresolved = unresolvedDistance(screen);
    if (!positive(unresolved) || !positive(screen.viewingDistance)) return 1;
    return smoothStep(1, kFullyResolvedArcMinutes, unresolved / screen.viewingDistance);
}

double footprintStrength(double pixels) {
    return std::isnan(pixels) ? 0 : smoothStep(kFootprintFadeStart, kFootprintFadeEnd, pixels);
}

DotTile dotTile(QSize size) {
    DotTile tile;
    tile.size = size.expandedTo(QSize(1, 1));
    // Enough samples that even a tile of a few texels has its dot's area to a small fraction.
    const int samples = std::clamp(32 / std::min(tile.size.width(), tile.size.height()), 2, 16);
    // The coverage grows with the radius: halve towards the radius that gives the fill factor.
    double low = 0, high = 2;
    for (int i = 0; i < 40; ++i) {
        const double radius = (low + high) / 2;
        (tileCoverage(tile.size, radius, samples, nullptr) < kLedFillFactor ? low : high) = radius;
    }
    tile.coverage.resize(size_t(tile.size.width()) * size_t(tile.size.height()));
    tile.mean = tileCoverage(tile.size, (low + high) / 2, samples, &tile.coverage);
    return tile;
}

LedStrength ledStrength(const ScreenConfig& screen, const QTransform& toOutput) {
    LedStrength result;
    const int leds[2] = {std::max(1, screen.ledW), std::max(1, screen.ledH)};
    const int cols = std::min(leds[0], kMaxLatticeCells), rows = std::min(leds[1], kMaxLatticeCells);
    result.lattice = QSize(cols, rows);
    result.strength.assign(size_t(cols) * size_t(rows), 0.0f);
    std::vector<QPointF> nodes;
    nodes.reserve(size_t(cols + 1) * size_t(rows + 1));
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= cols; ++i)
            nodes.push_back(toOutput.map(surfacePoint(screen, double(i) / cols, double(j) / rows)));
    auto node = [&](int i, int j) { return nodes[size_t(j) * size_t(cols + 1) + size_t(i)]; };
    auto length = [](QPointF d) { return std::hypot(d.x(), d.y()); };
    const double distance = distanceStrength(screen);
    double largestAcross = 0, largestDown = 0;
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < cols; ++i) {
            double across =
                (length(node(i + 1, j) - node(i, j)) + length(node(i + 1, j + 1) - node(i, j + 1))) / 2 *
                cols / leds[0];
            double down =
                (length(node(i, j + 1) - node(i, j)) + length(node(i + 1, j + 1) - node(i + 1, j))) / 2 *
                rows / leds[1];
            if (!std::isfinite(across)) across = 0;
            if (!std::isfinite(down)) down = 0;
            largestAcross = std::max(largestAcross, across);
            largestDown = std::max(largestDown, down);
            result.strength[size_t(j) * size_t(cols) + size_t(i)] =
                float(distance * footprintStrength(std::min(across, down)));
        }
    }
    result.largest = QSizeF(largestAcross, largestDown);
    return result;
}

QSize texelsPerLed(QSize grid, QSizeF largestFootprint) {
    if (grid.isEmpty()) return {1, 1};
    auto texels = [](double footprint, int leds) {
        const double wanted = std::isfinite(footprint) ? std::ceil(footprint - 1e-3) : 1.0;
        return std::clamp(int(std::clamp(wanted, 1.0, double(kMaxTexelsPerLed))), 1,
                          std::max(1, kMaxLedTextureSide / leds));
    };
    int kx = texels(largestFootprint.width(), grid.width());
    int ky = texels(largestFootprint.height(), grid.height());
    const double total = double(grid.width()) * kx * double(grid.height()) * ky;
    if (total > double(kMaxLedTexels)) {
        const double shrink = std::sqrt(double(kMaxLedTexels) / total);
        kx = std::max(1, int(kx * shrink));
        ky = std::max(1, int(ky * shrink));
    }
    return {kx, ky};
}

void paintLedTexture(QImage& texture, const QImage& grid, const DotTile& tile, const LedStrength& strength) {
    const int kx = tile.size.width(), ky = tile.size.height();
    // A single texel holds the dot's mean, which is the LED's own colour.
    if (grid.isNull() || (kx == 1 && ky == 1)) {
        texture = grid;
        return;
    }
    const QSize size(grid.width() * kx, grid.height() * ky);
    if (texture.size() != size || texture.format() != grid.format()) texture = QImage(size, grid.format());
    if (texture.isNull()) return;
    const bool opaque = grid.format() == QImage::Format_RGB32;
    const float mean = float(tile.mean);
    const std::vector<LatticeStep> columns = latticeSteps(grid.width(), strength.lattice.width());
    const std::vector<LatticeStep> rows = latticeSteps(grid.height(), strength.lattice.height());
    std::vector<float> strengths(size_t(grid.width()));
    // P and Q of each LED of a row, four channels each in the order of a pixel's bytes.
    std::vector<float> ps(4 * size_t(grid.width())), qs(4 * size_t(grid.width()));
    for (int cy = 0; cy < grid.height(); ++cy) {
        const auto* leds = reinterpret_cast<const QRgb*>(grid.constScanLine(cy));
        rowStrengths(strength, rows[size_t(cy)], columns, strengths);
        const bool plain = std::all_of(strengths.begin(), strengths.end(), [](float s) { return s <= 0; });
        if (!plain) {
            for (int cx = 0; cx < grid.width(); ++cx) {
                const QRgb led = leds[cx];
                for (int k = 0; k < 4; ++k) {
                    // An opaque grid's alpha stays full.
                    const float c = opaque && k == 3 ? 1.0f : float((led >> (8 * k)) & 0xff) / 255.0f;
                    const Channel channel = ledChannel(c, strengths[size_t(cx)], mean);
                    ps[4 * size_t(cx) + size_t(k)] = channel.p;
                    qs[4 * size_t(cx) + size_t(k)] = channel.q;
                }
            }
        }
        for (int ty = 0; ty < ky; ++ty) {
            auto* out = reinterpret_cast<QRgb*>(texture.scanLine(cy * ky + ty));
            if (plain) {
                for (int cx = 0; cx < grid.width(); ++cx)
                    std::fill_n(out + size_t(cx) * size_t(kx), kx, leds[cx]);
                continue;
            }
            const float* coverage = &tile.coverage[size_t(ty) * size_t(kx)];
            for (int cx = 0; cx < grid.width(); ++cx) {
                const floats::Channels p = floats::load(&ps[4 * size_t(cx)]);
                const floats::Channels q = floats::load(&qs[4 * size_t(cx)]);
                QRgb* cell = out + size_t(cx) * size_t(kx);
                for (int tx = 0; tx < kx; ++tx)
                    cell[tx] = floats::pixelOf(floats::addWeighted(p, q, coverage[tx]));
            }
        }
    }
}

QImage ledLookPicture(const ScreenConfig& screen, const QImage& picture, const QTransform& toOutput) {
    if (!drawsLedLook(screen) || picture.isNull()) return picture;
    const QImage grid = resampleByArea(picture, QSize(screen.ledW, screen.ledH));
    const LedStrength strength = ledStrength(screen, toOutput);
    QImage texture;
    paintLedTexture(texture, grid, dotTile(texelsPerLed(grid.size(), strength.largest)), strength);
    return texture;
}

}  // namespace pavexa
