#include "app/effect/editor/editor_state.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

#include "app/effect/scene/bounds.h"

namespace pavexa {

namespace {

// The run of edits of one drag on the canvas: its moves are one undo step.
const QString kDragRun = QStringLiteral("drag");

}  // namespace

int EditorState::screenAt(QPointF p) const {
    for (auto it = scene().screens.crbegin(); it != scene().screens.crend(); ++it) {
        if (contains(boundary(*it), p)) return it->id;
    }
    return 0;
}

void EditorState::pointerDown(QPointF p, double scale, Qt::MouseButtons buttons) {
    if (recording || buttons != Qt::MouseButtons(Qt::LeftButton)) return;
    if (!annotationMode.isEmpty()) {
        const ScreenConfig* screen = current();
        SceneAnnotation draft;
        draft.start = bounded(&SceneAnnotation::start, p);
        draft.end = draft.start;
        const QString text = field(QStringLiteral("annotationText"));
        draft.text = text.isEmpty() ? QStringLiteral("尺寸标注") : text;
        draft.color = screen ? screen->annotationColor : QColor(0xff, 0x5f, 0x5f);
        draft.size = screen ? screen->annotationSize : 24;
        drag = DragState{p, std::nullopt, std::nullopt, draft};
        repaint();
        return;
    }
    std::optional<Handle> hit;
    for (const Handle& handle : computeHandles()) {
        if (QLineF(handle.point, p).length() < kHandleHitPixels / scale) {
            hit = handle;
            break;
        }
    }
    if (!hit) {
        if (const int id = screenAt(p)) selectedId = id;
    }
    syncControls();
    if (const ScreenConfig* screen = current()) {
        ScreenConfig base = screen->copy();
        document_.startRun(kDragRun);
        drag = DragState{p, std::move(base), hit, std::nullopt};
    }
    repaint();
}

void EditorState::pointerMove(QPointF p) {
    if (!drag) return;
    if (drag->annotation) {
        const QPointF start = drag->annotation->start;
        QPointF end = p;
        if (annotationMode == QLatin1String("horizontal"))
            end = QPointF(p.x(), start.y());
        else if (annotationMode == QLatin1String("vertical"))
            end = QPointF(start.x(), p.y());
        drag->annotation->end = bounded(&SceneAnnotation::end, end);
        repaint();
        return;
    }
    if (!current() || !drag->base) return;
    const ScreenConfig& base = *drag->base;
    const double dx = p.x() - drag->start.x();
    const double dy = p.y() - drag->start.y();
    const std::optional<Handle>& handle = drag->handle;
    changeCurrentInRun(kDragRun, [&](ScreenConfig& screen) {
        // A pointer far off, or a box so thin that a step across it is millions of box widths,
        // must not carry a number out of its range.
        if (!handle) {
            screen.x = bounded(&ScreenConfig::x, std::round(base.x + dx));
            screen.y = bounded(&ScreenConfig::y, std::round(base.y + dy));
        } else {
            const QPointF local = localDelta(base, dx, dy);
            if (handle->corner) {
                const int i = *handle->corner;
                screen.corners[i] = rangeOf(&ScreenConfig::corners)->clamp(base.corners[i] + local);
            } else {
                const GridNode node = *handle->node;
                screen.gridOffsets.insert(
                    node, rangeOf(&ScreenConfig::gridOffsets)
                              ->clamp(base.gridOffsets.value(node).value_or(QPointF()) + local));
            }
        }
    });
    // The X and Y fields follow the drag as it happens, not only once another screen is chosen.
    if (!drag->handle) syncControls();
    repaint();
}

void EditorState::pointerUp() {
    if (!drag) return;
    if (drag->annotation) {
        const SceneAnnotation& draft = *drag->annotation;
        if (QLineF(draft.start, draft.end).length() > kMinAnnotationLength)
            document_.edit(QStringLiteral("annotation"),
                           [&draft](Scene& scene) { scene.annotations.append(draft); });
    }
    if (document_.runKey() == kDragRun) document_.endRun();
    drag.reset();
    annotationMode.clear();
    repaint();
}

bool EditorState::onKey(int key, Qt::KeyboardModifiers modifiers, bool press, bool autoRepeat) {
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
    if (command && key == Qt::Key_D) {
        duplicate();
        return true;
    }
    if (command && key == Qt::Key_C) {
        copySelected();
        return current() != nullptr;
    }
    if (command && key == Qt::Key_V) {
        paste();
        return true;
    }
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        deleteSelected();
        return true;
    }
    if (key == Qt::Key_Escape) {
        if (document_.runKey() == kDragRun) document_.endRun();
        drag.reset();
        annotationMode.clear();
        repaint();
        return true;
    }
    if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
        if (!current()) return false;
        const double step = (modifiers & Qt::ShiftModifier) ? 10 : 1;
        editCurrent(QStringLiteral("nudge"), [key, step](ScreenConfig& screen) {
            if (key == Qt::Key_Left) screen.x = bounded(&ScreenConfig::x, screen.x - step);
            if (key == Qt::Key_Right) screen.x = bounded(&ScreenConfig::x, screen.x + step);
            if (key == Qt::Key_Up) screen.y = bounded(&ScreenConfig::y, screen.y - step);
            if (key == Qt::Key_Down) screen.y = bounded(&ScreenConfig::y, screen.y + step);
        });
        syncControls();
        repaint();
        return true;
    }
    return false;
}

}  // namespace pavexa
