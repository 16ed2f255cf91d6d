#include "app/effect/media/encoder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <utility>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#include <unistd.h>
#include <csignal>
#endif

namespace pavexa {

namespace {

// Set for good by shutDownEncoding: every run, however recent, is ended.
std::atomic<bool> shutDown{false};

}  // namespace

// Runs mostly wait on their process or their place in the queue, so they get threads of their
// own instead of taking the shared pool away from rendering and decoding.
QThreadPool& encoderPool() {
    static QThreadPool* pool = [] {
        auto* created = new QThreadPool;
        created->setMaxThreadCount(64);
        return created;
    }();
    return *pool;
}

namespace {

// The slots of heavy runs. A background run waits until no heavy run runs or waits, since those
// are what someone is looking at. A waiting run wakes now and then to notice a cancel.
class RunQueue {
  public:
    // A heavy run waits from the moment it is asked for, not from when its thread gets to the
    // queue: a background run asked for just after it must not slip in ahead.
    void announceHeavy() {
        const std::lock_guard lock(mutex_);
        ++heavyWaiting_;
    }
    // False when the run was cancelled before it got a slot. A heavy run must have been announced.
    bool acquire(RunWeight weight, const std::function<bool()>& cancelled) {
        if (weight == RunWeight::Light) return true;
        std::unique_lock lock(mutex_);
        const bool heavy = weight == RunWeight::Heavy;
        const auto mayStart = [&] {
            const int slotCount = std::max(QThread::idealThreadCount(), 1);
            return used_ < slotCount && (heavy || (heavyWaiting_ == 0 && heavyRunning_ == 0 && holds_ == 0));
        };
        while (!mayStart()) {
            if (cancelled()) {
                if (heavy) --heavyWaiting_;
                return false;
            }
            wake_.wait_for(lock, std::chrono::milliseconds(50));
        }
        if (heavy) --heavyWaiting_, ++heavyRunning_;
        ++used_;
        wake_.notify_all();
        return true;
    }
    void release(RunWeight weight) {
        if (weight == RunWeight::Light) return;
        const std::lock_guard lock(mutex_);
        if (weight == RunWeight::Heavy) --heavyRunning_;
        --used_;
        wake_.notify_all();
    }
    void hold(int change) {
        const std::lock_guard lock(mutex_);
        holds_ += change;
        wake_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable wake_;
    int used_ = 0;
    int heavyWaiting_ = 0;
    int heavyRunning_ = 0;
    int holds_ = 0;
};

RunQueue& runQueue() {
    static RunQueue queue;
    return queue;
}

}  // namespace

QStringList encoderLogLines(const QByteArray& output) {
    // Progress lines end in "\r", messages in "\n".
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]"));
    QStringList lines;
    for (const QString& line : QString::fromUtf8(output).split(lineBreak)) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty()) lines << trimmed;
    }
    return lines;
}

bool encodingEnded(const CancelToken& cancel) {
    return shutDown.load() || cancel.cancelled();
}

std::optional<EncoderRun> startEncoderProcess(QProcess& process, const QString& program,
                                              const QStringList& arguments, EncoderProcessSetup setup) {
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(setup.separateOutput ? QProcess::SeparateChannels
                                                       : QProcess::MergedChannels);
    if (!setup.readsInput) process.setStandardInputFile(QProcess::nullDevice());
        // ffmpeg must not outlive us, however we end, or it goes on filling the disk. The kernel
        // kills it when the thread that started it ends; that thread waits for it to the end.
#ifdef Q_OS_LINUX
    process.setChildProcessModifier([parent = getpid()] {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have gone before the line above took effect.
        if (getppid() != parent) _exit(127);
    });
#endif
    process.start();
    if (process.waitForStarted(-1)) return std::nullopt;
    EncoderRun failed;
    failed.log << process.errorString();
    return failed;
}

