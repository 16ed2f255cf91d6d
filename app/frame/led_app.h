#pragma once

#include <QFuture>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "app/core/sent_screen.h"
#include "app/memory/recent_files.h"

class QStackedWidget;

namespace pavexa {

class DrawingWorkspace;
class EffectWorkspace;
class ExportMemory;
class RecentMenu;
class ProposalFlow;
class ProposalProgressBox;
class RecoveryFlow;
class TitleBar;
class UpdateFlow;

// The window's content: the title bar over the workspace area. Both workspaces are built at
// once and kept alive; only the one at `tab` is shown and gets input. The window's title is the
// structure project's name, marked while the project is unsaved.
class LedApp : public QWidget {
    Q_OBJECT
  public:
    // Where the frame reads the window's maximised state; the window controls by default.
    using MaximizedProbe = std::function<bool()>;

    explicit LedApp(QWidget* parent = nullptr, MaximizedProbe probe = {});
    ~LedApp() override;

    int tab() const { return tab_; }
    void setTab(int tab);
    bool maximized() const { return maximized_; }
    bool updateBusy() const { return updateBusy_; }
    double updateProgress() const { return updateProgress_; }
    void setUpdateState(bool busy, double progress);

    // One step of the 400 ms poll of the window's maximised state.
    void pollMaximized();

    // A design sent from the drawing workspace: placed in the effect scene, which is then
    // shown; a refusal is told in the drawing workspace, which stays.
    void placeSentScreen(const SentScreen& screen);

    TitleBar* titleBar() const { return titleBar_; }
    UpdateFlow* updateFlow() const { return updateFlow_; }
    DrawingWorkspace* drawingWorkspace() const { return drawing_; }
    EffectWorkspace* effectWorkspace() const { return effect_; }
    RecoveryFlow* recoveryFlow() const { return recovery_; }
    RecentMenu* recentMenu() const { return recentMenu_; }
    ExportMemory* exportMemory() const { return exportMemory_; }

    // Opens a file of the recently opened list in its workspace, which is shown, through the same
    // flow as Ctrl+O there, the unsaved-work question included.
    void openRecent(const RecentFile& file);
    ProposalFlow* proposalFlow() const { return proposal_; }
    ProposalProgressBox* proposalProgress() const { return proposalProgress_; }

    static constexpr int kMaximizePollMs = 400;
    // The title when no project is named.
    static constexpr char16_t kDefaultTitle[] = u"pavexa";

    // "● 展厅主屏" while unsaved, "展厅主屏" when saved; kDefaultTitle for a blank name.
    static QString windowTitleFor(const QString& projectName, bool modified);

    // Before the work of both workspaces would be lost: each workspace with unsaved work is shown
    // and asks "保存 / 不保存 / 取消" in turn; answers whether to go on.
    QFuture<bool> confirmDiscardAll();

  protected:
    void showEvent(QShowEvent* event) override;
    // Closing the window (title bar, Alt+F4, the window manager) with unsaved work asks first.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A scene file dropped anywhere opens in the effect workspace; other files are refused there.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void updateTitle();

    int tab_ = 0;
    bool maximized_ = false;
    bool updateBusy_ = false;
    double updateProgress_ = 0;
    bool started_ = false;
    bool closeConfirmed_ = false;
    bool askingToClose_ = false;
    MaximizedProbe probe_;
    QTimer maximizePoll_;
    UpdateFlow* updateFlow_;
    TitleBar* titleBar_;
    QStackedWidget* workspaces_;
    DrawingWorkspace* drawing_;
    EffectWorkspace* effect_;
    RecoveryFlow* recovery_ = nullptr;
    // Every project or scene file saved or opened goes on the list.
    RecentFiles recentFiles_;
    RecentMenu* recentMenu_;
    ExportMemory* exportMemory_;
    ProposalFlow* proposal_;
    ProposalProgressBox* proposalProgress_;
};

}  // namespace pavexa
