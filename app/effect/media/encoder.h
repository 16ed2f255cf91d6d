#pragma once

#include <QByteArray>
#include <QException>
#include <QFuture>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QProcess;
class QThreadPool;

#include "app/core/failure.h"
#include "app/effect/media/cancel_token.h"

namespace pavexa {

// Error code of every encoder call when no ffmpeg program can be found.
inline constexpr char kLibraryNotLoaded[] = "LIBRARY_NOT_LOADED";

// Splits a one-text command line into arguments at spaces; a part enclosed in double quotes
// stays together as one argument without its quotes.
QStringList splitCommandLine(const QString& commandLine);

// A path as the one-text command line shows it: backslashes turned into "/", in double quotes.
QString q(const QString& path);

// One encoder command line. Fixed option words and paths are kept apart, so a path is always
// exactly one argument whatever it holds (double quotes, spaces, backslashes); the one-text
// form is kept for logs and messages only, because splitting it again would let a quote in a
// file name add or change arguments.
class EncoderCommand {
  public:
    // Option words, split at spaces; never pass outside input here.
    EncoderCommand& words(const QString& text);
    // One path, one argument. On Windows backslashes become "/", elsewhere a backslash is an
    // ordinary file-name character and stays.
    EncoderCommand& path(const QString& path);

    // A command line whose every part is fixed text (no outside input), split as one text.
    static EncoderCommand fromText(const QString& commandLine);

    const QStringList& arguments() const { return arguments_; }
    // The one-text form: parts joined by single spaces, paths written with q().
    const QString& text() const { return text_; }

  private:
    void appendText(const QString& part);

    QStringList arguments_;
    QString text_;
};

// The record of one finished run.
struct EncoderRun {
    QString errorCode;    // empty when ffmpeg ran; kLibraryNotLoaded when none was found
    int returnCode = -1;  // ffmpeg's exit code; -1 when it did not exit normally
    bool cancelled = false;
    QStringList log;  // ffmpeg's diagnostic lines in order, then our own notes

    bool succeeded() const { return errorCode.isEmpty() && !cancelled && returnCode == 0; }
};

// Where ffmpeg is: the setting PAVEXA_FFMPEG when set (it alone then counts), else the program
// next to our executable, else the first one on PATH. Empty when none is usable.
QString findFfmpeg();

// Runs the command line in an ffmpeg process, off the calling thread; the future completes
// with the run record and never fails. A cancel of `cancel` ends the run (a queued run never
// starts); it then completes as cancelled.
QFuture<EncoderRun> executeEncoder(const EncoderCommand& command, CancelToken cancel = {});

// How much of the machine a run takes. Heavy runs (a whole video decoded or encoded) take one of
// QThread::idealThreadCount() slots and wait in order for a free one, so several videos loading at
// once queue instead of thrashing the cores; a background run also waits until no heavy run runs
// or waits. Light runs (a probe) start at once.
enum class RunWeight { Light, Heavy, Background };

// What a run reports while it goes, both called on the run's worker thread: `time` with the
// seconds of output ffmpeg has written so far (the "time=" of its statistics), `output` with
// each block of exactly `blockBytes` bytes it writes to its standard output (a run with an
// output consumer keeps its standard output apart from its log).
struct RunReports {
    std::function<void(double seconds)> time;
    qsizetype blockBytes = 0;
    std::function<void(const QByteArray& block)> output;
};

// Runs the command line like executeEncoder, queued by its weight, with live reports.
QFuture<EncoderRun> executeEncoder(const EncoderCommand& command, RunWeight weight, RunReports reports,
                                   CancelToken cancel = {});

// Keeps background runs waiting in the queue while it lives, whatever slots are free; lets a
// test see what happens before a background run has finished.
class BackgroundRunsHold {
  public:
    BackgroundRunsHold();
    ~BackgroundRunsHold();
    BackgroundRunsHold(const BackgroundRunsHold&) = delete;
    BackgroundRunsHold& operator=(const BackgroundRunsHold&) = delete;
};

// The seconds in the last "time=01:02:03.45" of ffmpeg's statistics in `text`; none without one.
std::optional<double> statisticsTime(const QString& text);

// Ends every run in progress and every later one, for a process on its way out.
void shutDownEncoding();

// What the pieces of a run share with other ways of running ffmpeg: its threads, which mostly
// wait, apart from the pool that renders; whether a run with `cancel` must end (its cancel or
// shutDownEncoding); and its log cut into trimmed, non-empty lines.
QThreadPool& encoderPool();
bool encodingEnded(const CancelToken& cancel);
QStringList encoderLogLines(const QByteArray& output);

// How an ffmpeg process of ours is started: tied to us, so that the kernel ends it when we end;
// its diagnostics apart from its standard output when `separateOutput`, else merged; and
// reading its standard input only when `readsInput`, since ffmpeg otherwise reacts to keys.
struct EncoderProcessSetup {
    bool separateOutput = false;
    bool readsInput = false;
};
// Starts `program` with `arguments` so; answers the record of a run that could not start, or
// none once the process runs.
std::optional<EncoderRun> startEncoderProcess(QProcess& process, const QString& program,
                                              const QStringList& arguments, EncoderProcessSetup setup);
// The record of a run that found no ffmpeg (kLibraryNotLoaded), and of one cancelled before or
// while it ran.
EncoderRun notLoadedRun();
EncoderRun cancelledRun(QStringList log = {});
// The record of an ended process with its log: its exit code, or how it ended abnormally.
EncoderRun endedRun(const QProcess& process, QStringList log);

// The message of a failed run: its last log line, or "视频处理失败" when it logged nothing.
QString runFailureMessage(const EncoderRun& run);

// Runs the command line and completes when it succeeded; otherwise fails with Failure
// carrying runFailureMessage.
QFuture<void> run(const EncoderCommand& command, CancelToken cancel = {});

// The same, queued by its weight and with live reports.
QFuture<void> run(const EncoderCommand& command, RunWeight weight, RunReports reports,
                  CancelToken cancel = {});

}  // namespace pavexa
