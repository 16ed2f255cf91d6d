#pragma once

// A pixel's four channels as floats in one register where the processor has one, for the loops
// that weigh pixels (area averages, LED dots). Internal to the renderer.

#include <QtGlobal>

#include <algorithm>

#include "app/effect/render/pixel_ops.h"

namespace pavexa::floats {

#ifdef PAVEXA_PIXEL_SSE2

// Blue, green, red and alpha, in the order of an ARGB32 pixel's bytes in memory.
struct Channels {
    __m128 lanes;
};

inline Channels zero() {
    return {_mm_setzero_ps()};
}

inline Channels channelsOf(quint32 pixel) {
    const __m128i zeros = _mm_setzero_si128();
    const __m128i wide = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(pixel)), zeros), zeros);
    return {_mm_cvtepi32_ps(wide)};
}

inline Channels load(const float* four) {
    return {_mm_loadu_ps(four)};
}

inline void store(float* four, Channels channels) {
    _mm_storeu_ps(four, channels.lanes);
}

// a + b·weight
inline Channels addWeighted(Channels a, Channels b, float weight) {
    return {_mm_add_ps(a.lanes, _mm_mul_ps(b.lanes, _mm_set1_ps(weight)))};
}

// The channels rounded to the nearest whole levels and held within 0..255.
inline quint32 pixelOf(Channels channels) {
    __m128i whole = _mm_cvttps_epi32(_mm_add_ps(channels.lanes, _mm_set1_ps(0.5f)));
    whole = _mm_packs_epi32(whole, whole);
    return quint32(_mm_cvtsi128_si32(_mm_packus_epi16(whole, whole)));
}

#else

struct Channels {
    float lanes[4];
};

inline Channels zero() {
    return {{0, 0, 0, 0}};
}

inline Channels channelsOf(quint32 pixel) {
    return {
        {float(pixel & 0xff), float((pixel >> 8) & 0xff), float((pixel >> 16) & 0xff), float(pixel >> 24)}};
}

inline Channels load(const float* four) {
    return {{four[0], four[1], four[2], four[3]}};
}

inline void store(float* four, Channels channels) {
    std::copy_n(channels.lanes, 4, four);
}

inline Channels addWeighted(Channels a, Channels b, float weight) {
    for (int i = 0; i < 4; ++i)
        a.lanes[i] += b.lanes[i] * weight;
    return a;
}

inline quint32 pixelOf(Channels channels) {
    quint32 pixel = 0;
    for (int i = 0; i < 4; ++i)
        pixel |= quint32(std::clamp(int(channels.lanes[i] + 0.5f), 0, 255)) << (8 * i);
    return pixel;
}

#endif

}  // namespace pavexa::floats
