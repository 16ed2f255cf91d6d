/*
 * Builds the main window's content and routes events between its parts. The constructor creates
 * both workspaces and the flows that span them, then wires their signals to the methods here; tab
 * 0 is the drawing workspace and tab 1 the effect workspace. Opening a recent file, dropping a
 * scene or sending a screen switches the tab through setTab. The first show starts the polling,
 * the update flow and the recovery offer. An event filter on the top-level window holds back a
 * close until confirmDiscardAll has answered.
 */
#include "app/frame/led_app.h"

#include <QDropEvent>
#include <QEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/core/async.h"
#include "app/core/failure.h"
#include "app/core/notifier.h"
#include "app/drawing/workspace/drawing_workspace.h"
#include "app/drawing/workspace/project_file_flow.h"
#include "app/effect/editor/editor_state.h"
#include "app/effect/editor/screen_from_drawing.h"
#include "app/effect/panels/file_drops.h"
#include "app/effect/panels/scene_file_flow.h"
#include "app/effect/workspace/effect_workspace.h"
#include "app/frame/export_memory.h"
#include "app/frame/recent_menu.h"
#include "app/frame/proposal_flow.h"
#include "app/frame/proposal_progress_box.h"
#include "app/frame/recovery_flow.h"
#include "app/frame/title_bar.h"
#include "app/frame/update_flow.h"
#include "app/services/window/window_controls.h"
#include "app/widgets/theme.h"

namespace pavexa {

LedApp::LedApp(QWidget* parent, MaximizedProbe probe) : QWidget(parent), probe_(std::move(probe)) {
    setObjectName(QStringLiteral("LedApp"));
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, theme::kWindow);
    setPalette(background);
    // An empty probe falls back to the window controls, so pollMaximized can call it without a
    // check.
    if (!probe_) probe_ = [] { return WindowControls::instance().isMaximized(); };

