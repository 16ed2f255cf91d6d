/*
 * Fills a row of pixels with bilinear samples of a 32-bit texture, at coordinates that advance by
 * a fixed step per pixel. textureOf records the layout and the largest coordinates whose 2 × 2
 * block fits; the span loops clamp to those limits or rely on the caller to stay within them.
 * fetchSpan picks the AVX2 loop when the processor has it, otherwise the SSE2 loop, which ends in
 * a scalar loop through sampleBlock. sampleClamped stands apart: it takes real coordinates and
 * repeats edge texels, so it needs no full block.
 */
#include "app/effect/render/texture_sampling.h"

#include <algorithm>

#include "app/effect/render/pixel_ops.h"

namespace pavexa::sampling {

namespace {

using namespace pixel;

const quint32* line(const Texture& texture, int y) {
    return reinterpret_cast<const quint32*>(texture.bits + y * texture.bytesPerLine);
}

// One sample at 16.16 coordinates already clamped to [0, maxFx] × [0, maxFy].
inline quint32 sampleBlock(const Texture& texture, int fx, int fy) {
    // The whole part of each coordinate picks the upper left texel and the top eight fraction bits
    // become the weight: fx = 0x28000 is 2.5, so texels 2 and 3 mix with weight 128.
    const quint32* top = line(texture, fy >> 16) + (fx >> 16);
    const quint32* bottom =
        reinterpret_cast<const quint32*>(reinterpret_cast<const uchar*>(top) + texture.bytesPerLine);
    return bilinear(top[0], top[1], bottom[0], bottom[1], (fx >> 8) & 0xff, (fy >> 8) & 0xff);
}

// Four pixels at a time with SSE2 and 8-bit weights, the rest one by one.
template <bool Clamp>
void fetchSse2(quint32* out, int count, int fx, int fy, int dfx, int dfy, const Texture& texture,
               quint32 overlay) {
    int i = 0;
#ifdef PAVEXA_PIXEL_SSE2
    // Four pixels at a time; the row offset is formed with a 16-bit multiply, so lines must be
    // shorter than 32768 bytes.
    if (texture.bytesPerLine < 32768) {
        const __m128i channelMask = _mm_set1_epi32(0x00ff00ff);
        const __m128i byteMask = _mm_set1_epi32(0xff);
        const __m128i v256 = _mm_set1_epi16(256);
        const __m128i bytesPerLine = _mm_set1_epi32(int(texture.bytesPerLine));
        const __m128i maxX = _mm_set1_epi32(texture.maxFx), maxY = _mm_set1_epi32(texture.maxFy);
        const __m128i stepX = _mm_set1_epi32(4 * dfx), stepY = _mm_set1_epi32(4 * dfy);
        const __m128i overlayVector = _mm_set1_epi32(int(overlay));
        const __m128i overlayInverse = _mm_set1_epi16(short(255 - qAlpha(overlay)));
        __m128i xs = _mm_setr_epi32(fx, fx + dfx, fx + 2 * dfx, fx + 3 * dfx);
        __m128i ys = _mm_setr_epi32(fy, fy + dfy, fy + 2 * dfy, fy + 3 * dfy);
        const uchar* bits = texture.bits;
        const qsizetype stride = texture.bytesPerLine;
        for (; i + 4 <= count; i += 4) {
            __m128i x = xs, y = ys;
            if constexpr (Clamp) {
                x = clampLanes(x, maxX);
                y = clampLanes(y, maxY);
            }
            // Stepping starts from the unclamped positions; advancing the clamped copies would
            // shift later samples once a span had left the texture and come back into it.
            xs = _mm_add_epi32(xs, stepX);
            ys = _mm_add_epi32(ys, stepY);
            // Byte offset of each upper left texel. Both factors sit in the low half of their
            // lanes with a zero high half, so the multiply-add yields the plain product: row 2,
            // column 3 and 400 bytes per line give 2 * 400 + 3 * 4 = 812.
            const __m128i offsets = _mm_add_epi32(_mm_madd_epi16(_mm_srli_epi32(y, 16), bytesPerLine),
                                                  _mm_slli_epi32(_mm_srli_epi32(x, 16), 2));
            const uchar* p0 = bits + _mm_cvtsi128_si32(offsets);
            const uchar* p1 = bits + _mm_cvtsi128_si32(_mm_shuffle_epi32(offsets, 0x55));
            const uchar* p2 = bits + _mm_cvtsi128_si32(_mm_shuffle_epi32(offsets, 0xaa));
            const uchar* p3 = bits + _mm_cvtsi128_si32(_mm_shuffle_epi32(offsets, 0xff));
            auto pair = [](const uchar* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); };
            // [left right] texel pairs of four pixels regrouped into left and right vectors.
            const __m128i top01 = _mm_unpacklo_epi32(pair(p0), pair(p1));  // l0 l1 r0 r1
            const __m128i top23 = _mm_unpacklo_epi32(pair(p2), pair(p3));
            const __m128i bottom01 = _mm_unpacklo_epi32(pair(p0 + stride), pair(p1 + stride));
            const __m128i bottom23 = _mm_unpacklo_epi32(pair(p2 + stride), pair(p3 + stride));
            const __m128i tl = _mm_unpacklo_epi64(top01, top23), tr = _mm_unpackhi_epi64(top01, top23);
            const __m128i bl = _mm_unpacklo_epi64(bottom01, bottom23);
            const __m128i br = _mm_unpackhi_epi64(bottom01, bottom23);

            // Weights 0..255 of each pixel, repeated in both 16-bit halves of its lane.
            __m128i wx = _mm_and_si128(_mm_srli_epi32(x, 8), byteMask);
            __m128i wy = _mm_and_si128(_mm_srli_epi32(y, 8), byteMask);
            wx = _mm_or_si128(wx, _mm_slli_epi32(wx, 16));
            wy = _mm_or_si128(wy, _mm_slli_epi32(wy, 16));
            // The two weights of a side add up to 256, not 255: a fraction of 0.25 gives wx = 64
            // and iwx = 192, and a fraction of zero gives the left texel the full 256.
            const __m128i iwx = _mm_sub_epi16(v256, wx), iwy = _mm_sub_epi16(v256, wy);

            // Blue and red in one set of lanes, green and alpha in the other.
            auto rb = [&](__m128i p) { return _mm_and_si128(p, channelMask); };
            auto ag = [&](__m128i p) { return _mm_srli_epi16(p, 8); };
            __m128i blueRed =
                lerpLanes(lerpLanes(rb(tl), rb(tr), iwx, wx), lerpLanes(rb(bl), rb(br), iwx, wx), iwy, wy);
            __m128i alphaGreen =
                lerpLanes(lerpLanes(ag(tl), ag(tr), iwx, wx), lerpLanes(ag(bl), ag(br), iwx, wx), iwy, wy);
            if (overlay) {
                blueRed = byteMulLanes(blueRed, overlayInverse);
                alphaGreen = byteMulLanes(alphaGreen, overlayInverse);
            }
            __m128i result = _mm_or_si128(blueRed, _mm_slli_epi16(alphaGreen, 8));
            // The overlay is premultiplied, so adding it cannot carry from one channel into the next.
            if (overlay) result = _mm_add_epi32(result, overlayVector);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), result);
        }
        // The vector loop moved only xs and ys, so fx and fy catch up here. With count = 10, i is
        // 8 and the scalar loop goes on with pixels 8 and 9.
        fx += i * dfx;
        fy += i * dfy;
    }
