/*
 * Checks how encoder commands become argument lists, how they behave as real ffmpeg processes, and
 * how a time is read from ffmpeg's statistics. The command line and statistics tests only handle
 * strings, while the fixture's tests start programs in a temporary folder. Those go through two
 * entry points: executeEncoder hands back the outcome as an EncoderRun, failures included, and run
 * reports a failure by throwing from its future.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include "app/effect/media/encoder.h"
#include "testing/media_fixtures.h"

namespace pavexa {
namespace {

struct SplitCase {
    const char* text;
    QStringList expected;
};

// Splits at spaces, and keeps quoted parts together.
TEST(EncoderCommandLine, Quoting) {
    // Quotes group but do not separate: a"b c"d is one argument, ab cd. An empty pair of quotes
    // still makes an argument, whereas extra spaces make none.
    const SplitCase cases[] = {
        {"-y -i \"C:/my videos/a.mp4\" -vf fps=30", {"-y", "-i", "C:/my videos/a.mp4", "-vf", "fps=30"}},
        {"  -y   -an  ", {"-y", "-an"}},
        {"\"\" x", {"", "x"}},
        {"a\"b c\"d", {"ab cd"}},
        {"", {}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(splitCommandLine(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// Quotes paths with forward slashes.
TEST(EncoderCommandLine, ForwardSlashes) {
    EXPECT_EQ(q(QStringLiteral("C:\\Temp\\led export\\a.png")),
              QStringLiteral("\"C:/Temp/led export/a.png\""));
}

// One text form of the encoding command gives its seventeen arguments.
TEST(EncoderCommandLine, SeventeenArguments) {
    const QString folder = QStringLiteral("C:\\Temp\\led_export_1");
    // The count is 4 words, 1 path, 11 words and 1 path, which makes 17.
    const EncoderCommand command = EncoderCommand()
                                       .words(QStringLiteral("-y -framerate 30 -i"))
                                       .path(folder + QStringLiteral("\\frame_%05d.png"))
                                       .words(QStringLiteral("-c:v libx264 -preset veryfast -crf 18 -pix_fmt "
                                                             "yuv420p -an -r 30"))
                                       .path(folder + QStringLiteral("\\out.mp4"));
    EXPECT_EQ(command.text(),
              QStringLiteral("-y -framerate 30 -i \"C:/Temp/led_export_1/frame_%05d.png\" -c:v "
                             "libx264 -preset veryfast -crf 18 -pix_fmt yuv420p -an -r 30 "
                             "\"C:/Temp/led_export_1/out.mp4\""));
    const QStringList expected{"-y",
                               "-framerate",
                               "30",
                               "-i",
                               "C:/Temp/led_export_1/frame_%05d.png",
                               "-c:v",
                               "libx264",
                               "-preset",
                               "veryfast",
                               "-crf",
                               "18",
                               "-pix_fmt",
                               "yuv420p",
                               "-an",
                               "-r",
                               "30",
                               "C:/Temp/led_export_1/out.mp4"};
    // Splitting the text drops the quotes again but keeps the forward slashes, so the paths here
    // differ from the ones passed in.
    EXPECT_EQ(splitCommandLine(command.text()), expected);
    EXPECT_EQ(command.arguments().size(), 17);
}

// Keeps the process environment as it was for every test.
class EncoderRunTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    // Blocks until the process has ended. A failed run is still a normal result here, so callers
    // look at succeeded() or errorCode.
    static EncoderRun runToEnd(const EncoderCommand& command) {
        QFuture<EncoderRun> future = executeEncoder(command);
        return future.result();
    }
    // Waiting on the future rethrows the exception stored in it. An empty answer stands for
    // success.
    static QString failureOf(const EncoderCommand& command) {
        QFuture<void> future = run(command);
        try {
            future.waitForFinished();
        } catch (const Failure& error) {
            return error.message();
        }
        return {};
    }

    QTemporaryDir folder_;
    test::ScopedEnvironmentVariable noSetting_{"PAVEXA_FFMPEG"};
};

// Hostile file names stay one argument.
TEST_F(EncoderRunTest, HostileNames) {
    const QString source = folder_.filePath(QStringLiteral("source.mp4"));
    ASSERT_TRUE(test::makeTestVideo(source, 0.2));
    // The first name would end its argument early and add an output option if its quotes were
    // taken as syntax. The files exist under exactly these names, so a backslash turned into a
    // slash, as text() does, would point to a file that is not there.
    const QString names[] = {
        QStringLiteral("q\" -f null \"x.mp4"),
        QStringLiteral("带 空格 的 视频.mp4"),
        QStringLiteral("back\\slash\\name.mp4"),
        QStringLiteral("全部 \"混\\合\" .mp4"),
    };
    for (const QString& name : names) {
        const QString input = folder_.filePath(name);
        const QString output = folder_.filePath(QStringLiteral("输出 ") + name + QStringLiteral(".png"));
        ASSERT_TRUE(QFile::copy(source, input)) << name.toStdString();
        const EncoderCommand command =
            EncoderCommand().words("-y -i").path(input).words("-frames:v 1").path(output);
        // The six are -y, -i, the input, -frames:v, 1 and the output.
        EXPECT_EQ(command.arguments().size(), 6) << name.toStdString();
        const EncoderRun finished = runToEnd(command);
        EXPECT_TRUE(finished.succeeded())
            << name.toStdString() << ": " << finished.log.join('\n').toStdString();
        EXPECT_EQ(QImage(output).size(), QSize(64, 36)) << name.toStdString();
        // Source, input and output only: a name broken apart could have left another file behind.
        EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files).size(), 3) << name.toStdString();
        // Clears the folder down to the source, so that the count of three holds for the next name
        // too.
        QFile::remove(input);
        QFile::remove(output);
    }
}

// The failure message is the last log line, or the fixed text.
TEST_F(EncoderRunTest, FailureMessage) {
    const QString missing = folder_.filePath(QStringLiteral("missing.mp4"));
    const QString output = folder_.filePath(QStringLiteral("out.png"));
    // The last log line has to give both the reason and the file concerned.
    const QString logged = failureOf(EncoderCommand().words("-y -i").path(missing).path(output));
    EXPECT_TRUE(logged.contains(QStringLiteral("No such file or directory"))) << logged.toStdString();
    EXPECT_TRUE(logged.contains(missing)) << logged.toStdString();

    // With its log silenced ffmpeg fails without a line to quote, which leaves the fixed text.
    EXPECT_EQ(failureOf(EncoderCommand().words("-loglevel quiet -y -i").path(missing).path(output)),
              QStringLiteral("视频处理失败"));
}

// Every call fails with LIBRARY_NOT_LOADED when the setting names no program.
TEST_F(EncoderRunTest, NoProgram) {
    qputenv("PAVEXA_FFMPEG", folder_.filePath(QStringLiteral("no-ffmpeg-here")).toLocal8Bit());
    // A setting that names a missing file must not fall back to the ffmpeg on the PATH.
    EXPECT_TRUE(findFfmpeg().isEmpty());
    // Here the missing program arrives as an error code in the result, while run below throws it.
    const EncoderRun finished = runToEnd(EncoderCommand::fromText("-version"));
    EXPECT_EQ(finished.errorCode, QStringLiteral("LIBRARY_NOT_LOADED"));
    EXPECT_FALSE(finished.succeeded());

    QFuture<void> failed = run(EncoderCommand::fromText("-version"));
    try {
        failed.waitForFinished();
        // Reached only if nothing was thrown; without it a wrongly successful run would pass
        // unnoticed.
        ADD_FAILURE() << "run succeeded without ffmpeg";
    } catch (const Failure& error) {
        EXPECT_EQ(error.detail(), QStringLiteral("LIBRARY_NOT_LOADED"));
        EXPECT_TRUE(error.message().contains(QStringLiteral("LIBRARY_NOT_LOADED")));
    }
}

// The setting is used when it names a program.
TEST_F(EncoderRunTest, SettingUsed) {
    // Looked up before the variable is set, so this is the program found without a setting. The
    // test needs ffmpeg to be installed.
    const QString onPath = findFfmpeg();
    ASSERT_FALSE(onPath.isEmpty());
    qputenv("PAVEXA_FFMPEG", onPath.toLocal8Bit());
    EXPECT_EQ(findFfmpeg(), onPath);
    EXPECT_TRUE(runToEnd(EncoderCommand::fromText("-version")).succeeded());
}

// A cancel ends the runs of its token, but neither the runs of other tokens nor later ones.
TEST_F(EncoderRunTest, Cancel) {
    // -re reads the source at its own speed, so each run would last about a minute and cannot end
    // by itself before the cancel.
    const EncoderCommand longRun =
        EncoderCommand::fromText("-re -f lavfi -i testsrc=duration=60:size=64x36:rate=30 -f null -");
    const CancelToken cancel;
    const CancelToken other;
    QFuture<EncoderRun> first = executeEncoder(longRun, cancel);
    QFuture<void> second = run(longRun, cancel);
    QFuture<EncoderRun> untouched = executeEncoder(longRun, other);
    // Gives the processes time to start, so that the cancel meets work under way.
    QThread::msleep(300);
    EXPECT_FALSE(first.isFinished());
    cancel.cancel();

    const EncoderRun ended = first.result();
    EXPECT_TRUE(ended.cancelled);
    EXPECT_FALSE(ended.succeeded());
    EXPECT_EQ(runFailureMessage(ended), QStringLiteral("视频处理已取消"));
    // The same cancel seen through run: the flag in the result becomes an exception with the same
    // message.
    try {
        second.waitForFinished();
        ADD_FAILURE() << "a cancelled run succeeded";
    } catch (const Failure& error) {
        EXPECT_EQ(error.message(), QStringLiteral("视频处理已取消"));
    }

    // Checked once both cancelled runs have ended, when a cancel that reached too far would most
    // likely show. The run is then cancelled through its own token, or the test would wait out the
    // full minute.
    EXPECT_FALSE(untouched.isFinished());
    other.cancel();
    EXPECT_TRUE(untouched.result().cancelled);

    // A short run without a token, started after both cancels, must go through as usual.
    EXPECT_TRUE(runToEnd(EncoderCommand::fromText("-f lavfi -i testsrc=duration=0.1:size=64x36 -f null -"))
                    .succeeded());
}

// The output comes to its consumer in whole blocks of the asked size, however the pipe splits it.
TEST_F(EncoderRunTest, OutputInWholeBlocks) {
    // 40 frames of 64x36 gray: 2304 bytes each, an odd fit to any pipe buffer.
    const EncoderCommand frames = EncoderCommand::fromText(
        "-f lavfi -i testsrc=duration=4:size=64x36:rate=10 -f rawvideo -pix_fmt gray pipe:1");
    QList<QByteArray> blocks;
    RunReports reports;
    // Gray takes one byte a pixel, so a block is one frame of 64 × 36 = 2304 bytes, and 4 seconds
    // at 10 frames a second give 40 blocks.
    reports.blockBytes = 64 * 36;
    // The list is captured by reference, so it has to outlive the run; result() below waits for
    // the end before it is read.
    reports.output = [&blocks](const QByteArray& block) { blocks << block; };
    const EncoderRun finished = executeEncoder(frames, RunWeight::Heavy, reports).result();
    ASSERT_TRUE(finished.succeeded()) << finished.log.join('\n').toStdString();
    ASSERT_EQ(blocks.size(), 40);
    for (const QByteArray& block : blocks)
        EXPECT_EQ(block.size(), 64 * 36);
    // The same frames written to a file: the blocks, end to end, are exactly its bytes.
    const QString file = folder_.filePath(QStringLiteral("frames.gray"));
    ASSERT_TRUE(
        runToEnd(EncoderCommand::fromText("-f lavfi -i testsrc=duration=4:size=64x36:rate=10 -f rawvideo "
                                          "-pix_fmt gray")
                     .path(file))
            .succeeded());
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Comparing the bytes also catches blocks that were lost, repeated or swapped, which the sizes
    // alone would not show.
    EXPECT_EQ(blocks.join(), written.readAll());
}

// Reads the last time of ffmpeg's statistics, which end in carriage returns.
TEST(EncoderProgress, StatisticsTime) {
    // The second text holds two times and the later one counts: 1 × 3600 + 2 × 60 + 3.5 = 3723.5
    // seconds. A time of N/A gives no value, and neither does the clock time after Duration, which
    // has no time= before it.
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"frame=  12 fps=0.0 q=-0.0 size=N/A time=00:00:00.40 bitrate=N/A\r", 0.4},
        {"time=00:00:01.00 x\rframe=9 time=01:02:03.50 speed=2x\r", 3723.5},
        {"time=N/A bitrate=N/A", std::nullopt},
        {"Duration: 00:00:10.00, start: 0", std::nullopt},
    };
    // The seconds are compared exactly, without a tolerance, so the parsed value must be the same
    // double as the literal.
    for (const auto& [text, seconds] : cases)
        EXPECT_EQ(statisticsTime(QString::fromUtf8(text)), seconds) << text;
}

}  // namespace
}  // namespace pavexa
