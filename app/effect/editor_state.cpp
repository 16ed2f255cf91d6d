/*
 * Turns pointer, key and panel input into changes of one shared scene and tells the views through
 * signals. A typical edit calls checkpoint to put a copy of the scene on the undo stack, writes
 * the change through current(), and ends in repaint, with syncControls in between where panel
 * texts must follow. The checkpoint has to come before the change, or undo would bring back the
 * changed scene. The selection is an id looked up at use, so it survives reordering and restored
 * scenes. A separate ticker advances previewTime and leaves the undo history alone.
 */
#include "app/effect/editor_state.h"

#include <QCoreApplication>
#include <QLineF>
#include <QPointer>

#include <algorithm>
#include <climits>
#include <cmath>

#include "app/effect/text_layout.h"

namespace pavexa {

namespace {

// Room the frame and the workspace take around the scene box in "fit": the two side columns
// and a margin across, the title, header and footer bars and a margin down.
constexpr double kFitSpareWidth = kLeftColumnWidth + kRightColumnWidth + 48;
// Adds up to 240, so a window 1320 high leaves 1080 for the canvas.
constexpr double kFitSpareHeight = 100 + 54 + 38 + 48;
// Display rate of the preview ticker.
constexpr int kTickerIntervalMs = 16;
// With ticks 16 ms apart a gap of 30 ms is reached at every second one, so the preview moves on
// about 31 times a second.
constexpr double kMinTickGapMs = 30;
// A stall longer than this moves the preview by 0.1 s and no more, so the animation does not leap
// after the event loop was blocked.
constexpr double kMaxTickStepSeconds = 0.1;
// Beyond this many grid nodes the handles could not be told apart anyway, and listing them
// would stall the editor on every press and repaint.
constexpr qint64 kMaxGridHandles = 10000;

// Cuts the fraction off, so 2.9 gives "2". Adding 0.0 turns the negative zero that trunc makes of
// -0.4 into a plain zero, which keeps a minus sign out of the text.
QString truncatedText(double value) {
    if (!std::isfinite(value)) return QString::number(value);
    return QString::number(std::trunc(value) + 0.0, 'f', 0);
}

QString roundedText(double value) {
    if (!std::isfinite(value)) return QString::number(value);
    return QString::number(std::round(value) + 0.0, 'f', 0);
}

// The clamp comes before the cast because converting a double outside the int range is undefined;
// 3e10 becomes INT_MAX. NaN would pass through the clamp, so the caller must have ruled it out, as
// setNum does.
int clampedInt(double value) {
    return int(std::clamp(std::round(value), double(INT_MIN), double(INT_MAX)));
}

// The screen field a number key of the panels edits, or nullptr for a key that is not one.
double* numberField(ScreenConfig& screen, const QString& key) {
    if (key == QLatin1String("x")) return &screen.x;
    if (key == QLatin1String("y")) return &screen.y;
    if (key == QLatin1String("sw")) return &screen.sw;
    if (key == QLatin1String("sh")) return &screen.sh;
    if (key == QLatin1String("rotation")) return &screen.rotation;
    if (key == QLatin1String("border")) return &screen.border;
    if (key == QLatin1String("physicalW")) return &screen.physicalW;
    if (key == QLatin1String("physicalH")) return &screen.physicalH;
    if (key == QLatin1String("annotationSize")) return &screen.annotationSize;
    if (key == QLatin1String("textSpeed")) return &screen.textSpeed;
    return nullptr;
}

// Grid counts are kept apart from numberField because they are ints, and because setNum must also
// drop the node offsets when one of them changes.
int* gridCountField(ScreenConfig& screen, const QString& key) {
    if (key == QLatin1String("cols")) return &screen.cols;
    if (key == QLatin1String("rows")) return &screen.rows;
    return nullptr;
}

}  // namespace

// Gives the factor from canvas units to view pixels. "fit" takes the tighter of the two directions
// so that the whole canvas shows, and other text is read as a percentage, so "150" gives 1.5.
double viewScale(const QString& zoom, const QSizeF& windowSize, double canvasW, double canvasH) {
    double scale = 0;
    if (zoom.isEmpty() || zoom == QLatin1String("fit")) {
        scale = std::min((windowSize.width() - kFitSpareWidth) / canvasW,
                         (windowSize.height() - kFitSpareHeight) / canvasH);
    } else {
        scale = zoom.toDouble() / 100;
    }
    // Catches a window smaller than the spare room (negative), a canvas side of zero (not finite)
    // and zoom text that is no number (read as 0).
    if (!std::isfinite(scale) || scale <= 0) return 0.5;
    return scale;
}

// The keys must be in controllers_ before syncControls runs, since it fills existing entries and
// adds none. The ticker is set up here but stays stopped until setActive(true).
EffectScreenState::EffectScreenState(QObject* parent) : QObject(parent) {
    for (const QString& key : kControllerKeys)
        controllers_.insert(key, QString());
    toastTimer_.setSingleShot(true);
    connect(&toastTimer_, &QTimer::timeout, this, [this] {
        toastText.clear();
        emit toastChanged();
    });
    ticker_.setInterval(kTickerIntervalMs);
    ticker_.setTimerType(Qt::PreciseTimer);
    connect(&ticker_, &QTimer::timeout, this, [this] { tick(double(tickerClock_.elapsed())); });
    syncControls();
}

EffectScreenState::~EffectScreenState() {
    ticker_.stop();
    toastTimer_.stop();
}

// ---- Reading --------------------------------------------------------------------------------

ScreenConfig* EffectScreenState::current() {
    // The pointer leads into the scene's list, so it must not be kept across a checkpoint or a
    // change of the list. It is null when no screen has the selected id, which is how an id of 0
    // stands for no selection.
    const int index = selectedIndex();
    return index < 0 ? nullptr : &scene.screens[index];
}

const ScreenConfig* EffectScreenState::current() const {
    const int index = selectedIndex();
    return index < 0 ? nullptr : &scene.screens[index];
}

int EffectScreenState::selectedIndex() const {
    for (int i = 0; i < scene.screens.size(); ++i)
        if (scene.screens[i].id == selectedId) return i;
    return -1;
}

QString EffectScreenState::field(const QString& key) const {
    return controllers_.value(key);
}

QList<Handle> EffectScreenState::computeHandles() const {
    const ScreenConfig* screen = current();
    if (!screen || !showHandles) return {};
    QList<Handle> handles;
    if (gridEdit) {
        // The geometry counts fewer than one column or row as one; the handles follow it so
        // that every handle sits on a node the geometry really has.
        const int cols = gridCols(*screen);
        const int rows = gridRows(*screen);
        // Counted in 64 bits because huge column and row counts would overflow an int. A 99 × 99
        // grid has exactly 10000 nodes and still gets handles; 100 × 99 has 10100 and gets none.
        if (qint64(cols + 1LL) * (rows + 1LL) > kMaxGridHandles) return {};
        handles.reserve((cols + 1) * (rows + 1));
        for (int r = 0; r <= rows; ++r)
            for (int c = 0; c <= cols; ++c)
                handles.append({surfacePoint(*screen, double(c) / cols, double(r) / rows), std::nullopt,
                                GridOffsets::key(c, r)});
        return handles;
    }
    // The order runs around the outline, and the position in this table becomes the handle's
    // corner number, which pointerMove uses as the index into the screen's corners. Reordering it
    // would make a handle drag a different corner.
    static constexpr double kCornerUv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
        handles.append({surfacePoint(*screen, kCornerUv[i][0], kCornerUv[i][1]), i, QString()});
    return handles;
}

QString EffectScreenState::shapeLabel(const QString& shape) {
    if (shape == QLatin1String("plane")) return QStringLiteral("平面");
    if (shape == QLatin1String("curve")) return QStringLiteral("弧形");
    if (shape == QLatin1String("fold")) return QStringLiteral("折角");
    if (shape == QLatin1String("cylinder")) return QStringLiteral("圆柱");
    if (shape == QLatin1String("free")) return QStringLiteral("自由形状");
    return shape;
}

// ---- Panels' text fields ---------------------------------------------------------------------

void EffectScreenState::setFieldText(const QString& key, const QString& text) {
    controllers_[key] = text;
}

// Copies scene values into the panel texts. Positions and box sizes are rounded while the other
// measures are truncated, and with no screen selected the screen's fields keep their last text.
void EffectScreenState::syncControls() {
    auto write = [this](const QString& key, const QString& text) {
        // The field being typed in is left alone; otherwise a rotation typed as "12.7" would be
        // replaced by "12" under the user's hands.
        if (key == editingKey) return;
        auto it = controllers_.find(key);
        if (it != controllers_.end() && *it != text) *it = text;
    };
    write(QStringLiteral("canvasW"), truncatedText(scene.canvasW));
    write(QStringLiteral("canvasH"), truncatedText(scene.canvasH));
    // The annotation text belongs to no screen, so it is written back unchanged and gets the
    // default wording just when it is empty.
    const QString annotationText = field(QStringLiteral("annotationText"));
    write(QStringLiteral("annotationText"),
          annotationText.isEmpty() ? QStringLiteral("尺寸标注") : annotationText);
    if (const ScreenConfig* screen = current()) {
        write(QStringLiteral("name"), screen->name);
        write(QStringLiteral("text"), screen->text);
        write(QStringLiteral("x"), roundedText(screen->x));
        write(QStringLiteral("y"), roundedText(screen->y));
        write(QStringLiteral("sw"), roundedText(screen->sw));
        write(QStringLiteral("sh"), roundedText(screen->sh));
        write(QStringLiteral("rotation"), truncatedText(screen->rotation));
        write(QStringLiteral("physicalW"), truncatedText(screen->physicalW));
        write(QStringLiteral("physicalH"), truncatedText(screen->physicalH));
        write(QStringLiteral("border"), truncatedText(screen->border));
        write(QStringLiteral("annotationSize"), truncatedText(screen->annotationSize));
        write(QStringLiteral("textSpeed"), truncatedText(screen->textSpeed));
        write(QStringLiteral("cols"), QString::number(screen->cols));
        write(QStringLiteral("rows"), QString::number(screen->rows));
        if (screen->content == QLatin1String("text")) precomputeArea(*screen);
    }
    emit controlsSynced();
}

void EffectScreenState::precomputeArea(const ScreenConfig& screen) {
    // Checking the cache first keeps repeated syncs from starting a new search for an area that is
    // already known.
    if (screen.followShape || cachedTextArea(screen)) return;
    // The search may outlive the editor. A continuation bound to a destroyed context object trips
    // an assertion in this Qt, so it hangs off the application and checks the editor is still there.
    computeTextArea(screen).then(QCoreApplication::instance(),
                                 [self = QPointer<EffectScreenState>(this)](const QRectF&) {
                                     if (self) self->repaint();
                                 });
}

// ---- History -----------------------------------------------------------------------------------

void EffectScreenState::checkpoint() {
    undoStack.append(scene.copy());
    while (undoStack.size() > kHistoryLimit)
        undoStack.removeFirst();
    redoStack.clear();
}

// Undo and redo are the same move with the stacks swapped: the present scene goes onto one and the
// newest state of the other replaces it.
void EffectScreenState::restore(bool undo) {
    QList<Scene>& source = undo ? undoStack : redoStack;
    QList<Scene>& target = undo ? redoStack : undoStack;
    if (source.isEmpty()) return;
    target.append(scene.copy());
    scene = source.takeLast();
    // Selection is not part of the stored states. If the selected screen is absent from the
    // restored scene, the last screen takes over, or 0 when there is none.
    if (!current()) selectedId = scene.screens.isEmpty() ? 0 : scene.screens.last().id;
    syncControls();
    repaint();
}

// Groups keystrokes into one undo step: typing "1920" into a field calls this four times with the
// same key, and the first call alone takes a checkpoint. Moving to another key starts a new step,
// and so does typing again after endEdit.
void EffectScreenState::beginEdit(const QString& key) {
    if (editingKey == key) return;
    checkpoint();
    editingKey = key;
}

void EffectScreenState::endEdit() {
    editingKey.clear();
}

// ---- Messages and repaint -------------------------------------------------------------------------

void EffectScreenState::notify(const QString& text, bool error) {
    // Stopping and restarting the timer gives a message that replaces another its full time on
    // show, instead of what was left of the earlier one's.
    toastTimer_.stop();
    toastText = text;
    toastError = error;
    emit toastChanged();
    toastTimer_.start(kToastMs);
}

void EffectScreenState::repaint() {
    emit changed();
}

// ---- Pointer and keys ---------------------------------------------------------------------------

void EffectScreenState::pointerDown(QPointF p, double scale, Qt::MouseButtons buttons) {
    if (recording || buttons != Qt::MouseButtons(Qt::LeftButton)) return;
    if (!annotationMode.isEmpty()) {
        const ScreenConfig* screen = current();
        SceneAnnotation draft;
        draft.start = p;
        draft.end = p;
        const QString text = field(QStringLiteral("annotationText"));
        draft.text = text.isEmpty() ? QStringLiteral("尺寸标注") : text;
        draft.color = screen ? screen->annotationColor : QColor(0xff, 0x5f, 0x5f);
        draft.size = screen ? screen->annotationSize : 24;
        // No checkpoint is taken yet, because the draft lives in the drag and reaches the scene in
        // pointerUp.
        drag = DragState{p, std::nullopt, std::nullopt, draft};
        repaint();
        return;
    }
    std::optional<Handle> hit;
    for (const Handle& handle : computeHandles()) {
        // Dividing by the scale keeps the grab radius constant in view pixels: at a scale of 0.5
        // it covers twice as many canvas units. Handles are tried before screens, so one lying
        // over another screen can still be grabbed.
        if (QLineF(handle.point, p).length() < kHandleHitPixels / scale) {
            hit = handle;
            break;
        }
    }
    if (!hit) {
        // Later screens in the list lie on top, so the search runs backwards and picks the one the
        // user sees. A press outside all of them keeps the selection.
        for (int i = int(scene.screens.size()) - 1; i >= 0; --i) {
            if (contains(boundary(scene.screens[i]), p)) {
                selectedId = scene.screens[i].id;
                break;
            }
        }
    }
    syncControls();
    if (const ScreenConfig* screen = current()) {
        // The base is the screen as it was at the press, and the checkpoint here makes the whole
        // drag a single undo step however many moves follow.
        ScreenConfig base = screen->copy();
        checkpoint();
        drag = DragState{p, std::move(base), hit, std::nullopt};
    }
    repaint();
}

void EffectScreenState::pointerMove(QPointF p) {
    if (!drag) return;
    if (drag->annotation) {
        const QPointF start = drag->start;
        if (annotationMode == QLatin1String("horizontal"))
            drag->annotation->end = QPointF(p.x(), start.y());
        else if (annotationMode == QLatin1String("vertical"))
            drag->annotation->end = QPointF(start.x(), p.y());
        else
            drag->annotation->end = p;
        repaint();
        return;
    }
    ScreenConfig* screen = current();
    if (!screen || !drag->base) return;
    const ScreenConfig& base = *drag->base;
    // Distances are measured from the press and applied to the base, not to the last position, so
    // rounding does not add up: a base x of 100 dragged by 10.4 gives 110 however many moves led
    // there.
    const double dx = p.x() - drag->start.x();
    const double dy = p.y() - drag->start.y();
    if (!drag->handle) {
        screen->x = std::round(base.x + dx);
        screen->y = std::round(base.y + dy);
    } else {
        const QPointF local = localDelta(base, dx, dy);
        if (drag->handle->corner) {
            const int i = *drag->handle->corner;
            screen->corners[i] = base.corners[i] + local;
        } else {
            const QString& key = drag->handle->node;
            // A node without a stored offset counts as (0, 0), so its first drag creates the
            // entry.
            screen->gridOffsets.insert(key, base.gridOffsets.value(key).value_or(QPointF()) + local);
        }
    }
    repaint();
}

void EffectScreenState::pointerUp() {
    if (!drag) return;
    if (drag->annotation) {
        const SceneAnnotation& draft = *drag->annotation;
        // A click or tiny drag leaves neither an annotation nor an undo step.
        if (QLineF(draft.start, draft.end).length() > kMinAnnotationLength) {
            checkpoint();
            scene.annotations.append(draft);
        }
    }
    drag.reset();
    // Arming lasts for one annotation; the next press selects and drags again unless armAnnotation
    // is called anew.
    annotationMode.clear();
    repaint();
}

// Returns whether the key was used up. Auto-repeat is refused, so holding an arrow key moves the
// screen once and adds one undo step.
bool EffectScreenState::onKey(int key, Qt::KeyboardModifiers modifiers, bool press, bool autoRepeat) {
    if (recording || !press || autoRepeat) return false;
    const bool command = modifiers & (Qt::ControlModifier | Qt::MetaModifier);
    if (command && key == Qt::Key_Z) {
        undo();
        return true;
    }
    if (command && key == Qt::Key_Y) {
        redo();
        return true;
    }
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        deleteSelected();
        return true;
    }
    if (key == Qt::Key_Escape) {
        // A draft annotation vanishes without trace, while a screen already dragged stays where it
        // is and undo brings it back.
        drag.reset();
        annotationMode.clear();
        repaint();
        return true;
    }
    if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
        if (!current()) return false;
        checkpoint();
        // Fetched again after the checkpoint, because a pointer from before it could lead into
        // list storage that the stored copy shares.
        ScreenConfig* screen = current();
        const double step = (modifiers & Qt::ShiftModifier) ? 10 : 1;
        if (key == Qt::Key_Left) screen->x -= step;
        if (key == Qt::Key_Right) screen->x += step;
        if (key == Qt::Key_Up) screen->y -= step;
        if (key == Qt::Key_Down) screen->y += step;
        syncControls();
        repaint();
        return true;
    }
    return false;
}