#endif
    for (; i < count; ++i) {
        int x = fx, y = fy;
        if constexpr (Clamp) {
            x = std::clamp(x, 0, texture.maxFx);
            y = std::clamp(y, 0, texture.maxFy);
        }
        const quint32 pixel = sampleBlock(texture, x, y);
        out[i] = overlay ? applyOverlay(pixel, overlay) : pixel;
        fx += dfx;
        fy += dfy;
    }
}

#ifdef PAVEXA_PIXEL_AVX2
// Four pixels at a time with AVX2 and 6-bit weights: the two texel rows are interpolated with
// one multiply-add on interleaved bytes, the two columns with one on 16-bit pairs.
PAVEXA_TARGET_AVX2 void fetchAvx2(quint32* out, int count, int fx, int fy, int dfx, int dfy,
                                  const Texture& texture, quint32 overlay, bool clamp) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lane = _mm_setr_epi32(0, 1, 2, 3);
    __m128i xs = _mm_add_epi32(_mm_set1_epi32(fx), _mm_mullo_epi32(lane, _mm_set1_epi32(dfx)));
    __m128i ys = _mm_add_epi32(_mm_set1_epi32(fy), _mm_mullo_epi32(lane, _mm_set1_epi32(dfy)));
    const __m128i stepX = _mm_set1_epi32(4 * dfx), stepY = _mm_set1_epi32(4 * dfy);
    const __m128i maxX = _mm_set1_epi32(texture.maxFx), maxY = _mm_set1_epi32(texture.maxFy);
    const __m128i stride = _mm_set1_epi32(int(texture.bytesPerLine));
    // The multiply-add on bytes takes its weights as signed bytes, which w and 64 - w both fit. A
    // row step reaches at most 255 * 64 = 16320, which also fits the signed 16-bit inputs of the
    // column step.
    const __m128i sixBits = _mm_set1_epi32(63), sixtyFour = _mm_set1_epi32(64);
    // Per 128-bit lane: the weights of pixel 0 and 2 (low) or 1 and 3 (high).
    const __m256i rowWeightsLow = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 8, 9, 8, 9,
                                                   8, 9, 8, 9, 8, 9, 8, 9, 8, 9, 8, 9);
    const __m256i rowWeightsHigh = _mm256_setr_epi8(4, 5, 4, 5, 4, 5, 4, 5, 4, 5, 4, 5, 4, 5, 4, 5, 12, 13,
                                                    12, 13, 12, 13, 12, 13, 12, 13, 12, 13, 12, 13, 12, 13);
    const __m256i columnWeightsLow = _mm256_setr_epi8(0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 8, 9,
                                                      10, 11, 8, 9, 10, 11, 8, 9, 10, 11, 8, 9, 10, 11);
    const __m256i columnWeightsHigh =
        _mm256_setr_epi8(4, 5, 6, 7, 4, 5, 6, 7, 4, 5, 6, 7, 4, 5, 6, 7, 12, 13, 14, 15, 12, 13, 14, 15, 12,
                         13, 14, 15, 12, 13, 14, 15);
    // [left right] per channel after the row step: pairs for the column multiply-add.
    const __m256i pairChannels = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1,
                                                  8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
    // Row and column weights together scale by 64 * 64 = 4096, and half of that rounds the shift
    // by 12. A full channel survives: 255 * 4096 + 2048 shifted gives 255.
    const __m256i half = _mm256_set1_epi32(2048);
    const __m256i veilInverse = _mm256_set1_epi16(short(255 - qAlpha(overlay)));
    const __m256i veilRound = _mm256_set1_epi16(128);
    const __m256i veil = _mm256_cvtepu8_epi16(_mm_set1_epi32(int(overlay)));
    const uchar* bits = texture.bits;
    const qsizetype rowBytes = texture.bytesPerLine;

    // The last group may run past the span's end: its coordinates are clamped and only the
    // pixels of the span are kept.
    for (int i = 0; i < count; i += 4) {
        // True only for an incomplete group: count = 6 makes the second group last with two pixels
        // to keep, while count = 8 has no such group.
        const bool last = i + 4 > count;
        __m128i x = xs, y = ys;
        // The last group is clamped even with clamp off, since the caller answers only for the
        // span's own coordinates and the surplus lanes could otherwise read outside the texture.
        // Coordinates already in range stay as they are.
        if (clamp || last) {
            x = _mm_min_epi32(_mm_max_epi32(x, zero), maxX);
            y = _mm_min_epi32(_mm_max_epi32(y, zero), maxY);
        }
        xs = _mm_add_epi32(xs, stepX);
        ys = _mm_add_epi32(ys, stepY);
        const __m128i offsets = _mm_add_epi32(_mm_mullo_epi32(_mm_srli_epi32(y, 16), stride),
                                              _mm_slli_epi32(_mm_srli_epi32(x, 16), 2));
        const uchar* p0 = bits + _mm_cvtsi128_si32(offsets);
        const uchar* p1 = bits + _mm_extract_epi32(offsets, 1);
        const uchar* p2 = bits + _mm_extract_epi32(offsets, 2);
        const uchar* p3 = bits + _mm_extract_epi32(offsets, 3);
#define PAVEXA_PAIR(p) _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))
        // Pixels 0 and 1 go to the low 128-bit half, 2 and 3 to the high one. AVX2 unpacking works
        // within each half, which is why the steps below handle pixel 0 with 2 and 1 with 3.
        const __m256i top = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_unpacklo_epi64(PAVEXA_PAIR(p0), PAVEXA_PAIR(p1))),
            _mm_unpacklo_epi64(PAVEXA_PAIR(p2), PAVEXA_PAIR(p3)), 1);
        const __m256i bottom = _mm256_inserti128_si256(
            _mm256_castsi128_si256(
                _mm_unpacklo_epi64(PAVEXA_PAIR(p0 + rowBytes), PAVEXA_PAIR(p1 + rowBytes))),
            _mm_unpacklo_epi64(PAVEXA_PAIR(p2 + rowBytes), PAVEXA_PAIR(p3 + rowBytes)), 1);
