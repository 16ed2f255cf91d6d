#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>
#include <span>

#include "app/effect/scene/foreground_mask.h"

namespace pavexa {

// ---- Choices -------------------------------------------------------------------------------

// How the screen's surface bends. Perspective places the content through the projective map of
// its four corners, as a flat screen photographed at an angle.
enum class ScreenShape { Plane, Curve, Fold, Cylinder, Free, Perspective };
// What the screen shows.
enum class ContentKind { Image, Video, Text, Bars };
enum class TextAlign { Left, Center, Right, Justify };
enum class VerticalAlign { Top, Middle, Bottom };
// Which way the text runs when it scrolls; Fixed does not scroll.
enum class TextScroll { Fixed, Forward, Backward };
// How a picture fills its box.
enum class ContentFit { Cover, Contain, Stretch };

// A choice and its text in scene files. Each enum has one table; refusals of a scene file list
// the texts in the table's order.
template <typename Choice>
struct ChoiceText {
    Choice value;
    const char* text;
};

inline constexpr ChoiceText<ScreenShape> kScreenShapeTexts[] = {
    {ScreenShape::Plane, "plane"}, {ScreenShape::Curve, "curve"},
    {ScreenShape::Fold, "fold"},   {ScreenShape::Cylinder, "cylinder"},
    {ScreenShape::Free, "free"},   {ScreenShape::Perspective, "perspective"}};
inline constexpr ChoiceText<ContentKind> kContentKindTexts[] = {{ContentKind::Image, "image"},
                                                                {ContentKind::Video, "video"},
                                                                {ContentKind::Text, "text"},
                                                                {ContentKind::Bars, "bars"}};
inline constexpr ChoiceText<TextAlign> kTextAlignTexts[] = {{TextAlign::Left, "left"},
                                                            {TextAlign::Center, "center"},
                                                            {TextAlign::Right, "right"},
                                                            {TextAlign::Justify, "justify"}};
inline constexpr ChoiceText<VerticalAlign> kVerticalAlignTexts[] = {
    {VerticalAlign::Top, "top"}, {VerticalAlign::Middle, "middle"}, {VerticalAlign::Bottom, "bottom"}};
inline constexpr ChoiceText<TextScroll> kTextScrollTexts[] = {
    {TextScroll::Fixed, "fixed"}, {TextScroll::Forward, "forward"}, {TextScroll::Backward, "backward"}};
inline constexpr ChoiceText<ContentFit> kContentFitTexts[] = {
    {ContentFit::Cover, "cover"}, {ContentFit::Contain, "contain"}, {ContentFit::Stretch, "stretch"}};

// Each choice enum's table; other types have none.
template <typename Choice>
inline constexpr std::span<const ChoiceText<Choice>> kChoiceTexts{};
template <>
inline constexpr std::span<const ChoiceText<ScreenShape>> kChoiceTexts<ScreenShape> = kScreenShapeTexts;
template <>
inline constexpr std::span<const ChoiceText<ContentKind>> kChoiceTexts<ContentKind> = kContentKindTexts;
template <>
inline constexpr std::span<const ChoiceText<TextAlign>> kChoiceTexts<TextAlign> = kTextAlignTexts;
template <>
inline constexpr std::span<const ChoiceText<VerticalAlign>> kChoiceTexts<VerticalAlign> = kVerticalAlignTexts;
template <>
inline constexpr std::span<const ChoiceText<TextScroll>> kChoiceTexts<TextScroll> = kTextScrollTexts;
template <>
inline constexpr std::span<const ChoiceText<ContentFit>> kChoiceTexts<ContentFit> = kContentFitTexts;

template <typename Choice>
concept SceneChoice = !kChoiceTexts<Choice>.empty();

// The text of a choice; empty for a value outside its table.
template <SceneChoice Choice>
QString choiceText(Choice value) {
    for (const ChoiceText<Choice>& choice : kChoiceTexts<Choice>)
        if (choice.value == value) return QLatin1String(choice.text);
    return {};
}

// The choice a text names; none for any other text.
template <SceneChoice Choice>
std::optional<Choice> choiceFromText(QStringView text) {
    for (const ChoiceText<Choice>& choice : kChoiceTexts<Choice>)
        if (text == QLatin1String(choice.text)) return choice.value;
    return std::nullopt;
}

// ---- Control grid ----------------------------------------------------------------------------

// A node of a screen's control grid: column and row from the top-left node (0, 0).
struct GridNode {
    int col = 0;
    int row = 0;

    bool operator==(const GridNode&) const = default;
};

inline size_t qHash(GridNode node, size_t seed = 0) {
    return qHashMulti(seed, node.col, node.row);
}

// "column,row", the node's text in scene files and in the text-area cache key.
QString gridNodeText(GridNode node);

// Offsets of control-grid nodes in box units. Keeps the order in which nodes were first
// inserted, because the text-area cache key lists the entries in that order; setting an
// existing node again keeps its place.
class GridOffsets {
  public:
    bool isEmpty() const { return nodes_.isEmpty(); }
    qsizetype size() const { return nodes_.size(); }
    bool contains(GridNode node) const { return values_.contains(node); }
    std::optional<QPointF> value(GridNode node) const;
    void insert(GridNode node, QPointF offset);
    void remove(GridNode node);
    void clear();
    // Nodes in insertion order.
    const QList<GridNode>& nodes() const { return nodes_; }

    bool operator==(const GridOffsets& other) const;