// ---- Scene-wide operations --------------------------------------------------------------------

void EffectScreenState::resetShape() {
    if (!current()) return;
    checkpoint();
    ScreenConfig* screen = current();
    screen->gridOffsets.clear();
    screen->corners = {};
    screen->rotation = 0;
    screen->shape = QStringLiteral("plane");
    syncControls();
    repaint();
}

void EffectScreenState::applyCanvasSize() {
    bool widthOk = false;
    bool heightOk = false;
    int width = field(QStringLiteral("canvasW")).trimmed().toInt(&widthOk);
    int height = field(QStringLiteral("canvasH")).trimmed().toInt(&heightOk);
    // Text that is not a whole number becomes 0, which falls below both minimums and so ends in
    // the same message as a size out of range.
    if (!widthOk) width = 0;
    if (!heightOk) height = 0;
    if (width < 320 || width > 3840 || height < 240 || height > 3840) {
        notify(QStringLiteral("画布宽度应为 320–3840，高度为 240–3840 的整数。"), true);
        return;
    }
    checkpoint();
    // The factors must be taken before the new size is stored. Going from 960 to 1920 wide gives
    // 2, so a screen at x 100 moves to 200 and keeps its relative place.
    const double sx = width / scene.canvasW;
    const double sy = height / scene.canvasH;
    for (ScreenConfig& screen : scene.screens) {
        screen.x *= sx;
        screen.sw *= sx;
        screen.y *= sy;
        screen.sh *= sy;
    }
    for (SceneAnnotation& annotation : scene.annotations) {
        annotation.start = QPointF(annotation.start.x() * sx, annotation.start.y() * sy);
        annotation.end = QPointF(annotation.end.x() * sx, annotation.end.y() * sy);
    }
    scene.canvasW = width;
    scene.canvasH = height;
    syncControls();
    repaint();
}