EncoderRun notLoadedRun() {
    EncoderRun notLoaded;
    notLoaded.errorCode = QString::fromLatin1(kLibraryNotLoaded);
    notLoaded.log << QStringLiteral("找不到 ffmpeg 程序（%1）").arg(notLoaded.errorCode);
    return notLoaded;
}

EncoderRun cancelledRun(QStringList log) {
    EncoderRun cancelled;
    cancelled.cancelled = true;
    cancelled.log = std::move(log);
    cancelled.log << QStringLiteral("视频处理已取消");
    return cancelled;
}

EncoderRun endedRun(const QProcess& process, QStringList log) {
    EncoderRun run;
    run.log = std::move(log);
    if (process.exitStatus() == QProcess::NormalExit)
        run.returnCode = process.exitCode();
    else
        run.log << QStringLiteral("ffmpeg 异常退出：%1").arg(process.errorString());
    return run;
}

namespace {

// Hands on what the process wrote so far: whole output blocks to their consumer, log text to
// the log, and the statistics' time as it moves.
class RunOutput {
  public:
    explicit RunOutput(const RunReports& reports) : reports_(reports) {}

    void take(QProcess& process) {
        if (reports_.output) {
            takeBlocks(process);
            addLog(process.readAllStandardError());
        } else {
            addLog(process.readAll());
        }
    }
    const QByteArray& log() const { return log_; }

  private:
    // Reads straight into the block being filled: a preview streams hundreds of megabytes, and
    // copying them through growing buffers cost more than decoding them.
    void takeBlocks(QProcess& process) {
        const qsizetype block = std::max<qsizetype>(reports_.blockBytes, 1);
        process.setReadChannel(QProcess::StandardOutput);
        while (process.bytesAvailable() > 0) {
            if (output_.isEmpty()) {
                output_ = QByteArray(block, Qt::Uninitialized);
                filled_ = 0;
            }
            const qint64 read = process.read(output_.data() + filled_, block - filled_);
            if (read <= 0) break;
            filled_ += read;
            if (filled_ == block) reports_.output(std::exchange(output_, QByteArray()));
        }
    }
    void addLog(const QByteArray& text) {
        if (text.isEmpty()) return;
        log_ += text;
        if (!reports_.time) return;
        // A statistics line is short; its time is near the end of what came.
        const qsizetype from = std::max<qsizetype>(log_.size() - text.size() - 100, 0);
        if (const std::optional<double> seconds = statisticsTime(QString::fromUtf8(log_.mid(from))))
            reports_.time(*seconds);
    }

    const RunReports& reports_;
    QByteArray output_;  // the block being filled
    qsizetype filled_ = 0;
    QByteArray log_;
};

EncoderRun runProcess(const QString& program, const QStringList& arguments, const CancelToken& cancel,
                      RunWeight weight, const RunReports& reports) {
    if (!runQueue().acquire(weight, [&cancel] { return encodingEnded(cancel); })) return cancelledRun();
    const std::shared_ptr<void> slot(nullptr, [weight](void*) { runQueue().release(weight); });
    if (encodingEnded(cancel)) return cancelledRun();
    QProcess process;
    if (std::optional<EncoderRun> failed =
            startEncoderProcess(process, program, arguments, {.separateOutput = bool(reports.output)}))
        return *failed;
    RunOutput output(reports);
    // A consumer of the output gets it soon, and the process never waits long on a full pipe.
    const int poll = reports.output ? 10 : 50;
    bool cancelled = false;
    while (!process.waitForFinished(poll)) {
        output.take(process);
        if (process.state() == QProcess::NotRunning) break;
        if (encodingEnded(cancel)) {
            process.kill();
            process.waitForFinished(-1);
            cancelled = true;
            break;
        }
    }
    if (cancelled) return cancelledRun(encoderLogLines(output.log()));
    output.take(process);
    return endedRun(process, encoderLogLines(output.log()));
}

}  // namespace

