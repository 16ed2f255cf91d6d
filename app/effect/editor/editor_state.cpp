#include "app/effect/editor/editor_state.h"

#include <QCoreApplication>
#include <QLineF>
#include <QPointer>

#include <algorithm>
#include <climits>
#include <cmath>

#include "app/effect/editor/content_switch.h"
#include "app/effect/scene/bounds.h"
#include "app/effect/scene/text_layout.h"

namespace pavexa {

namespace {

// Beyond this many grid nodes the handles could not be told apart anyway, and listing them
// would stall the editor on every press and repaint.
constexpr qint64 kMaxGridHandles = 10000;

int clampedInt(double value) {
    return int(std::clamp(std::round(value), double(INT_MIN), double(INT_MAX)));
}

// The screen field a number key of the panels edits, or nullptr for a key that is not one.
double ScreenConfig::*numberField(const QString& key) {
    if (key == QLatin1String("x")) return &ScreenConfig::x;
    if (key == QLatin1String("y")) return &ScreenConfig::y;
    if (key == QLatin1String("sw")) return &ScreenConfig::sw;
    if (key == QLatin1String("sh")) return &ScreenConfig::sh;
    if (key == QLatin1String("rotation")) return &ScreenConfig::rotation;
    if (key == QLatin1String("border")) return &ScreenConfig::border;
    if (key == QLatin1String("physicalW")) return &ScreenConfig::physicalW;
    if (key == QLatin1String("physicalH")) return &ScreenConfig::physicalH;
    if (key == QLatin1String("annotationSize")) return &ScreenConfig::annotationSize;
    if (key == QLatin1String("textSpeed")) return &ScreenConfig::textSpeed;
    if (key == QLatin1String("pitchMm")) return &ScreenConfig::pitchMm;
    if (key == QLatin1String("viewingDistance")) return &ScreenConfig::viewingDistance;
    return nullptr;
}

// The screen field a whole-number key of the panels edits, or nullptr for a key that is not one.
int ScreenConfig::*wholeNumberField(const QString& key) {
    if (key == QLatin1String("cols")) return &ScreenConfig::cols;
    if (key == QLatin1String("rows")) return &ScreenConfig::rows;
    if (key == QLatin1String("ledW")) return &ScreenConfig::ledW;
    if (key == QLatin1String("ledH")) return &ScreenConfig::ledH;
    return nullptr;
}

bool isGridCount(int ScreenConfig::*member) {
    return member == &ScreenConfig::cols || member == &ScreenConfig::rows;
}

// The LED pixels and the pitch over the physical size say one thing twice: an edit of one brings
// the other along where the physical size is known, so the pitch the LED card names is the one
// the pixels make. A screen without a pitch of its own reads it from its pixels anyway.
void keepPitchInStep(ScreenConfig& screen, const QString& key) {
    const bool across = key == QLatin1String("ledW"), down = key == QLatin1String("ledH");
    if ((across || down) && screen.pitchMm > 0) {
        const double physical = across ? screen.physicalW : screen.physicalH;
        const int leds = across ? screen.ledW : screen.ledH;
        if (physical > 0 && leds > 0) screen.pitchMm = bounded(&ScreenConfig::pitchMm, physical / leds);
    } else if (key == QLatin1String("pitchMm") && screen.pitchMm > 0) {
        if (screen.physicalW > 0)
            screen.ledW = bounded(&ScreenConfig::ledW, std::round(screen.physicalW / screen.pitchMm));
        if (screen.physicalH > 0)
            screen.ledH = bounded(&ScreenConfig::ledH, std::round(screen.physicalH / screen.pitchMm));
    }
}

}  // namespace

EditorState::EditorState(QObject* parent) : QObject(parent) {
    for (const QString& key : kControllerKeys)
        controllers_.insert(key, QString());
    syncControls();
}

EditorState::~EditorState() = default;

// ---- Reading --------------------------------------------------------------------------------

const ScreenConfig* EditorState::current() const {
    const int index = selectedIndex();
    return index < 0 ? nullptr : &scene().screens[index];
}

int EditorState::selectedIndex() const {
    const QList<ScreenConfig>& screens = scene().screens;
    for (int i = 0; i < screens.size(); ++i)
        if (screens[i].id == selectedId) return i;
    return -1;
}

QString EditorState::field(const QString& key) const {
    return controllers_.value(key);
}

QList<Handle> EditorState::computeHandles() const {
    const ScreenConfig* screen = current();
    if (!screen || !showHandles) return {};
    QList<Handle> handles;
    if (gridEdit) {
        // The geometry counts fewer than one column or row as one; the handles follow it so
        // that every handle sits on a node the geometry really has.
        const int cols = gridCols(*screen);
        const int rows = gridRows(*screen);
        if (qint64(cols + 1LL) * (rows + 1LL) > kMaxGridHandles) return {};
        handles.reserve((cols + 1) * (rows + 1));
        for (int r = 0; r <= rows; ++r)
            for (int c = 0; c <= cols; ++c)
                handles.append({surfacePoint(*screen, double(c) / cols, double(r) / rows), std::nullopt,
                                GridNode{c, r}});
        return handles;
    }
    static constexpr double kCornerUv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
        handles.append({surfacePoint(*screen, kCornerUv[i][0], kCornerUv[i][1]), i, std::nullopt});
    return handles;
}

QString EditorState::shapeLabel(ScreenShape shape) {
    switch (shape) {
        case ScreenShape::Plane:
            return QStringLiteral("平面");
        case ScreenShape::Curve:
            return QStringLiteral("弧形");
        case ScreenShape::Fold:
            return QStringLiteral("折角");
        case ScreenShape::Cylinder:
            return QStringLiteral("圆柱");
        case ScreenShape::Free:
            return QStringLiteral("自由形状");
        case ScreenShape::Perspective:
            return QStringLiteral("透视");
    }
    return choiceText(shape);
}

// ---- Messages and repaint -------------------------------------------------------------------------

void EditorState::advancePreview(double seconds) {
    const double before = previewTime;
    if (playing && !recording) previewTime += seconds;
    // Nothing on the canvas depends on anything else the clock changes, so a paused clock needs
    // no repaint.
    if (!recording && previewTime != before) emit timeAdvanced();
}

void EditorState::repaint() {
    emit changed();
}

// ---- Scene-wide operations --------------------------------------------------------------------

void EditorState::resetShape() {
    if (!current()) return;
    editCurrent(QStringLiteral("reset shape"), [](ScreenConfig& screen) {
        screen.gridOffsets.clear();
        screen.corners = {};
        screen.rotation = 0;
        screen.shape = ScreenShape::Plane;
    });
    syncControls();
    repaint();
}

void EditorState::applyCanvasSize() {
    bool widthOk = false;
    bool heightOk = false;
    int width = field(QStringLiteral("canvasW")).trimmed().toInt(&widthOk);
    int height = field(QStringLiteral("canvasH")).trimmed().toInt(&heightOk);
    if (!widthOk) width = 0;
    if (!heightOk) height = 0;
    if (!kCanvasWidths.contains(width) || !kCanvasHeights.contains(height)) {
        notifier_.notify(QStringLiteral("画布宽度应为 320–3840，高度为 240–3840 的整数。"), true);
        return;
    }
    document_.edit(QStringLiteral("canvas size"), [width, height](Scene& scene) {
        const double sx = width / scene.canvasW;
        const double sy = height / scene.canvasH;
        // Growing the canvas multiplies by up to twelve, so a number near its bound would leave it.
        for (ScreenConfig& screen : scene.screens) {
            screen.x = bounded(&ScreenConfig::x, screen.x * sx);
            screen.sw = bounded(&ScreenConfig::sw, screen.sw * sx);
            screen.y = bounded(&ScreenConfig::y, screen.y * sy);
            screen.sh = bounded(&ScreenConfig::sh, screen.sh * sy);
        }
        for (SceneAnnotation& annotation : scene.annotations) {
            annotation.start = bounded(&SceneAnnotation::start,
                                       QPointF(annotation.start.x() * sx, annotation.start.y() * sy));
            annotation.end =
                bounded(&SceneAnnotation::end, QPointF(annotation.end.x() * sx, annotation.end.y() * sy));
        }
        scene.canvasW = width;
        scene.canvasH = height;
    });
    syncControls();
    repaint();
}

void EditorState::togglePlaying() {
    if (recording) return;
    playing = !playing;
    notifier_.notify(playing ? QStringLiteral("已恢复预览") : QStringLiteral("已暂停预览"));
    repaint();
}

// ---- Screen operations of the panels -------------------------------------------------------------

bool EditorState::setNum(const QString& key, const QString& text) {
    setFieldText(key, text);
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return false;
    const auto number = numberField(key);
    const auto wholeNumber = wholeNumberField(key);
    if (!current() || (!number && !wholeNumber)) return false;
    beginEdit(key);
    changeCurrentInRun(key, [&key, number, wholeNumber, value](ScreenConfig& screen) {
        if (isGridCount(wholeNumber)) {
            screen.*wholeNumber = clampedInt(value);
            screen.gridOffsets.clear();
        } else if (wholeNumber) {
            screen.*wholeNumber = bounded(wholeNumber, value);
        } else {
            // Beyond its range a number could not be saved, or would overflow once the canvas grows.
            screen.*number = bounded(number, value);
        }
        keepPitchInStep(screen, key);
    });
    // The pixels and the pitch move together: the one not typed into shows its new value.
    if (key == QLatin1String("ledW") || key == QLatin1String("ledH") || key == QLatin1String("pitchMm"))
        syncControls();
    repaint();
    return true;
}

void EditorState::editName(const QString& text) {
    setFieldText(QStringLiteral("name"), text);
    if (!current()) return;
    beginEdit(QStringLiteral("name"));
    changeCurrentInRun(QStringLiteral("name"), [&text](ScreenConfig& screen) { screen.name = text; });
    repaint();
}

void EditorState::editText(const QString& text) {
    setFieldText(QStringLiteral("text"), text);
    if (!current()) return;
    beginEdit(QStringLiteral("text"));
    changeCurrentInRun(QStringLiteral("text"), [&text](ScreenConfig& screen) { screen.text = text; });
    repaint();
}

void EditorState::fontStep(int step) {
    if (!current()) return;
    editCurrent(QStringLiteral("font size"), [step](ScreenConfig& screen) {
        screen.fontSizePercent = std::clamp(screen.fontSizePercent + step, 1.0, 200.0);
    });
    repaint();
}

void EditorState::addScreen() {
    if (scene().screens.size() >= kMaxScreens) return;
    const int n = nextScreenId++;
    document_.edit(QStringLiteral("add screen"), [n](Scene& scene) {
        ScreenConfig screen = ScreenConfig::create(n);
        screen.sw = 0.45 * scene.canvasW;
        screen.sh = 0.25 * scene.canvasH;
        screen.x = (scene.canvasW - screen.sw) / 2;
        screen.y = (scene.canvasH - screen.sh) / 2;
        scene.screens.append(screen);
    });
    selectedId = n;
    syncControls();
    repaint();
}

void EditorState::duplicate() {
    if (const ScreenConfig* screen = current()) addCopyOf(*screen);
}

void EditorState::copySelected() {
    if (const ScreenConfig* screen = current()) document_.setCopiedScreen(screen->copy());
}

void EditorState::paste() {
    if (!document_.copiedScreen()) return;
    ScreenConfig copied = document_.copiedScreen()->copy();
    if (!addCopyOf(copied)) return;
    // The next paste lands another 40 px further, as the pasted one stands where this one was.
    copied.x = bounded(&ScreenConfig::x, copied.x + 40);
    copied.y = bounded(&ScreenConfig::y, copied.y + 40);
    document_.setCopiedScreen(std::move(copied));
}

bool EditorState::addCopyOf(const ScreenConfig& screen) {
    if (scene().screens.size() >= kMaxScreens) return false;
    ScreenConfig copy = screen.copy();
    copy.id = nextScreenId++;
    copy.name += QStringLiteral(" 副本");
    // The copy is a screen of its own: sending the design again updates the original only.
    copy.linkId.clear();
    copy.x = bounded(&ScreenConfig::x, copy.x + 40);
    copy.y = bounded(&ScreenConfig::y, copy.y + 40);
    document_.edit(QStringLiteral("copy screen"), [&copy](Scene& scene) { scene.screens.append(copy); });
    selectedId = copy.id;
    syncControls();
    repaint();
    return true;
}

void EditorState::deleteSelected() {
    if (!current()) return;
    const int id = selectedId;
    document_.edit(QStringLiteral("delete screen"), [id](Scene& scene) {
        scene.screens.removeIf([id](const ScreenConfig& screen) { return screen.id == id; });
    });
    selectedId = scene().screens.isEmpty() ? 0 : scene().screens.last().id;
    syncControls();
    repaint();
}

void EditorState::moveLayer(int step) {
    const int i = selectedIndex();
    if (i < 0) return;
    const qint64 j = qint64(i) + step;
    if (j < 0 || j >= scene().screens.size()) return;
    document_.edit(QStringLiteral("move layer"),
                   [i, j](Scene& scene) { scene.screens.swapItemsAt(i, int(j)); });
    repaint();
}

void EditorState::selectScreen(int id) {
    selectedId = id;
    syncControls();
    repaint();
}

void EditorState::setContent(ContentKind content) {
    changeCurrent([this, content](ScreenConfig& screen) { switchContent(screen, content, resources); },
                  QStringLiteral("content"));
}

void EditorState::armAnnotation(const QString& mode) {
    annotationMode = mode;
    repaint();
}

void EditorState::clearAnnotations() {
    changeScene([](Scene& s) { s.annotations.clear(); }, QStringLiteral("clear annotations"));
}

void EditorState::editCurrent(const QString& what, const std::function<void(ScreenConfig&)>& change) {
    const int index = selectedIndex();
    if (index < 0) return;
    document_.edit(what, [index, &change](Scene& scene) { change(scene.screens[index]); });
}

void EditorState::changeCurrentInRun(const QString& run, const std::function<void(ScreenConfig&)>& change) {
    const int index = selectedIndex();
    if (index < 0) return;
    document_.editInRun(run, [index, &change](Scene& scene) { change(scene.screens[index]); });
}

void EditorState::changeCurrent(const std::function<void(ScreenConfig&)>& change, const QString& what) {
    if (!current()) return;
    editCurrent(what, change);
    repaint();
}

void EditorState::changeScene(const std::function<void(Scene&)>& change, const QString& what) {
    document_.edit(what, change);
    repaint();
}

}  // namespace pavexa
