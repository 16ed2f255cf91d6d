#pragma once

#include <QException>
#include <QFuture>
#include <QString>
#include <QStringList>

#include "app/core/failure.h"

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
// with the run record and never fails.
QFuture<EncoderRun> executeEncoder(const EncoderCommand& command);

// Ends every run in progress; each then completes unsuccessfully. Later runs are not affected.
void cancelEncoding();

// Ends every run in progress and every later one, for a process on its way out.
void shutDownEncoding();

// The message of a failed run: its last log line, or "视频处理失败" when it logged nothing.
QString runFailureMessage(const EncoderRun& run);

// Runs the command line and completes when it succeeded; otherwise fails with Failure
// carrying runFailureMessage.
QFuture<void> run(const EncoderCommand& command);

}  // namespace pavexa
