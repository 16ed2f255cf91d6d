/*
 * Assembles the three columns around one EditorState, which the panels, bars, canvas area and
 * flows all take by reference. The flows and the zoom choice are created before the widgets that
 * need them. The header and the canvas area share that one zoom choice, so a change made through
 * either reaches both. Notices come back from the state's notifier to the message box, and keys
 * that reach the workspace are offered to the state first.
 */
#include "app/effect/workspace/effect_workspace.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "app/effect/editor/editor_state.h"
#include "app/effect/panels/export_flow.h"
#include "app/effect/panels/progress_box.h"
#include "app/effect/panels/scene_file_flow.h"
#include "app/effect/panels/scene_panel.h"
#include "app/effect/panels/screen_panel.h"
#include "app/effect/workspace/canvas.h"
#include "app/effect/workspace/canvas_area.h"
#include "app/effect/workspace/footer_bar.h"
#include "app/effect/workspace/header_bar.h"
#include "app/effect/workspace/view_scale.h"
#include "app/effect/workspace/zoom_choice.h"
#include "app/widgets/message_bar.h"
#include "app/widgets/workspace_shortcut.h"

namespace pavexa {

namespace {

// The layout has no margins or spacing, so the content gets the full width; the callers therefore
// build their panel with the same width they pass here. Adding the content to the layout makes it
// a child of the column, which then owns it.
QWidget* column(const QString& name, int width, QWidget* content) {
    auto* column = new QWidget;
    column->setObjectName(name);
    column->setFixedWidth(width);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content);
    return column;
}

}  // namespace

EffectWorkspace::EffectWorkspace(QWidget* parent) : QWidget(parent), state_(new EditorState(this)) {
    setObjectName(QStringLiteral("EffectWorkspace"));
    columns_ = new QHBoxLayout(this);
    columns_->setContentsMargins(0, 0, 0, 0);
    columns_->setSpacing(0);
    // Both flows belong to the workspace and go with it; a video export still running then stops.
    auto* exports = new ExportFlow(*state_, this);
    exports->setObjectName(QStringLiteral("ExportFlow"));
    connect(exports, &ExportFlow::proposalRequested, this, &EffectWorkspace::proposalRequested);
    // The local pointer is what the shortcut lambdas below capture; the member serves
    // sceneFiles().
    auto* sceneFiles = sceneFiles_ = new SceneFileFlow(*state_, this);
    sceneFiles->setObjectName(QStringLiteral("SceneFileFlow"));
    QWidget* left = column(QStringLiteral("EffectLeftPanel"), int(kLeftColumnWidth),
                           new ScenePanel(*state_, *sceneFiles, int(kLeftColumnWidth)));
    QWidget* right = column(QStringLiteral("EffectRightPanel"), int(kRightColumnWidth),
                            new ScreenPanel(*state_, *exports, int(kRightColumnWidth)));
    auto* center = new QWidget;
    centerLayout_ = new QVBoxLayout(center);
    centerLayout_->setContentsMargins(0, 0, 0, 0);
    centerLayout_->setSpacing(0);
    zoom_ = new ZoomChoice(this);
    header_ = new EffectHeaderBar(*state_, *zoom_);
    canvasArea_ = new CanvasArea(*state_, *zoom_);
    footer_ = new EffectFooterBar(*state_);
    centerLayout_->addWidget(header_);
    centerLayout_->addWidget(canvasArea_, 1);
    centerLayout_->addWidget(footer_);
    centerLayout_->addWidget(new ExportProgressBox(*state_, *exports));
    columns_->addWidget(left);
    // Only the middle column stretches. In a workspace 1400 px wide it gets 1400 - 260 - 300 = 840
    // px.
    columns_->addWidget(center, 1);
    columns_->addWidget(right);
    // The notifier keeps the message's time, so the box shows it until the notifier clears it.
    toast_ = new MessageBar(this, std::chrono::milliseconds(0));
    toast_->setObjectName(QStringLiteral("EffectToast"));
    // The signal carries no notice, so the current one is read on each change; an empty text means
    // there is nothing to show. With the box as context object, the connection ends when the box
    // is destroyed.
    connect(&state_->notifier(), &Notifier::changed, toast_, [this] {
        const Notice& notice = state_->notifier().notice();
        if (notice.text.isEmpty())
            toast_->dismiss();
        else
            toast_->showMessage(notice.text, notice.error);
    });
    addWorkspaceShortcut(this, Qt::CTRL | Qt::Key_S, sceneFiles, [sceneFiles] { sceneFiles->saveScene(); });
    addWorkspaceShortcut(this, Qt::CTRL | Qt::Key_O, sceneFiles, [sceneFiles] { sceneFiles->openScene(); });
}

EffectWorkspace::~EffectWorkspace() = default;

bool EffectWorkspace::active() const {
    return state_->active();
}

void EffectWorkspace::setActive(bool active) {
    state_->setActive(active);
}

// A key that onKey does not use goes to the base class, which ignores it, so Qt passes it on to
// the parent widget.
void EffectWorkspace::keyPressEvent(QKeyEvent* event) {
    if (state_->onKey(event->key(), event->modifiers(), true, event->isAutoRepeat()))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

}  // namespace pavexa
