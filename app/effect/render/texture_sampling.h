#pragma once

// Bilinear sampling of a premultiplied ARGB32 texture along a row of target pixels, for the
// triangle rasteriser. Internal to the renderer.

#include <QtGlobal>

namespace pavexa::sampling {

// Texture coordinates in 16.16 fixed point, with texel centres on whole numbers.
inline constexpr int kFixedOne = 1 << 16;
// Coordinates whose magnitude stays below this fit the fixed-point span loops.
inline constexpr double kFixedRange = 30000.0;

// A real in 16.16 fixed point, rounded half away from zero; the caller keeps it in range.
inline int toFixed(double value) {
    const double scaled = value * kFixedOne;
    return int(scaled >= 0 ? scaled + 0.5 : scaled - 0.5);
}

struct Texture {
    const uchar* bits = nullptr;
    qsizetype bytesPerLine = 0;
    int width = 0;
    int height = 0;
    // Largest coordinate whose right and lower neighbours are still inside the texture, so the
    // 2 × 2 texel block of a sample never leaves it (needs at least two texels each way).
    int maxFx = 0;
    int maxFy = 0;

    bool hasBlocks() const { return width >= 2 && height >= 2 && width < 30000 && height < 30000; }
};

// A texture over the pixels of an ARGB32 image's bits.
Texture textureOf(const uchar* bits, qsizetype bytesPerLine, int width, int height);

// Fills `count` pixels from fixed-point coordinates (fx, fy) that step by (dfx, dfy) per pixel,
// laying the premultiplied `overlay` over each sample (0: none). With `clamp` off every
// coordinate of the span must lie in [0, maxFx] × [0, maxFy]; with it on they are clamped
// there. The texture must have blocks.
void fetchSpan(quint32* out, int count, int fx, int fy, int dfx, int dfy, const Texture& texture,
               quint32 overlay, bool clamp);

// One sample at any real coordinates, clamped to the texture's edges; works for textures one
// texel wide or high too.
quint32 sampleClamped(const Texture& texture, double u, double v);

}  // namespace pavexa::sampling
