#pragma once

// The fields of a scene file, one table per record, shared by the reader and the writer so that
// a field is named in one place. Internal to the scene file.

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>

#include <array>
#include <optional>
#include <span>
#include <variant>

#include "app/effect/scene/bounds.h"
#include "app/effect/scene/model.h"

namespace pavexa {

// The member a field holds; its type decides how the field is written and checked: a number,
// an integer, true or false, a text, a "#rrggbb" colour, a [du, dv] pair, four pairs, an object
// from "column,row" to a pair, a media file's path (the optional resource id), one of a choice's
// texts, a list of screens or annotations, or the foreground mask (a grey PNG in base64).
template <typename Owner>
using SceneMember =
    std::variant<double Owner::*, int Owner::*, bool Owner::*, QString Owner::*, QColor Owner::*,
                 QPointF Owner::*, std::array<QPointF, 4> Owner::*, GridOffsets Owner::*,
                 std::optional<int> Owner::*, ScreenShape Owner::*, ContentKind Owner::*, TextAlign Owner::*,
                 VerticalAlign Owner::*, TextScroll Owner::*, ContentFit Owner::*,
                 QList<ScreenConfig> Owner::*, QList<SceneAnnotation> Owner::*, ForegroundMask Owner::*>;

// A field's numbers must lie in the range `rangeOf` gives for its member (app/effect/scene/bounds.h).
// A field belongs to files of version `since` and later; in an older file it is an unknown field.
template <typename Owner>
struct SceneField {
    const char* key;
    SceneMember<Owner> member;
    int since = 1;
};

// In the order the reader checks them, so the first bad field of a file is the one reported.
inline constexpr SceneField<Scene> kSceneFields[] = {
    {"canvasW", &Scene::canvasW},
    {"canvasH", &Scene::canvasH},
    {"baseColor", &Scene::baseColor},
    {"backgroundFit", &Scene::backgroundFit},
    {"backgroundZoom", &Scene::backgroundZoom},
    {"backgroundBrightness", &Scene::backgroundBrightness},
    {"ambient", &Scene::ambient, 2},
    {"background", &Scene::backgroundId},
    {"foregroundMask", &Scene::foregroundMask, 3},
    {"screens", &Scene::screens},
    {"annotations", &Scene::annotations},
};

// "media" comes after "content", which decides whether the file is read as a picture or a video.
inline constexpr SceneField<ScreenConfig> kScreenFields[] = {
    {"id", &ScreenConfig::id},
    {"name", &ScreenConfig::name},
    {"x", &ScreenConfig::x},
    {"y", &ScreenConfig::y},
    {"sw", &ScreenConfig::sw},
    {"sh", &ScreenConfig::sh},
    {"rotation", &ScreenConfig::rotation},
    {"shape", &ScreenConfig::shape},
    {"bend", &ScreenConfig::bend},
    {"cols", &ScreenConfig::cols},
    {"rows", &ScreenConfig::rows},
    {"corners", &ScreenConfig::corners},
    {"gridOffsets", &ScreenConfig::gridOffsets},
    {"content", &ScreenConfig::content},
    {"media", &ScreenConfig::mediaId},
    {"text", &ScreenConfig::text},
    {"textColor", &ScreenConfig::textColor},
    {"fontSizePercent", &ScreenConfig::fontSizePercent},
    {"textAlign", &ScreenConfig::textAlign},
    {"verticalAlign", &ScreenConfig::verticalAlign},
    {"scroll", &ScreenConfig::scroll},
    {"textAngle", &ScreenConfig::textAngle},
    {"followShape", &ScreenConfig::followShape},
    {"backgroundColor", &ScreenConfig::backgroundColor},
    {"textSpeed", &ScreenConfig::textSpeed},
    {"fit", &ScreenConfig::fit},
    {"contentZoom", &ScreenConfig::contentZoom},
    {"opacity", &ScreenConfig::opacity},
    {"brightness", &ScreenConfig::brightness},
    {"border", &ScreenConfig::border},
    {"borderColor", &ScreenConfig::borderColor},
    {"shadow", &ScreenConfig::shadow},
    {"showDimensions", &ScreenConfig::showDimensions},
    {"physicalW", &ScreenConfig::physicalW},
    {"physicalH", &ScreenConfig::physicalH},
    {"annotationColor", &ScreenConfig::annotationColor},
    {"annotationSize", &ScreenConfig::annotationSize},
    {"ledW", &ScreenConfig::ledW, 2},
    {"ledH", &ScreenConfig::ledH, 2},
    {"pitchMm", &ScreenConfig::pitchMm, 2},
    {"linkId", &ScreenConfig::linkId, 2},
    {"ledLook", &ScreenConfig::ledLook, 2},
    {"viewingDistance", &ScreenConfig::viewingDistance, 2},
};

inline constexpr SceneField<SceneAnnotation> kAnnotationFields[] = {
    {"start", &SceneAnnotation::start}, {"end", &SceneAnnotation::end},   {"text", &SceneAnnotation::text},
    {"color", &SceneAnnotation::color}, {"size", &SceneAnnotation::size},
};

// Whether every number field of a table has a range, so none can be written unchecked.
template <typename Owner>
consteval bool everyNumberBounded(std::span<const SceneField<Owner>> table) {
    for (const SceneField<Owner>& field : table)
        // Not get_if: the undefined-behaviour sanitizer's null check on its pointer is no constant.
        if (std::holds_alternative<double Owner::*>(field.member) &&
            !rangeOf(std::get<double Owner::*>(field.member)))
            return false;
    return true;
}
static_assert(everyNumberBounded<Scene>(kSceneFields));
static_assert(everyNumberBounded<ScreenConfig>(kScreenFields));
static_assert(everyNumberBounded<SceneAnnotation>(kAnnotationFields));

// A number outside its field's range, not a number included: `field` names where it sits, the
// field itself or one of its pairs ("screens[0].corners[2]", "screens[0].gridOffsets.1,0").
struct StrayNumber {
    QString field;
    double value;
    ValueRange range;
};

// The first stray number of a field's value, or none.
std::optional<StrayNumber> strayNumber(const QString& field, double value, ValueRange range);
std::optional<StrayNumber> strayNumber(const QString& field, int value, ValueRange range);
std::optional<StrayNumber> strayNumber(const QString& field, QPointF value, ValueRange range);
std::optional<StrayNumber> strayNumber(const QString& field, const std::array<QPointF, 4>& value,
                                       ValueRange range);
std::optional<StrayNumber> strayNumber(const QString& field, const GridOffsets& value, ValueRange range);
// Values that hold no numbers have none astray.
template <typename Value>
std::optional<StrayNumber> strayNumber(const QString&, const Value&, ValueRange) {
    return std::nullopt;
}

// "a–b", the range as the messages of the reader and the writer show it.
QString rangeText(ValueRange range);

}  // namespace pavexa
