#pragma once

// The values each number of a scene may hold. The editor keeps every number it computes inside
// these ranges and scene files refuse anything outside them, so whatever the editor holds can be
// saved and opened again.

#include <QPointF>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>

#include "app/effect/scene/model.h"

namespace pavexa {

// Both ends included.
struct ValueRange {
    double minimum;
    double maximum;

    // Not a number is in no range.
    constexpr bool contains(double value) const { return value >= minimum && value <= maximum; }
    // The nearest value inside; not a number has no nearest and becomes the value nearest zero.
    constexpr double clamp(double value) const {
        return value == value ? std::clamp(value, minimum, maximum) : std::clamp(0.0, minimum, maximum);
    }
    constexpr QPointF clamp(QPointF p) const { return {clamp(p.x()), clamp(p.y())}; }
};

// The canvas sizes the editor accepts.
inline constexpr ValueRange kCanvasWidths{320, 3840};
inline constexpr ValueRange kCanvasHeights{240, 3840};

// Numbers typed without limits. Their ranges lie far beyond any real scene, yet close enough to
// zero that scaling to another canvas size and the geometry's products stay finite.
inline constexpr ValueRange kCanvasPixels{-1e6, 1e6};
inline constexpr ValueRange kBoxUnits{-1e6, 1e6};  // fractions of a screen's box
inline constexpr ValueRange kDegrees{-1e6, 1e6};
inline constexpr ValueRange kMillimetres{-1e9, 1e9};
inline constexpr ValueRange kFactors{-1e6, 1e6};  // zooms, brightness, opacity, bend, font percent

// The light of the site, from night to daylight.
inline constexpr ValueRange kAmbientLevels{0.1, 1};
// A real screen's LED pixels across or down, 0 for unknown. The drawing workspace gives at most
// 200 modules of 640 pixels; the rest is room for screens typed by hand.
inline constexpr ValueRange kLedPixels{0, 1e6};
inline constexpr ValueRange kPitches{0, 1000};               // mm, 0 for unknown
inline constexpr ValueRange kViewingDistances{0.1, 100000};  // m

template <typename Owner, typename Value = double>
struct NumberBound {
    Value Owner::*member;
    ValueRange range;
};

inline constexpr NumberBound<Scene> kSceneNumberBounds[] = {
    {&Scene::canvasW, kCanvasWidths},   {&Scene::canvasH, kCanvasHeights},
    {&Scene::backgroundZoom, kFactors}, {&Scene::backgroundBrightness, kFactors},
    {&Scene::ambient, kAmbientLevels},
};

inline constexpr NumberBound<ScreenConfig> kScreenNumberBounds[] = {
    {&ScreenConfig::x, kCanvasPixels},          {&ScreenConfig::y, kCanvasPixels},
    {&ScreenConfig::sw, kCanvasPixels},         {&ScreenConfig::sh, kCanvasPixels},
    {&ScreenConfig::rotation, kDegrees},        {&ScreenConfig::bend, kFactors},
    {&ScreenConfig::fontSizePercent, kFactors}, {&ScreenConfig::textAngle, kDegrees},
    {&ScreenConfig::textSpeed, kCanvasPixels},  {&ScreenConfig::contentZoom, kFactors},
    {&ScreenConfig::opacity, kFactors},         {&ScreenConfig::brightness, kFactors},
    {&ScreenConfig::border, kCanvasPixels},     {&ScreenConfig::physicalW, kMillimetres},
    {&ScreenConfig::physicalH, kMillimetres},   {&ScreenConfig::annotationSize, kCanvasPixels},
    {&ScreenConfig::pitchMm, kPitches},         {&ScreenConfig::viewingDistance, kViewingDistances},
};

// Whole numbers with a range; the grid counts have none, since the geometry takes any count.
inline constexpr NumberBound<ScreenConfig, int> kScreenWholeNumberBounds[] = {
    {&ScreenConfig::ledW, kLedPixels},
    {&ScreenConfig::ledH, kLedPixels},
};

inline constexpr NumberBound<SceneAnnotation> kAnnotationNumberBounds[] = {
    {&SceneAnnotation::size, kCanvasPixels},
};

template <typename Owner>
inline constexpr std::span<const NumberBound<Owner>> kNumberBounds{};
template <>
inline constexpr std::span<const NumberBound<Scene>> kNumberBounds<Scene> = kSceneNumberBounds;
template <>
inline constexpr std::span<const NumberBound<ScreenConfig>> kNumberBounds<ScreenConfig> = kScreenNumberBounds;
template <>
inline constexpr std::span<const NumberBound<SceneAnnotation>> kNumberBounds<SceneAnnotation> =
    kAnnotationNumberBounds;

// The range of a member that holds numbers; none for a member that holds none.
template <typename Value, typename Owner>
constexpr std::optional<ValueRange> rangeOf(Value Owner::*) {
    return std::nullopt;
}
template <typename Owner>
constexpr std::optional<ValueRange> rangeOf(double Owner::*member) {
    for (const NumberBound<Owner>& bound : kNumberBounds<Owner>)
        if (bound.member == member) return bound.range;
    return std::nullopt;
}
constexpr std::optional<ValueRange> rangeOf(int ScreenConfig::*member) {
    for (const NumberBound<ScreenConfig, int>& bound : kScreenWholeNumberBounds)
        if (bound.member == member) return bound.range;
    return std::nullopt;
}
constexpr std::optional<ValueRange> rangeOf(QPointF SceneAnnotation::*) {
    return kCanvasPixels;
}
constexpr std::optional<ValueRange> rangeOf(std::array<QPointF, 4> ScreenConfig::*) {
    return kBoxUnits;
}
constexpr std::optional<ValueRange> rangeOf(GridOffsets ScreenConfig::*) {
    return kBoxUnits;
}

// A value of the member (a number or a point) brought into the member's range; throws for a
// member without one.
template <typename Value, typename Owner>
Value bounded(Value Owner::*member, Value value) {
    return rangeOf(member).value().clamp(value);
}
// A number brought into the range of a whole-number member and rounded to the nearest whole one;
// throws for a member without a range.
inline int bounded(int ScreenConfig::*member, double value) {
    return int(std::round(rangeOf(member).value().clamp(value)));
}

}  // namespace pavexa
