#include "app/effect/media/encoder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrent>

#include <atomic>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#include <unistd.h>
#include <csignal>
#endif

namespace pavexa {

namespace {

// Every cancelEncoding raises the generation; a run started under an older one is ended.
std::atomic<quint64> cancelGeneration{0};
// Set for good by shutDownEncoding: every run, however recent, is ended.
std::atomic<bool> shutDown{false};

// Runs mostly wait on their process, so they get threads of their own instead of taking
// the shared pool away from rendering and decoding.
QThreadPool& encoderPool() {
    static QThreadPool* pool = [] {
        auto* created = new QThreadPool;
        created->setMaxThreadCount(16);
        return created;
    }();
    return *pool;
}

QStringList logLines(const QByteArray& output) {
    // Progress lines end in "\r", messages in "\n".
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]"));
    QStringList lines;
    for (const QString& line : QString::fromUtf8(output).split(lineBreak)) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty()) lines << trimmed;
    }
    return lines;
}

bool cancelledSince(quint64 generation) {
    return shutDown.load() || cancelGeneration.load() != generation;
}

// ffmpeg must not outlive us, however we end, or it goes on filling the temporary folder. The
// kernel kills it when the thread that started it ends; that thread waits for it to the end.
void tieToParent([[maybe_unused]] QProcess& process) {
#ifdef Q_OS_LINUX
    process.setChildProcessModifier([parent = getpid()] {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have gone before the line above took effect.
        if (getppid() != parent) _exit(127);
    });
#endif
}

EncoderRun runProcess(const QString& program, const QStringList& arguments, quint64 generation) {
    EncoderRun result;
    if (cancelledSince(generation)) {
        result.cancelled = true;
        result.log << QStringLiteral("视频处理已取消");
        return result;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // ffmpeg reads keys from its input; give it none so it never waits for or reacts to them.
    process.setStandardInputFile(QProcess::nullDevice());
    tieToParent(process);
    process.start();
    if (!process.waitForStarted(-1)) {
        result.log << process.errorString();
        return result;
    }
    while (!process.waitForFinished(50)) {
        if (process.state() == QProcess::NotRunning) break;
        if (cancelledSince(generation)) {
            process.kill();
            process.waitForFinished(-1);
            result.cancelled = true;
            break;
        }
    }
    result.log = logLines(process.readAll());
    if (result.cancelled) {
        result.log << QStringLiteral("视频处理已取消");
    } else if (process.exitStatus() == QProcess::NormalExit) {
        result.returnCode = process.exitCode();
    } else {
        result.log << QStringLiteral("ffmpeg 异常退出：%1").arg(process.errorString());
    }
    return result;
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

QFuture<EncoderRun> executeEncoder(const EncoderCommand& command) {
    const quint64 generation = cancelGeneration.load();
    const QString program = findFfmpeg();
    if (program.isEmpty()) {
        EncoderRun notLoaded;
        notLoaded.errorCode = QString::fromLatin1(kLibraryNotLoaded);
        notLoaded.log << QStringLiteral("找不到 ffmpeg 程序（%1）").arg(notLoaded.errorCode);
        return QtFuture::makeReadyFuture(notLoaded);
    }
    return QtConcurrent::run(&encoderPool(), runProcess, program, command.arguments(), generation);
}

void cancelEncoding() {
    ++cancelGeneration;
}

void shutDownEncoding() {
    shutDown = true;
}

QString runFailureMessage(const EncoderRun& run) {
    return run.log.isEmpty() ? QStringLiteral("视频处理失败") : run.log.constLast();
}

QFuture<void> run(const EncoderCommand& command) {
    return executeEncoder(command).then([](const EncoderRun& finished) {
        if (!finished.succeeded()) throw Failure(runFailureMessage(finished), finished.errorCode);
    });
}

}  // namespace pavexa