void EffectScreenState::togglePlaying() {
    if (recording) return;
    playing = !playing;
    notify(playing ? QStringLiteral("已恢复预览") : QStringLiteral("已暂停预览"));
    repaint();
}

void EffectScreenState::setZoom(const QString& value) {
    zoom = value.isEmpty() ? QStringLiteral("fit") : value;
    repaint();
}

// ---- Screen operations of the panels -------------------------------------------------------------

bool EffectScreenState::setNum(const QString& key, const QString& text) {
    // The text is stored even when it does not parse, so a half-typed "-" stays in the field while
    // the scene keeps its last valid value.
    setFieldText(key, text);
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return false;
    ScreenConfig* screen = current();
    // Tested before beginEdit so that an unknown key or a missing selection adds no undo step.
    if (!screen || (!numberField(*screen, key) && !gridCountField(*screen, key))) return false;
    beginEdit(key);
    screen = current();
    if (int* count = gridCountField(*screen, key)) {
        *count = clampedInt(value);
        // Offsets are stored under column and row numbers, which mean other places on the surface
        // once the counts change.
        screen->gridOffsets.clear();
    } else {
        *numberField(*screen, key) = value;
    }
    repaint();
    return true;
}

void EffectScreenState::editName(const QString& text) {
    setFieldText(QStringLiteral("name"), text);
    if (!current()) return;
    beginEdit(QStringLiteral("name"));
    current()->name = text;
    repaint();
}

