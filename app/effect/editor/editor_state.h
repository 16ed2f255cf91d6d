#pragma once

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "app/core/notifier.h"
#include "app/effect/editor/mask_tool.h"
#include "app/effect/editor/preview_clock.h"
#include "app/effect/editor/scene_document.h"
#include "app/effect/render/render_content.h"
#include "app/effect/scene/model.h"

namespace pavexa {

// A point the user can drag on the selected screen: one of its four corners (0 top-left,
// 1 top-right, 2 bottom-right, 3 bottom-left) or one node of its control grid.
struct Handle {
    QPointF point;  // scene coordinates
    std::optional<int> corner;
    std::optional<GridNode> node;  // none for a corner handle
};

// One press of the primary button on the canvas, from press to release, cancel or Escape.
// With `annotation` set the press draws it; otherwise with `handle` set it drags that handle;
// otherwise it moves the whole selected screen. `base` is the selected screen as it was at
// the press, so every move is measured from there.
struct DragState {
    QPointF start;
    std::optional<ScreenConfig> base;
    std::optional<Handle> handle;
    std::optional<SceneAnnotation> annotation;
};

// The panels' text fields, by form key, in the order they are created.
inline const QStringList kControllerKeys{
    QStringLiteral("canvasW"),   QStringLiteral("canvasH"), QStringLiteral("annotationText"),
    QStringLiteral("name"),      QStringLiteral("x"),       QStringLiteral("y"),
    QStringLiteral("sw"),        QStringLiteral("sh"),      QStringLiteral("rotation"),
    QStringLiteral("cols"),      QStringLiteral("rows"),    QStringLiteral("physicalW"),
    QStringLiteral("physicalH"), QStringLiteral("border"),  QStringLiteral("annotationSize"),
    QStringLiteral("textSpeed"), QStringLiteral("text"),    QStringLiteral("ledW"),
    QStringLiteral("ledH"),      QStringLiteral("pitchMm"), QStringLiteral("viewingDistance")};

inline constexpr double kHandleHitPixels = 12;
inline constexpr double kMinAnnotationLength = 8;
// Everything the effect workspace shows and edits: the live scene, the loaded media, the
// selection, the panels' field texts, the preview clock, the message box and the export flags.
// Widget-free: the canvas, bars and panels read it, call its operations and listen to its
// signals. The scene and its undo history live in its document, changed only by named edits.
//
// Fields are public like a record's; change them through the operations when one exists, and
// call repaint() after setting a plain option (gridEdit, showHandles, export choices).
// The scene itself is read through scene() and changed only through the operations or the
// document's edits.
class EditorState : public QObject {
    Q_OBJECT
  public:
    explicit EditorState(QObject* parent = nullptr);
    ~EditorState() override;

    // ---- Data ------------------------------------------------------------------------------
    // Media by id. A medium that neither the scene, the undo and redo steps nor the copied screen
    // refer to any more is released by the document at its next step: its memory, and its frame
    // folder once no export holds a copy.
    ResourceTable resources;
    int selectedId = 1;  // 0, or an id no screen has, means none
    int nextScreenId = 2;
    int nextResourceId = 1;
    int loadingCount = 0;  // media loads in progress; exports refuse to start while above 0
    // The loads in progress by kind and path, so a second load of the same file joins the first.
    QHash<QString, QFuture<MediaResource>> runningLoads;
    bool playing = true;
    bool gridEdit = false;
    bool showHandles = true;
    bool recording = false;  // a video export runs: presses, keys and commands are refused
    bool cancelRequested = false;
    bool exportingPng = false;
    double previewTime = 0;     // seconds
    double exportProgress = 0;  // 0..1
    std::optional<DragState> drag;
    QString annotationMode;  // "", "horizontal", "vertical" or "free"
    QString exportResolution = QStringLiteral("1920");
    QString exportDuration = QStringLiteral("15");
    QString exportFormat = QStringLiteral("mp4");
    // Painting the foreground on the photo; while it is active the canvas paints instead.
    MaskTool maskTool{*this};

    // ---- Reading ---------------------------------------------------------------------------
    const Scene& scene() const { return document_.scene(); }
    SceneDocument& document() { return document_; }
    const SceneDocument& document() const { return document_; }
    // The selected screen, or nullptr.
    const ScreenConfig* current() const;
    // Position of the selected screen in scene.screens, or -1.
    int selectedIndex() const;
    // The text of the panel field with this form key.
    QString field(const QString& key) const;
    // Whether the scene differs from the last save or open.
    bool modified() const { return document_.modified(); }
    void markSaved(const Scene& saved) { document_.markSaved(saved); }
    // Whether a video export runs (the editor then refuses input silently).
    bool exportRunning() const { return recording; }
    // Id of the topmost screen whose outline holds the scene point `p`, or 0 for none.
    int screenAt(QPointF p) const;
    // The handles of the selected screen: grid nodes row by row with grid editing on, else the
    // four corners; none without a selection or with handles hidden.
    QList<Handle> computeHandles() const;
    // Label of a shape for the footer and the shape select (ScreenShape::Plane → "平面", …).
    static QString shapeLabel(ScreenShape shape);

    // ---- Panels' text fields ----------------------------------------------------------------
    // The user typed into a field: remember its text (no model change by itself).
    void setFieldText(const QString& key, const QString& text);
    // Writes model values into the field texts, except into editingKey(); emits controlsSynced.
    void syncControls();

