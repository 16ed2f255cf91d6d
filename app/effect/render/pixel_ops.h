#pragma once

// Arithmetic on premultiplied ARGB32 pixels (8 bits a channel) shared by the rasteriser and the
// layer blending; rounded like QPainter's own blending so both paths agree with it.

#include <QRgb>
#include <QtGlobal>

#include <atomic>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define PAVEXA_PIXEL_SSE2 1
#endif

// AVX2 loops are compiled for their own functions only and chosen at run time, so the program
// still runs on processors without it.
#if defined(PAVEXA_PIXEL_SSE2) && (defined(__GNUC__) || defined(__clang__) || defined(_MSC_VER))
#include <immintrin.h>
#define PAVEXA_PIXEL_AVX2 1
#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#define PAVEXA_TARGET_AVX2
#else
#define PAVEXA_TARGET_AVX2 __attribute__((target("avx2")))
#endif
#endif

namespace pavexa::pixel {

// x·a/255 for each channel, rounded like QPainter's own blending.
inline quint32 byteMul(quint32 x, quint32 a) {
    quint32 t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = x + ((x >> 8) & 0xff00ff) + 0x800080;
    x &= 0xff00ff00;
    return x | t;
}

// (x·a + y·b) / 256 for each channel, with a + b = 256.
inline quint32 interpolate256(quint32 x, quint32 a, quint32 y, quint32 b) {
    quint32 t = (x & 0xff00ff) * a + (y & 0xff00ff) * b;
    t = (t >> 8) & 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a + ((y >> 8) & 0xff00ff) * b;
    x &= 0xff00ff00;
    return x | t;
}

inline quint32 bilinear(quint32 tl, quint32 tr, quint32 bl, quint32 br, quint32 wx, quint32 wy) {
    const quint32 top = interpolate256(tl, 256 - wx, tr, wx);
    const quint32 bottom = interpolate256(bl, 256 - wx, br, wx);
    return interpolate256(top, 256 - wy, bottom, wy);
}

inline quint32 applyOverlay(quint32 pixel, quint32 overlay) {
    return overlay + byteMul(pixel, 255 - qAlpha(overlay));
}

// Source-over of `pixel` with coverage `coverage` (0..255) onto `destination`.
inline quint32 blendCoverage(quint32 destination, quint32 pixel, quint32 coverage) {
    if (coverage != 255) pixel = byteMul(pixel, coverage);
    return pixel + byteMul(destination, 255 - qAlpha(pixel));
}

// Switch for the AVX2 loops; tests turn it off to run the baseline loops on machines that have AVX2.
inline std::atomic<bool> avx2Allowed{true};

#ifdef PAVEXA_PIXEL_AVX2
// Whether the AVX2 loops run: the processor (and the system, which must save its registers)
// supports AVX2 and they are allowed.
inline bool cpuHasAvx2() {
    static const bool supported = [] {
#if defined(_MSC_VER) && !defined(__clang__)
        int registers[4];
        __cpuid(registers, 0);
        if (registers[0] < 7) return false;
        __cpuid(registers, 1);
        const bool osSavesYmm = (registers[2] & (1 << 27)) && (_xgetbv(0) & 6) == 6;
        __cpuidex(registers, 7, 0);
        return osSavesYmm && (registers[1] & (1 << 5)) != 0;
#else
        return __builtin_cpu_supports("avx2") != 0;
#endif
    }();
    return supported && avx2Allowed.load(std::memory_order_relaxed);
}
#endif

#ifdef PAVEXA_PIXEL_AVX2
// x·factor/255 in each 16-bit lane, rounded like byteMul.
PAVEXA_TARGET_AVX2 inline __m256i byteMulLanes8(__m256i x, __m256i factors) {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, factors), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// Each of eight pixels times its own factor 0..255 (given once per 32-bit lane), /255 rounded.
PAVEXA_TARGET_AVX2 inline __m256i scalePixels8(__m256i pixels, __m256i factors) {
    factors = _mm256_or_si256(factors, _mm256_slli_epi32(factors, 16));
    const __m256i blueRed = byteMulLanes8(_mm256_and_si256(pixels, _mm256_set1_epi32(0x00ff00ff)), factors);
    const __m256i alphaGreen = byteMulLanes8(_mm256_srli_epi16(pixels, 8), factors);
    return _mm256_or_si256(blueRed, _mm256_slli_epi16(alphaGreen, 8));
}

// (a·ia + b·wb) / 256 in each 16-bit lane.
PAVEXA_TARGET_AVX2 inline __m256i lerpLanes8(__m256i a, __m256i b, __m256i ia, __m256i wb) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, ia), _mm256_mullo_epi16(b, wb)), 8);
}
#endif

#ifdef PAVEXA_PIXEL_SSE2
// Lanes kept within [0, high] (SSE2 has no 32-bit minimum or maximum).
inline __m128i clampLanes(__m128i value, __m128i high) {
    value = _mm_andnot_si128(_mm_cmplt_epi32(value, _mm_setzero_si128()), value);
    const __m128i above = _mm_cmpgt_epi32(value, high);
    return _mm_or_si128(_mm_and_si128(above, high), _mm_andnot_si128(above, value));
}

// (a·ia + b·wb) / 256 in each 16-bit lane.
inline __m128i lerpLanes(__m128i a, __m128i b, __m128i ia, __m128i wb) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, ia), _mm_mullo_epi16(b, wb)), 8);
}

// x·inverse/255 in each 16-bit lane, rounded like byteMul.
inline __m128i byteMulLanes(__m128i x, __m128i inverse) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, inverse), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Each of four pixels times its own factor 0..255 (given once per 32-bit lane), /255 rounded.
inline __m128i scalePixels(__m128i pixels, __m128i factors) {
    factors = _mm_or_si128(factors, _mm_slli_epi32(factors, 16));
    const __m128i blueRed = byteMulLanes(_mm_and_si128(pixels, _mm_set1_epi32(0x00ff00ff)), factors);
    const __m128i alphaGreen = byteMulLanes(_mm_srli_epi16(pixels, 8), factors);
    return _mm_or_si128(blueRed, _mm_slli_epi16(alphaGreen, 8));
}

// Source-over of four premultiplied pixels onto four others.
inline __m128i overPixels(__m128i source, __m128i destination) {
    const __m128i inverse = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(source, 24));
    return _mm_add_epi32(source, scalePixels(destination, inverse));
}

// Four 8-bit values widened to one per 32-bit lane.
inline __m128i widenBytes(const uchar* bytes) {
    const __m128i zero = _mm_setzero_si128();
    const int packed =
        int(quint32(bytes[0]) | quint32(bytes[1]) << 8 | quint32(bytes[2]) << 16 | quint32(bytes[3]) << 24);
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(packed), zero), zero);
}
#endif

}  // namespace pavexa::pixel