#undef PAVEXA_PAIR

        // The top six fraction bits: 0.25 is 0x4000, which shifted by 10 gives 16, leaving 48 for
        // the other texel.
        const __m128i wy = _mm_and_si128(_mm_srli_epi32(y, 10), sixBits);
        const __m128i wx = _mm_and_si128(_mm_srli_epi32(x, 10), sixBits);
        const __m256i rowPairs =
            _mm256_broadcastsi128_si256(_mm_or_si128(_mm_sub_epi32(sixtyFour, wy), _mm_slli_epi32(wy, 8)));
        const __m256i columnPairs =
            _mm256_broadcastsi128_si256(_mm_or_si128(_mm_sub_epi32(sixtyFour, wx), _mm_slli_epi32(wx, 16)));

        // Pixels 0 and 2, then 1 and 3: rows first (top and bottom texels interleaved by byte).
        __m256i left = _mm256_maddubs_epi16(_mm256_unpacklo_epi8(top, bottom),
                                            _mm256_shuffle_epi8(rowPairs, rowWeightsLow));
        __m256i right = _mm256_maddubs_epi16(_mm256_unpackhi_epi8(top, bottom),
                                             _mm256_shuffle_epi8(rowPairs, rowWeightsHigh));
        left = _mm256_madd_epi16(_mm256_shuffle_epi8(left, pairChannels),
                                 _mm256_shuffle_epi8(columnPairs, columnWeightsLow));
        right = _mm256_madd_epi16(_mm256_shuffle_epi8(right, pairChannels),
                                  _mm256_shuffle_epi8(columnPairs, columnWeightsHigh));
        left = _mm256_srli_epi32(_mm256_add_epi32(left, half), 12);
        right = _mm256_srli_epi32(_mm256_add_epi32(right, half), 12);
        __m256i channels = _mm256_packs_epi32(left, right);  // per lane: pixel 0, 1 | 2, 3
        if (overlay) {
            // Rounded division by 255 without a divide: channel 200 at inverse 127 gives 25400 +
            // 128 = 25528, adding its own high byte 99 gives 25627, and the shift leaves 100. The
            // largest case stays below 65536.
            const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(channels, veilInverse), veilRound);
            channels =
                _mm256_add_epi16(_mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8), veil);
        }
        // Packing repeats pixels 0, 1 in the low half and 2, 3 in the high one; the permute brings
        // quarters 0 and 2 together, giving 0, 1, 2, 3.
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(channels, channels), 0x08);
        if (!last) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm256_castsi256_si128(bytes));
        } else {
            alignas(16) quint32 group[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(group), _mm256_castsi256_si128(bytes));
            for (int k = 0; i + k < count; ++k)
                out[i + k] = group[k];
        }
    }
}
#endif

}  // namespace