  private:
    QList<GridNode> nodes_;
    QHash<GridNode, QPointF> values_;
};

// ---- Records ---------------------------------------------------------------------------------

// One LED screen placed on the scene. Positions and sizes are canvas pixels; corner and grid
// offsets are fractions of the box width and height along the unrotated box axes.
struct ScreenConfig {
    int id = 0;
    QString name = QStringLiteral("屏体 0");
    double x = 360;
    double y = 305;
    double sw = 1050;
    double sh = 340;
    double rotation = 0;  // degrees, clockwise on screen
    ScreenShape shape = ScreenShape::Plane;
    double bend = 0.4;
    int cols = 4;
    int rows = 2;
    // Top-left, top-right, bottom-right, bottom-left.
    std::array<QPointF, 4> corners{};
    GridOffsets gridOffsets;
    ContentKind content = ContentKind::Text;
    std::optional<int> mediaId;
    // The picture and the video the screen showed last while it shows something else, so that
    // switching back shows them again. Kept while the screen exists; scene files hold only the
    // medium in use.
    std::optional<int> asidePictureId;
    std::optional<int> asideVideoId;
    QString text = QStringLiteral("欢迎光临");
    QColor textColor = QColor(0xff, 0x3b, 0x3b);
    double fontSizePercent = 28;
    TextAlign textAlign = TextAlign::Center;
    VerticalAlign verticalAlign = VerticalAlign::Middle;
    TextScroll scroll = TextScroll::Fixed;
    double textAngle = 0;  // degrees
    bool followShape = true;
    QColor backgroundColor = QColor(0x05, 0x05, 0x05);
    double textSpeed = 60;  // px per second
    ContentFit fit = ContentFit::Cover;
    double contentZoom = 1;
    double opacity = 1;
    double brightness = 1;
    double border = 12;
    QColor borderColor = QColor(0x14, 0x1a, 0x24);
    bool shadow = true;
    bool showDimensions = false;
    double physicalW = 3000;  // mm
    double physicalH = 1000;  // mm
    QColor annotationColor = QColor(0xff, 0x5f, 0x5f);
    double annotationSize = 24;
    // The real screen's LED pixels across and down; 0 for unknown.
    int ledW = 0;
    int ledH = 0;
    double pitchMm = 0;  // LED pitch; 0 for unknown
    // Which design of the drawing workspace this screen was sent from; empty for none.
    QString linkId;
    bool ledLook = false;        // draw the content as the real screen's LEDs
    double viewingDistance = 5;  // m, how far the viewer stands for the LED look

    // A new screen numbered n with every default; number 0 gives a throw-away screen whose
    // defaults are all a caller wants (a default-constructed screen equals create(0)).
    static ScreenConfig create(int n);
    // A copy that shares no mutable list or map with this screen.
    ScreenConfig copy() const;

    bool operator==(const ScreenConfig& other) const = default;
};

// A free dimension line drawn on the scene.
struct SceneAnnotation {
    QPointF start;
    QPointF end;
    QString text;
    QColor color;
    double size = 24;

    SceneAnnotation copy() const;

    bool operator==(const SceneAnnotation& other) const = default;
};

// The most screens a scene holds: the editor adds none beyond it and scene files with more are
// refused.
inline constexpr int kMaxScreens = 8;

// The message that says so, wherever a screen is refused for it.
QString tooManyScreensText();

// The whole composition: canvas, optional background picture, screens (later ones on top),
// free annotations and the foreground painted on the picture. A copy shares the mask's tiles.
struct Scene {
    double canvasW = 1920;
    double canvasH = 1080;
    std::optional<int> backgroundId;
    QColor baseColor = QColor(0x25, 0x32, 0x48);
    ContentFit backgroundFit = ContentFit::Cover;
    double backgroundZoom = 1;
    double backgroundBrightness = 1;
    // Light of the site: 1 is daylight; lower values darken the background towards night.
    double ambient = 1;
    QList<ScreenConfig> screens{ScreenConfig::create(1)};
    QList<SceneAnnotation> annotations;
    // What stands in front of the screens, in the background photo's pixels; null without one.
    ForegroundMask foregroundMask;

    // A deep copy: every screen and annotation copied.
    Scene copy() const;

    bool operator==(const Scene& other) const = default;
};

// ---- Geometry ----------------------------------------------------------------------------

// Control-grid columns and rows as the geometry uses them: counts below 1 count as 1.
int gridCols(const ScreenConfig& screen);
int gridRows(const ScreenConfig& screen);

// Where the content point (u, v) of the screen lands on the canvas; u and v run from 0 to 1
// across the unrotated box, (0, 0) top-left.
QPointF surfacePoint(const ScreenConfig& screen, double u, double v);

// The outline of the deformed, rotated surface: 72 points clockwise on screen, starting at the
// top-left corner, closed implicitly.
QList<QPointF> boundary(const ScreenConfig& screen);

// Even-odd test of whether p lies inside the closed polygon `points`.
bool contains(const QList<QPointF>& points, QPointF p);

// A canvas movement (dx, dy) expressed in the screen's box units along its unrotated axes.
// A box without a positive finite width or height gives (0, 0) for that axis.
QPointF localDelta(const ScreenConfig& screen, double dx, double dy);

// Whether the screen can be drawn at all: its box is positive and every value the geometry
// uses is finite and keeps the surface within a sane range of canvas coordinates. Screens
// that fail this are skipped by the renderer, so no NaN or absurd coordinate reaches a painter.
bool isDrawable(const ScreenConfig& screen);

// "#RRGGBB" gives an opaque colour, "#AARRGGBB" one with alpha; text that is not hexadecimal
// gives an invalid QColor.
QColor colorFromHex(const QString& text);

}  // namespace pavexa