    // The update flow reports its busy state and download progress to the title bar's button.
    updateFlow_ = new UpdateFlow(
        Updater::instance(), this, [this](bool busy, double progress) { setUpdateState(busy, progress); },
        this);
    auto& controls = WindowControls::instance();
    titleBar_ = new TitleBar({
        .selectTab = [this](int index) { setTab(index); },
        .checkUpdate = [this] { updateFlow_->checkUpdate(); },
        .minimize = [&controls] { controls.minimize(); },
        .toggleMaximize = [&controls] { controls.toggleMaximize(); },
        .close = [&controls] { controls.close(); },
        .startDrag = [&controls] { controls.startDrag(); },
    });
    workspaces_ = new QStackedWidget;
    drawing_ = new DrawingWorkspace;
    effect_ = new EffectWorkspace;
    workspaces_->addWidget(drawing_);
    workspaces_->addWidget(effect_);
    connect(drawing_, &DrawingWorkspace::screenSent, this, &LedApp::placeSentScreen);
    recentMenu_ = new RecentMenu(
        recentFiles_, [this](const RecentFile& file) { openRecent(file); }, this);
    titleBar_->recentButton()->setMenu(recentMenu_);
    connect(drawing_->projectFiles(), &ProjectFileFlow::savedChanged, this, [this] {
        if (!drawing_->projectFiles()->path().isEmpty())
            recentFiles_.add(drawing_->projectFiles()->path(), RecentKind::Project);
    });
    connect(&effect_->sceneFiles(), &SceneFileFlow::fileUsed, this,
            [this](const QString& path) { recentFiles_.add(path, RecentKind::Scene); });
    // Made after both workspaces, because its constructor at once puts the remembered choices into
    // them.
    exportMemory_ = new ExportMemory(effect_->state(), *drawing_, defaultRememberedExportsPath(), this);
    proposal_ = new ProposalFlow(*drawing_, *effect_, this);
    proposal_->setObjectName(QStringLiteral("ProposalFlow"));
    proposalProgress_ = new ProposalProgressBox(*proposal_);
    connect(drawing_, &DrawingWorkspace::proposalRequested, proposal_,
            [this] { proposal_->start(*drawing_->notifier()); });
    connect(effect_, &EffectWorkspace::proposalRequested, proposal_,
            [this] { proposal_->start(effect_->state().notifier()); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(titleBar_);
    layout->addWidget(workspaces_, 1);
    layout->addWidget(proposalProgress_);

    setAcceptDrops(true);
    maximizePoll_.setInterval(kMaximizePollMs);
    connect(&maximizePoll_, &QTimer::timeout, this, &LedApp::pollMaximized);
    // recovery_ is still null at this point, so this call picks the first page without keeping a
    // recovery snapshot.
    setTab(0);
    recovery_ = new RecoveryFlow(*this);
    connect(drawing_, &DrawingWorkspace::changed, this, &LedApp::updateTitle);
    updateTitle();
}

// The name is trimmed before it is tested: " A " unsaved gives "● A", and a name of blanks alone
// gives "● pavexa" while unsaved.
QString LedApp::windowTitleFor(const QString& projectName, bool modified) {
    const QString name = projectName.trimmed();
    const QString title = name.isEmpty() ? QString::fromUtf16(kDefaultTitle) : name;
    return modified ? QStringLiteral("● ") + title : title;
}

void LedApp::updateTitle() {
    window()->setWindowTitle(windowTitleFor(drawing_->state().project.name, drawing_->modified()));
}

// The two questions are chained: the scene's is asked once the project's has been answered with
// yes, and unwrap flattens the nested future into a single bool. The tab is switched before each
// question, so the work it concerns is in view.
QFuture<bool> LedApp::confirmDiscardAll() {
    if (drawing_->modified()) setTab(0);
    return whenDone(drawing_->projectFiles()->confirmDiscard(), this,
                    [this](QFuture<bool> project) {
                        // A future without a result, as after a cancellation, counts as no;
                        // reading result() from it would not be valid.
                        if (project.resultCount() == 0 || !project.result())
                            return QtFuture::makeReadyFuture(false);
                        if (effect_->state().modified()) setTab(1);
                        return effect_->sceneFiles().confirmDiscard();
                    })
        .unwrap();
}

LedApp::~LedApp() {
    maximizePoll_.stop();
}

void LedApp::setTab(int tab) {
    if (tab != 0 && tab != 1) return;
    tab_ = tab;
    workspaces_->setCurrentIndex(tab);
    titleBar_->setTab(tab);
    effect_->setActive(tab == 1);
    // Keeps a snapshot at the switch instead of waiting for the recovery timer, so the stored tab
    // follows the user.
    if (recovery_) recovery_->keepNow();
}

void LedApp::openRecent(const RecentFile& file) {
    if (file.kind == RecentKind::Project) {
        setTab(0);
        drawing_->projectFiles()->openProjectFile(file.path);
    } else {
        setTab(1);
        effect_->sceneFiles().openSceneFile(file.path);
    }
}

void LedApp::setUpdateState(bool busy, double progress) {
    updateBusy_ = busy;
    updateProgress_ = progress;
    titleBar_->setUpdateState(busy, progress);
}

void LedApp::pollMaximized() {
    if (!isVisible()) return;
    const bool now = probe_();
    // The title bar is told on a change alone, not at each poll.
    if (now == maximized_) return;
    maximized_ = now;
    titleBar_->setMaximized(now);
}

void LedApp::placeSentScreen(const SentScreen& screen) {
    try {
        sendScreen(effect_->state(), screen);
    } catch (const Failure& refusal) {
        drawing_->notifier()->notify(QStringLiteral("发送失败：") + refusal.message(), true);
        return;
    }
    setTab(1);
}

bool LedApp::eventFilter(QObject* watched, QEvent* event) {
    // Everything except an unconfirmed close of the top-level window with unsaved work goes to the
    // base class. closeConfirmed_ lets through the second close, which is issued below once the
    // user has agreed; without it, work the user chose not to save could bring the question up
    // again.
    if (watched != window() || event->type() != QEvent::Close || closeConfirmed_ ||
        (!drawing_->modified() && !effect_->state().modified()))
        return QWidget::eventFilter(watched, event);
    event->ignore();
    // A further close request while the question is open is refused as well, without asking a
    // second time.
    if (askingToClose_) return true;
    askingToClose_ = true;
    whenDone(confirmDiscardAll(), this, [this](QFuture<bool> proceed) {
        // Reset before the answer is looked at, so that after a "取消" the next close asks again.
        askingToClose_ = false;
        if (proceed.resultCount() == 0 || !proceed.result()) return;
        closeConfirmed_ = true;
        // An answer given at once arrives while the refused close is still being handled, when a
        // second close would be taken for the same one; close once that is over.
        QTimer::singleShot(0, this, [this] { window()->close(); });
    });
    return true;
}

void LedApp::dragEnterEvent(QDragEnterEvent* event) {
    // The drawing workspace takes no files: a drag there shows that it would do nothing.
    const QString path = droppedFile(event->mimeData());
    // On the effect tab any file path is accepted, even one that dropEvent will refuse, so that
    // the user gets to see the refusal; on the drawing tab a scene file alone is.
    if (!path.isEmpty() && (tab_ == 1 || droppedFileKind(path) == DroppedFile::Scene))
        event->acceptProposedAction();
}

void LedApp::dropEvent(QDropEvent* event) {
    const QString path = droppedFile(event->mimeData());
    event->acceptProposedAction();
    if (droppedFileKind(path) != DroppedFile::Scene) {
        refuseDrop(effect_->state(), path);
        return;
    }
    setTab(1);
    effect_->sceneFiles().openSceneFile(path);
}

void LedApp::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Repeated on each show because window() can return another top-level widget after a
    // reparenting. Installing the same filter on the same object again does not make it run twice.
    window()->installEventFilter(this);
    // The frame may have been put into its window after it was made.
    updateTitle();
    // What follows runs on the first show; hiding and showing the window again must not start it
    // anew.
    if (started_) return;
    started_ = true;
    maximizePoll_.start();
    updateFlow_->start();
    // Asked once the window is up, so the question has a window to sit on.
    QTimer::singleShot(0, recovery_, &RecoveryFlow::offerLeftWork);
}

}  // namespace pavexa