void EffectScreenState::editText(const QString& text) {
    setFieldText(QStringLiteral("text"), text);
    if (!current()) return;
    beginEdit(QStringLiteral("text"));
    current()->text = text;
    precomputeArea(*current());
    repaint();
}

void EffectScreenState::fontStep(int step) {
    if (!current()) return;
    checkpoint();
    ScreenConfig* screen = current();
    screen->fontSizePercent = std::clamp(screen->fontSizePercent + step, 1.0, 200.0);
    repaint();
}

void EffectScreenState::addScreen() {
    if (scene.screens.size() >= kMaxScreens) return;
    checkpoint();
    // The counter is not wound back by undo, so a screen added after an undone one gets a fresh
    // id.
    const int n = nextScreenId++;
    ScreenConfig screen = ScreenConfig::create(n);
    // On a 1920 × 1080 canvas this makes a box of 864 × 270 at (528, 405), which is centred.
    screen.sw = 0.45 * scene.canvasW;
    screen.sh = 0.25 * scene.canvasH;
    screen.x = (scene.canvasW - screen.sw) / 2;
    screen.y = (scene.canvasH - screen.sh) / 2;
    scene.screens.append(screen);
    selectedId = n;
    syncControls();
    repaint();
}

void EffectScreenState::duplicate() {
    if (!current() || scene.screens.size() >= kMaxScreens) return;
    ScreenConfig copy = current()->copy();
    checkpoint();
    // A new id is essential, since selection and deletion find screens by id. The shift by 40
    // keeps the copy from hiding the original exactly.
    copy.id = nextScreenId++;
    copy.name += QStringLiteral(" 副本");
    copy.x += 40;
    copy.y += 40;
    scene.screens.append(copy);
    selectedId = copy.id;
    syncControls();
    repaint();
}

