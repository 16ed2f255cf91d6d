#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace pavexa {

// Offsets of control-grid nodes in box units, keyed by "column,row" (e.g. "2,1"). Keeps the
// order in which keys were first inserted, because the text-area cache key lists the entries
// in that order; setting an existing key again keeps its place.
class GridOffsets {
  public:
    bool isEmpty() const { return keys_.isEmpty(); }
    qsizetype size() const { return keys_.size(); }
    bool contains(const QString& key) const { return values_.contains(key); }
    std::optional<QPointF> value(const QString& key) const;
    void insert(const QString& key, QPointF offset);
    void remove(const QString& key);
    void clear();
    // Keys in insertion order.
    const QStringList& keys() const { return keys_; }

    // The key of the node in column `col` and row `row`.
    static QString key(int col, int row);

    bool operator==(const GridOffsets& other) const;

  private:
    QStringList keys_;
    QHash<QString, QPointF> values_;
};

// One LED screen placed on the scene. Positions and sizes are canvas pixels; corner and grid
// offsets are fractions of the box width and height along the unrotated box axes.
struct ScreenConfig {
    int id = 0;
    QString name = QStringLiteral("屏体 0");
    double x = 360;
    double y = 305;
    double sw = 1050;
    double sh = 340;
    double rotation = 0;                      // degrees, clockwise on screen
    QString shape = QStringLiteral("plane");  // "plane", "curve", "fold", "cylinder", "free"
    double bend = 0.4;
    int cols = 4;
    int rows = 2;
    // Top-left, top-right, bottom-right, bottom-left.
    std::array<QPointF, 4> corners{};
    GridOffsets gridOffsets;
    QString content = QStringLiteral("text");  // "image", "video", "text", "bars"
    std::optional<int> mediaId;
    QString text = QStringLiteral("欢迎光临");
    QColor textColor = QColor(0xff, 0x3b, 0x3b);
    double fontSizePercent = 28;
    QString textAlign = QStringLiteral("center");      // "left", "center", "right", "justify"
    QString verticalAlign = QStringLiteral("middle");  // "top", "middle", "bottom"
    QString scroll = QStringLiteral("fixed");          // "fixed", "forward", "backward"
    double textAngle = 0;                              // degrees
    bool followShape = true;
    QColor backgroundColor = QColor(0x05, 0x05, 0x05);
    double textSpeed = 60;                  // px per second
    QString fit = QStringLiteral("cover");  // "cover", "contain", "stretch"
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

// The whole composition: canvas, optional background picture, screens (later ones on top)
// and free annotations.
struct Scene {
    double canvasW = 1920;
    double canvasH = 1080;
    std::optional<int> backgroundId;
    QColor baseColor = QColor(0x25, 0x32, 0x48);
    QString backgroundFit = QStringLiteral("cover");  // "cover", "contain", "stretch"
    double backgroundZoom = 1;
    double backgroundBrightness = 1;
    QList<ScreenConfig> screens{ScreenConfig::create(1)};
    QList<SceneAnnotation> annotations;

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