    // ---- History ---------------------------------------------------------------------------
    // Steps the document back or forth, keeps a screen selected if there is one, and refreshes.
    void restore(bool undo);
    void undo() { restore(true); }
    void redo() { restore(false); }
    // The user typed into the field `key`: a run of edits to it is one undo step, and its text
    // is not rewritten by syncControls until endEdit().
    void beginEdit(const QString& key);
    // Ends a run of typing, so the next keystroke starts a new step.
    void endEdit();
    // The field being typed into; empty: none.
    const QString& editingKey() const { return editingKey_; }

    // ---- Messages and repaint ------------------------------------------------------------------
    // The workspace's message box: what the editor and its flows tell the user.
    Notifier& notifier() { return notifier_; }
    const Notifier& notifier() const { return notifier_; }
    // Tells every view that the state changed (canvas, bars and panels refresh).
    void repaint();

    // ---- Pointer and keys (scene coordinates; `scale` is screen pixels per scene unit) --------
    void pointerDown(QPointF p, double scale, Qt::MouseButtons buttons);
    void pointerMove(QPointF p);
    void pointerUp();
    // Handles one key event; true when it was used. Releases and auto-repeats are ignored.
    bool onKey(int key, Qt::KeyboardModifiers modifiers, bool press = true, bool autoRepeat = false);

    // ---- Scene-wide operations ----------------------------------------------------------------
    void resetShape();
    void applyCanvasSize();
    void togglePlaying();

    // ---- Screen operations of the panels --------------------------------------------------------
    // Parses `text` as a finite number and stores it into the selected screen's field `key`
    // ("x", "y", "sw", "sh", "rotation", "cols", "rows", "border", "physicalW", "physicalH",
    // "annotationSize", "textSpeed", "ledW", "ledH", "pitchMm", "viewingDistance"); "cols",
    // "rows", "ledW" and "ledH" are rounded, and "cols" and "rows" clear the grid offsets. Where
    // the physical size is known, "ledW" and "ledH" set a known pitch to what the pixels make,
    // and "pitchMm" sets the pixels.
    // A number beyond its field's range (app/effect/scene/bounds.h) stops at the nearer end.
    // Text that is not a finite number changes nothing. Returns whether the model changed.
    bool setNum(const QString& key, const QString& text);
    // Typing in the name and display text fields (one undo step per run; Enter calls endEdit).
    void editName(const QString& text);
    void editText(const QString& text);
    void fontStep(int step);
    void addScreen();
    // Ctrl+D: a copy of the selected screen 40 px down-right, with a new id, the same media and
    // no link to a drawing.
    void duplicate();
    // Ctrl+C and Ctrl+V: paste places a copy of the screen as it was copied, 40 px down-right of
    // it (further with every paste), with a new id, the same media and no link to a drawing.
    void copySelected();
    void paste();
    void deleteSelected();
    void moveLayer(int step);
    void selectScreen(int id);
    // Switches the selected screen's content (switchContent: a medium of another kind is set
    // aside, the one set aside for this kind comes back).
    void setContent(ContentKind content);
    void armAnnotation(const QString& mode);
    void clearAnnotations();
    // Applies a change to the selected screen as the document's edit `what`, one undo step, and
    // repaints; nothing without a selection.
    void changeCurrent(const std::function<void(ScreenConfig&)>& change,
                       const QString& what = QStringLiteral("screen"));
    // Applies a change to the scene as the document's edit `what`, one undo step, and repaints.
    void changeScene(const std::function<void(Scene&)>& change,
                     const QString& what = QStringLiteral("scene"));

    // ---- Media -----------------------------------------------------------------------------------
    // Takes the next resource id (the counter only grows).
    int takeResourceId() { return nextResourceId++; }

    // ---- Preview clock ---------------------------------------------------------------------------
    // Whether the workspace is shown; the ticker runs only then.
    bool active() const { return clock_.active(); }
    void setActive(bool active) { clock_.setActive(active); }
    // One displayed frame; `elapsedMs` is the time since the ticker was (re)started.
    void tick(double elapsedMs) { clock_.tick(elapsedMs); }
    bool tickerRunning() const { return clock_.running(); }
    const PreviewClock& clock() const { return clock_; }

  signals:
    // The state changed: repaint the canvas, refresh the bars and the panels.
    void changed();
    // Only the preview clock advanced: the canvas repaints, nothing else needs to.
    void timeAdvanced();
    // syncControls rewrote field texts: panels copy field(key) into their text fields.
    void controlsSynced();

  private:
    bool addCopyOf(const ScreenConfig& screen);
    // Applies `change` to the selected screen as the document's edit `what`, without a repaint.
    void editCurrent(const QString& what, const std::function<void(ScreenConfig&)>& change);
    // Applies `change` to the selected screen as part of the document's run `run`.
    void changeCurrentInRun(const QString& run, const std::function<void(ScreenConfig&)>& change);
    // The clock moved on by `seconds`: the preview plays on unless paused or recording.
    void advancePreview(double seconds);

    QHash<QString, QString> controllers_;
    Notifier notifier_;
    PreviewClock clock_{[this](double seconds) { advancePreview(seconds); }};
    SceneDocument document_{resources};
    QString editingKey_;
};

}  // namespace pavexa
