/*
 * Keeps the unsaved work of both workspaces in a store on disk and offers back what an earlier run
 * left there. currentWork takes a snapshot, and keepNow writes it, or clears the store when
 * nothing is unsaved; the timer, a tab switch and a finished restore all lead to keepNow.
 * offerLeftWork looks for leftovers, asks the user and hands accepted work to restore. The
 * destructor clears the store, so a normal end leaves nothing to offer.
 */
#include "app/frame/recovery_flow.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

#include <memory>

#include "app/core/async.h"
#include "app/core/failure.h"
#include "app/core/notifier.h"
#include "app/drawing/workspace/drawing_workspace.h"
#include "app/effect/editor/editor_state.h"
#include "app/effect/panels/scene_file_flow.h"
#include "app/effect/workspace/effect_workspace.h"
#include "app/frame/led_app.h"
#include "app/recovery/unsaved_work.h"
#include "app/services/dialogs/desktop.h"

namespace pavexa {

namespace {

// With both parts present the list reads "效果图场景、结构图参数". An invalid time gets words of its own,
// since formatting it would give an empty string.
QString describe(const UnsavedWork& work) {
    QStringList parts;
    if (work.scene) parts << QStringLiteral("效果图场景");
    if (work.form) parts << QStringLiteral("结构图参数");
    const QString when = work.savedAt.isValid()
                             ? work.savedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                             : QStringLiteral("未知时间");
    return QStringLiteral(
               "上次运行没有正常结束，留下了未保存的工作（%1，保存于 %2）。\n"
               "选择“放弃”后将无法找回。")
        .arg(parts.join(QStringLiteral("、")), when);
}

}  // namespace

RecoveryFlow::RecoveryFlow(LedApp& app, const QString& folder) : QObject(&app), app_(app), store_(folder) {
    timer_.setInterval(kIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &RecoveryFlow::keepNow);
    timer_.start();
}

RecoveryFlow::~RecoveryFlow() {
    // Runs while the app is deleting its children, when the workspaces may already be gone, so it
    // must not take a last snapshot from them.
    store_.clear();
}

// A workspace without changes leaves its part empty, and two empty parts are how keepNow knows
// there is nothing to keep.
UnsavedWork RecoveryFlow::currentWork() const {
    UnsavedWork work;
    work.tab = app_.tab();
    work.savedAt = QDateTime::currentDateTimeUtc();
    EffectWorkspace& effect = *app_.effectWorkspace();
    if (effect.state().modified()) {
        SceneFile scene{effect.state().scene().copy(), {}};
        const QHash<int, QString> paths = effect.sceneFiles().mediaPaths();
        for (auto it = paths.cbegin(); it != paths.cend(); ++it)
            scene.media.append({it.key(), it.value(), ContentKind::Image});
        work.scene = std::move(scene);
    }
    const DrawingWorkspace& drawing = *app_.drawingWorkspace();
    if (drawing.modified()) work.form = formEntries(drawing.state());
    return work;
}

void RecoveryFlow::keepNow() {
    const UnsavedWork work = currentWork();
    if (!work.scene && !work.form) {
        // After a save, for example, the earlier snapshot is out of date and would be offered at
        // the next start if it stayed.
        store_.clear();
        return;
    }
    try {
        store_.write(unsavedWorkJson(work, store_.folder()));
    } catch (const Failure& failure) {
        // Said once: the same failure every 30 s would only bury the user's own messages.
        if (!warned_) tell(failure.message(), true);
        warned_ = true;
    }
}

void RecoveryFlow::offerLeftWork() {
    LeftWorkSearch found = store_.findLeftWork();
    // Said once per start; the entries stay where they are.
    if (!found.unreadable.isEmpty())
        tell(QStringLiteral("已跳过无法读取的恢复文件：") + found.unreadable.join(QStringLiteral("；")),
             true);
    // Told by itself when no work is found or the work turns out empty, and added to the question
    // when there is one.
    const QString newer =
        found.newerVersion > 0
            ? QStringLiteral(
                  "另有由更新版本的程序留下的未保存工作，本版本无法打开；文件已保留，可用新版本恢复。")
            : QString();
    if (!found.work) {
        if (!newer.isEmpty()) tell(newer, true);
        return;
    }
    // Shared with the callback below, which needs the entry after this method has returned.
    auto left = std::make_shared<LeftWork>(std::move(*found.work));
    UnsavedWork work;
    // This first parse shows whether the entry can be read and gives describe its parts; it is not
    // the result that is restored later.
    try {
        work =
            parseUnsavedWork(left->json(), store_.folder(), app_.effectWorkspace()->state().nextResourceId);
    } catch (const Failure& failure) {
        // Left for a later version or a closer look: the file stays.
        tell(QStringLiteral("无法恢复上次未保存的工作：") + failure.message(), true);
        return;
    }
    if (!work.scene && !work.form) {
        // With neither part present there is nothing to ask about, so the entry is dropped at
        // once.
        left->remove();
        if (!newer.isEmpty()) tell(newer, true);
        return;
    }
    const QString offer = newer.isEmpty() ? describe(work) : describe(work) + u'\n' + newer;
    whenDone(fileDialogs().askChoice(QStringLiteral("发现未保存的工作"), offer,
                                     QStringLiteral("恢复上次未保存的工作"), QStringLiteral("放弃")),
             this, [this, left](QFuture<std::optional<bool>> answered) {
                 const std::optional<bool> answer =
                     answered.resultCount() > 0 ? answered.result() : std::nullopt;
                 // Closed without an answer: the work waits for the next start.
                 if (!answer) return;
                 if (*answer) {
                     // Read again: media taken while the question was open must not share ids.
                     restore(parseUnsavedWork(left->json(), store_.folder(),
                                              app_.effectWorkspace()->state().nextResourceId));
                 }
                 // Reached for both answers. It comes after restore, whose last step is keepNow;
                 // removed earlier, the accepted work would for a while exist in memory alone.
                 left->remove();
             });
}

void RecoveryFlow::restore(const UnsavedWork& work) {
    if (work.form) app_.drawingWorkspace()->restoreEntries(*work.form);
    if (work.scene) app_.effectWorkspace()->sceneFiles().restoreScene(*work.scene);
    // setTab calls keepNow too, but ignores a stored tab other than 0 or 1, in which case the call
    // below is the one that counts.
    app_.setTab(work.tab);
    // From now on the restored work is this run's own unsaved work.
    keepNow();
}

void RecoveryFlow::tell(const QString& message, bool error) {
    // Picks the notifier of the workspace on show, so the message appears where the user is
    // looking.
    if (app_.tab() == 1)
        app_.effectWorkspace()->state().notifier().notify(message, error);
    else
        app_.drawingWorkspace()->notifier()->notify(message, error);
}

}  // namespace pavexa
