#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>

namespace pavexa {

class DrawingWorkspace;
class EffectWorkspace;
class Notifier;

// "导出方案书" of either workspace. The proposal joins both: the drawing workspace's design (generated
// first when its inputs changed) priced by its price list in use, and the effect workspace's scene
// as the mockup (or the screen alone when the scene shows no site). It is made on a worker from
// copies, with its progress shown and "取消" stopping it at the next picture or page; then the
// save dialog proposes "<export name>-方案书.pdf" and the file is written atomically. The outcome
// is told in the workspace that asked.
class ProposalFlow : public QObject {
    Q_OBJECT
  public:
    ProposalFlow(DrawingWorkspace& drawing, EffectWorkspace& effect, QObject* parent = nullptr);

    // Starts unless a proposal is being made (then says so through `teller`).
    void start(Notifier& teller);
    void cancel();

    bool running() const { return running_; }
    // The proposal is being made (not yet waiting for the save dialog).
    bool rendering() const { return running_ && !watcher_.isFinished(); }
    // From 0 to 1, with the words of the step at hand.
    double progress() const;
    QString progressText() const;

  signals:
    // The progress or the running state changed.
    void changed();

  private:
    void made();
    void finish(const QString& text, bool error);

    DrawingWorkspace& drawing_;
    EffectWorkspace& effect_;
    QFutureWatcher<QByteArray> watcher_;
    QPointer<Notifier> teller_;
    QString baseName_;
    bool running_ = false;
};

}  // namespace pavexa
