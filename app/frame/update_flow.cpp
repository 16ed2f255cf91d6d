/*
 * Connects the updater to the title bar's state and to the dialogs. A check leads through
 * onUpdateResult() to the offer, accepting that starts the download, and a finished download comes
 * back through onUpdateResult() to the install question. `busy_` spans a check or a download and
 * makes checkUpdate() return at once. Callbacks handed to the updater hold a QPointer, since they
 * may run after this object is gone.
 */
#include "app/frame/update_flow.h"

#include "app/core/version.h"
#include "app/frame/update_dialog.h"

namespace pavexa {

namespace {

QString runningVersion() {
    return QString::fromLatin1(kCurrentVersion);
}

}  // namespace

UpdateFlow::UpdateFlow(Updater& updater, QWidget* dialogParent, StateChanged onStateChanged, QObject* parent)
    : QObject(parent),
      updater_(updater),
      dialogParent_(dialogParent),
      onStateChanged_(std::move(onStateChanged)) {
    startupCheck_.setSingleShot(true);
    startupCheck_.setInterval(kStartupCheckDelayMs);
    connect(&startupCheck_, &QTimer::timeout, this, [this] { checkUpdate(true); });
}

// Uses `updater_`, which is held by reference, so the updater must outlive this object.
UpdateFlow::~UpdateFlow() {
    startupCheck_.stop();
    disconnect(subscription_);
    updater_.dispose();
}

void UpdateFlow::start() {
    // A second call finds the live connection and returns; otherwise each result would open its
    // dialog twice.
    if (subscription_) return;
    subscription_ = connect(&updater_, &Updater::results, this, &UpdateFlow::onUpdateResult);
    // A build without an update address has nothing to ask; saying so at every start would only
    // be noise.
    if (updater_.settings().hasManifest()) startupCheck_.start();
}

void UpdateFlow::setState(bool busy, double progress) {
    busy_ = busy;
    progress_ = progress;
    if (onStateChanged_) onStateChanged_(busy, progress);
}

void UpdateFlow::checkUpdate(bool silent) {
    if (busy_) return;
    if (!updater_.settings().hasManifest()) {
        if (!silent) showMessage(QStringLiteral("检查更新"), QStringLiteral("未配置更新地址"));
        return;
    }
    // Keeps the last progress value, so only the busy flag changes for a check.
    setState(true, progress_);
    QPointer<UpdateFlow> self(this);
    updater_.check([self, silent](const std::optional<UpdateInfo>& info) {
        if (!self) return;
        // Busy is cleared before any dialog opens, so the update button is usable again behind it.
        self->setState(false, self->progress_);
        const bool newer = info && compareVersion(info->version, runningVersion()) > 0;
        // Only the "already latest" answer is given here; a newer version is offered by
        // onUpdateResult(), after a silent check too. An equal version compares as 0, so it counts
        // as not newer.
        if (!silent && info && self->updater_.latestInfo() && !newer)
            self->showMessage(QStringLiteral("已是最新版本"),
                              QStringLiteral("当前 v%1 已是最新，无需更新。").arg(runningVersion()));
    });
}

void UpdateFlow::onUpdateResult(const UpdateResult& result) {
    switch (result.status) {
        case UpdateStatus::update:
            if (result.info) showUpdateDialog(*result.info);
            break;
        case UpdateStatus::downloaded:
            // For this status the message carries the path of the downloaded installer.
            confirmInstall(result.message);
            break;
        case UpdateStatus::error:
            // A failure of this flow's own check or download arrives after it cleared busy.
            if (!busy_) showMessage(QStringLiteral("更新失败"), result.message);
            break;
        // Nothing to do here: checkUpdate() and confirmInstall() report these two from their own
        // callbacks.
        case UpdateStatus::latest:
        case UpdateStatus::started:
            break;
    }
}

QDialog* UpdateFlow::showUpdateDialog(const UpdateInfo& info) {
    QStringList body;
    if (!info.notes.isEmpty()) body << info.notes;
    body << QStringLiteral("当前版本：v%1").arg(runningVersion());
    auto* dialog = new UpdateDialog(dialogParent_, QStringLiteral("发现新版本 v") + info.version, body,
                                    QStringLiteral("暂不更新"), QStringLiteral("下载并更新"));
    // Queued, so the download starts from the event loop after the dialog has finished accepting.
    // Rejecting it starts nothing.
    connect(dialog, &QDialog::accepted, this, &UpdateFlow::startDownload, Qt::QueuedConnection);
    dialog->show();
    return dialog;
}

void UpdateFlow::startDownload() {
    setState(true, 0);
    QPointer<UpdateFlow> self(this);
    updater_.setOnProgress([self](double fraction) {
        // Passes the current busy flag through, so a late progress report cannot mark the flow
        // busy again.
        if (self) self->setState(self->busy_, fraction);
    });
    updater_.download([self](const std::optional<QString>& path) {
        if (!self) return;
        self->setState(false, self->progress_);
        // Success is silent here, because the downloaded status opens the install question.
        if (!path)
            self->showMessage(QStringLiteral("下载失败"),
                              QStringLiteral("安装包下载失败，请稍后重试或前往官网手动下载。"));
    });
}

QDialog* UpdateFlow::confirmInstall(const QString& path) {
    const QStringList body{
        QStringLiteral("安装包已下载完成，是否立即启动安装程序？\n\n"
                       "安装过程中请勿关闭本程序，安装完成后将覆盖升级到新版本。")};
    auto* dialog = new UpdateDialog(dialogParent_, QStringLiteral("安装包已就绪"), body,
                                    QStringLiteral("稍后再说"), QStringLiteral("立即安装"));
    QPointer<UpdateFlow> self(this);
    // `path` is copied into the handler, which runs long after this function has returned.
    connect(dialog, &QDialog::accepted, this, [self, path] {
        self->updater_.install(path, [self](bool started) {
            // The installer's answer may come after the flow is gone, so the pointer is tested
            // again.
            if (started && self)
                self->showMessage(QStringLiteral("正在安装"),
                                  QStringLiteral("安装程序已启动，请按向导完成升级。"));
        });
    });
    dialog->show();
    return dialog;
}

QDialog* UpdateFlow::showMessage(const QString& title, const QString& body) {
    // The empty reject text gives a dialog with a single button.
    auto* dialog = new UpdateDialog(dialogParent_, title, {body}, QString(), QStringLiteral("知道了"));
    dialog->show();
    return dialog;
}

}  // namespace pavexa