void EffectScreenState::deleteSelected() {
    if (!current()) return;
    checkpoint();
    const int id = selectedId;
    scene.screens.removeIf([id](const ScreenConfig& screen) { return screen.id == id; });
    selectedId = scene.screens.isEmpty() ? 0 : scene.screens.last().id;
    syncControls();
    repaint();
}

void EffectScreenState::moveLayer(int step) {
    const int i = selectedIndex();
    if (i < 0) return;
    // Added in 64 bits so that a large step cannot overflow. With three screens, moving index 2 by
    // 1 gives 3, which is refused before any checkpoint is taken.
    const qint64 j = qint64(i) + step;
    if (j < 0 || j >= scene.screens.size()) return;
    checkpoint();
    scene.screens.swapItemsAt(i, int(j));
    repaint();
}

void EffectScreenState::selectScreen(int id) {
    selectedId = id;
    syncControls();
    repaint();
}

void EffectScreenState::setContent(const QString& content) {
    changeCurrent([this, &content](ScreenConfig& screen) {
        screen.content = content;
        if (screen.mediaId) {
            // A medium of another kind than the new content is unlinked, while an id that has no
            // entry in resources is kept.
            const auto it = resources.constFind(*screen.mediaId);
            if (it != resources.constEnd() && it->kind != content) screen.mediaId.reset();
        }
    });
}