QStringList splitCommandLine(const QString& commandLine) {
    QStringList arguments;
    QString current;
    bool inQuotes = false;
    bool hasArgument = false;
    for (const QChar c : commandLine) {
        if (c == u'"') {
            inQuotes = !inQuotes;
            hasArgument = true;
        } else if (c == u' ' && !inQuotes) {
            if (hasArgument) arguments << current;
            current.clear();
            hasArgument = false;
        } else {
            current += c;
            hasArgument = true;
        }
    }
    if (hasArgument) arguments << current;
    return arguments;
}

QString q(const QString& path) {
    QString slashed = path;
    slashed.replace(u'\\', u'/');
    return u'"' + slashed + u'"';
}

EncoderCommand& EncoderCommand::words(const QString& text) {
    arguments_ << splitCommandLine(text);
    appendText(text);
    return *this;
}

EncoderCommand& EncoderCommand::path(const QString& path) {
    arguments_ << QDir::fromNativeSeparators(path);
    appendText(q(path));
    return *this;
}

EncoderCommand EncoderCommand::fromText(const QString& commandLine) {
    EncoderCommand command;
    command.words(commandLine);
    return command;
}

void EncoderCommand::appendText(const QString& part) {
    if (!text_.isEmpty()) text_ += u' ';
    text_ += part;
}

QString findFfmpeg() {
    const QString setting = qEnvironmentVariable("PAVEXA_FFMPEG");
    if (!setting.isEmpty()) {
        const QFileInfo info(setting);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    if (QCoreApplication::instance()) {
        const QString besideUs = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"),
                                                                {QCoreApplication::applicationDirPath()});
        if (!besideUs.isEmpty()) return besideUs;
    }
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

QFuture<EncoderRun> executeEncoder(const EncoderCommand& command, CancelToken cancel) {
    return executeEncoder(command, RunWeight::Light, {}, std::move(cancel));
}

QFuture<EncoderRun> executeEncoder(const EncoderCommand& command, RunWeight weight, RunReports reports,
                                   CancelToken cancel) {
    const QString program = findFfmpeg();
    if (program.isEmpty()) return QtFuture::makeReadyFuture(notLoadedRun());
    if (weight == RunWeight::Heavy) runQueue().announceHeavy();
    return QtConcurrent::run(
        &encoderPool(),
        [program, arguments = command.arguments(), cancel = std::move(cancel), weight,
         reports = std::move(reports)] { return runProcess(program, arguments, cancel, weight, reports); });
}

BackgroundRunsHold::BackgroundRunsHold() {
    runQueue().hold(1);
}

BackgroundRunsHold::~BackgroundRunsHold() {
    runQueue().hold(-1);
}

std::optional<double> statisticsTime(const QString& text) {
    static const QRegularExpression time(QStringLiteral("time=\\s*(\\d+):(\\d\\d):(\\d\\d(?:\\.\\d+)?)"));
    std::optional<double> seconds;
    for (QRegularExpressionMatchIterator it = time.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        seconds = m.captured(1).toDouble() * 3600 + m.captured(2).toDouble() * 60 + m.captured(3).toDouble();
    }
    return seconds;
}

void shutDownEncoding() {
    shutDown = true;
}

QString runFailureMessage(const EncoderRun& run) {
    return run.log.isEmpty() ? QStringLiteral("视频处理失败") : run.log.constLast();
}

QFuture<void> run(const EncoderCommand& command, CancelToken cancel) {
    return run(command, RunWeight::Light, {}, std::move(cancel));
}

QFuture<void> run(const EncoderCommand& command, RunWeight weight, RunReports reports, CancelToken cancel) {
    return executeEncoder(command, weight, std::move(reports), std::move(cancel))
        .then([](const EncoderRun& finished) {
            if (finished.succeeded()) return;
            const FailureKind kind = finished.cancelled ? FailureKind::Cancelled : FailureKind::Resource;
            throw Failure(runFailureMessage(finished), finished.errorCode, kind);
        });
}

}  // namespace pavexa