// Keeps the pointer without copying, so the pixels must outlive the use of the returned Texture.
Texture textureOf(const uchar* bits, qsizetype bytesPerLine, int width, int height) {
    Texture texture;
    texture.bits = bits;
    texture.bytesPerLine = bytesPerLine;
    texture.width = width;
    texture.height = height;
    // For a width of 4 the limit is 3 * 65536 - 1, whose whole part is 2, leaving texel 3 as right
    // neighbour. The size cap in hasBlocks keeps this product within an int.
    texture.maxFx = texture.hasBlocks() ? (width - 1) * kFixedOne - 1 : 0;
    texture.maxFy = texture.hasBlocks() ? (height - 1) * kFixedOne - 1 : 0;
    return texture;
}

// The AVX2 loop weighs in 64ths and the SSE2 loop in 256ths, so the same span can come out
// slightly different on different processors.
void fetchSpan(quint32* out, int count, int fx, int fy, int dfx, int dfy, const Texture& texture,
               quint32 overlay, bool clamp) {
#ifdef PAVEXA_PIXEL_AVX2
    if (cpuHasAvx2()) {
        fetchAvx2(out, count, fx, fy, dfx, dfy, texture, overlay, clamp);
        return;
    }
#endif
    if (clamp)
        fetchSse2<true>(out, count, fx, fy, dfx, dfy, texture, overlay);
    else
        fetchSse2<false>(out, count, fx, fy, dfx, dfy, texture, overlay);
}

quint32 sampleClamped(const Texture& texture, double u, double v) {
    u = std::clamp(u, 0.0, double(texture.width - 1));
    v = std::clamp(v, 0.0, double(texture.height - 1));
    const int x0 = std::min(int(u), texture.width - 1), y0 = std::min(int(v), texture.height - 1);
    // At the far edge the neighbour is the edge texel itself, so a texture one texel wide mixes
    // texel 0 with texel 0 and nothing outside is read.
    const int x1 = std::min(x0 + 1, texture.width - 1), y1 = std::min(y0 + 1, texture.height - 1);
    const quint32 wx = quint32((u - x0) * 256.0), wy = quint32((v - y0) * 256.0);
    const quint32* top = line(texture, y0);
    const quint32* bottom = line(texture, y1);
    return bilinear(top[x0], top[x1], bottom[x0], bottom[x1], std::min(wx, 255u), std::min(wy, 255u));
}

}  // namespace pavexa::sampling