// "horizontal" and "vertical" lock the line to that direction in pointerMove, any other non-empty
// mode draws freely, and an empty one disarms.
void EffectScreenState::armAnnotation(const QString& mode) {
    annotationMode = mode;
    repaint();
}

void EffectScreenState::clearAnnotations() {
    changeScene([](Scene& s) { s.annotations.clear(); });
}

// Takes care of the undo step and the repaint for the callback, which receives the screen as
// looked up after the checkpoint. The panel texts are not refreshed here.
void EffectScreenState::changeCurrent(const std::function<void(ScreenConfig&)>& change) {
    if (!current()) return;
    checkpoint();
    change(*current());
    repaint();
}

void EffectScreenState::changeScene(const std::function<void(Scene&)>& change) {
    checkpoint();
    change(scene);
    repaint();
}

// ---- Preview clock -----------------------------------------------------------------------------

void EffectScreenState::setActive(bool active) {
    active_ = active;
    if (active)
        startTicker();
    else
        stopTicker();
}

void EffectScreenState::startTicker() {
    if (ticker_.isActive()) return;
    // Zero means that no tick has been seen since the start, so the time spent inactive is not
    // added to the preview.
    lastTickMs = 0;
    tickerClock_.start();
    ticker_.start();
}

void EffectScreenState::stopTicker() {
    ticker_.stop();
}

// Ticks that come too early leave lastTickMs alone so that their time adds up: after 16, the tick
// at 32 is skipped and the one at 48 advances by 32 ms.
void EffectScreenState::tick(double elapsedMs) {
    const double now = std::floor(elapsedMs);
    if (active_ && lastTickMs != 0 && now - lastTickMs >= kMinTickGapMs) {
        const double before = previewTime;
        if (playing && !recording) previewTime += std::min((now - lastTickMs) / 1000, kMaxTickStepSeconds);
        // Moves on even while paused or recording, so that resuming continues from the present and
        // does not catch up on the pause.
        lastTickMs = now;
        // Nothing on the canvas depends on anything else the clock changes, so a paused clock
        // needs no repaint.
        if (!recording && previewTime != before) emit timeAdvanced();
        return;
    }
    if (lastTickMs == 0) lastTickMs = now;
}

}  // namespace pavexa
