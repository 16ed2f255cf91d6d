#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <signal.h>
#include <sys/resource.h>

#include "testing/hostile_files.h"
#include "testing/media_fixtures.h"
#include "testing/process_list.h"
#include "testing/test_support.h"

namespace pavexa {
namespace {

// The address space the program gets: about twice what rendering a small scene takes, so a
// picture read whole runs out of it, as on a machine with little memory.
constexpr rlim_t kAddressSpace = rlim_t(400) << 20;
// The address space of a run that encodes: ffmpeg's processes inherit the cap, and an x264
// encoder's threads reserve 400 to 750 MB (stacks, allocator arenas) they never use, so under the
// smaller cap the encoder fails now and then before the test's signal comes.
constexpr rlim_t kEncodingAddressSpace = rlim_t(1) << 30;

struct Outcome {
    bool finished = false;
    bool crashed = false;
    int exitCode = -1;
    QString messages;
};

// Runs `pavexa render` on scenes naming hostile media, with its temporary folder in a private
// place so that leftovers and stray encoder processes can be found.
class HostileInput : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid() && tempRoot_.isValid()); }
    void TearDown() override { test::killProcessesMentioning(tempRoot_.path()); }

    QString path(const QString& name) const { return folder_.filePath(name); }

    // A scene that shows `media` as its background, or on a video screen.
    QString sceneWith(const QString& media, bool asVideo) {
        QJsonObject scene{{"format", "pavexa-scene"}, {"version", 1}, {"canvasW", 320}, {"canvasH", 240}};
        if (asVideo)
            scene.insert("screens", QJsonArray{QJsonObject{{"content", "video"}, {"media", media}}});
        else
            scene.insert("background", media);
        const QString scenePath = path(QStringLiteral("scene %1.json").arg(++scenes_));
        QFile file(scenePath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(scene).toJson());
        return scenePath;
    }

    void start(QProcess& program, const QString& scenePath,
               const QStringList& output = {QStringLiteral("out.png")}, rlim_t addressSpace = kAddressSpace) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), tempRoot_.path());
        // Fewer malloc arenas keep the program's address space the same from machine to machine.
        environment.insert(QStringLiteral("MALLOC_ARENA_MAX"), QStringLiteral("2"));
        program.setProcessEnvironment(environment);
        program.setChildProcessModifier([addressSpace] {
            const rlimit limit{addressSpace, addressSpace};
            setrlimit(RLIMIT_AS, &limit);
        });
        program.setStandardInputFile(QProcess::nullDevice());
        program.start(
            QStringLiteral(PAVEXA_BINARY_DIR "/host/pavexa"),
            QStringList{QStringLiteral("render"), scenePath, QStringLiteral("-o"), path(output.first())} +
                output.mid(1));
    }

    Outcome render(const QString& scenePath) {
        QProcess program;
        start(program, scenePath);
        Outcome outcome;
        outcome.finished = program.waitForFinished(30000);
        if (!outcome.finished) {
            program.kill();
            program.waitForFinished();
        }
        outcome.crashed = program.exitStatus() == QProcess::CrashExit;
        outcome.exitCode = program.exitCode();
        outcome.messages = QString::fromUtf8(program.readAllStandardError());
        return outcome;
    }

    QStringList leftovers() const {
        return QDir(tempRoot_.path()).entryList({QStringLiteral("led_*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

    QTemporaryDir folder_;
    QTemporaryDir tempRoot_;
    int scenes_ = 0;
};

struct HostileCase {
    const char* name;
    QString scene;
    int exitCode;
    QString expected;  // part of the message
};

// Pipes, devices, huge or endless media and a pipe as the scene file end the command quickly
// with a message and an exit code, never with a hang or an abort, and leave nothing behind.
TEST_F(HostileInput, EndsWithMessage) {
    const test::Fifo fifo(path(QStringLiteral("pipe")));
    ASSERT_TRUE(fifo.isValid());
    const QString twoGigabytes = path(QStringLiteral("2 GB.png"));
    ASSERT_TRUE(test::makeSparseFile(twoGigabytes, qint64(2) << 30));
    // Under the size cap, but more than the address space left.
    const QString pastMemory = path(QStringLiteral("250 MB.png"));
    ASSERT_TRUE(test::makeSparseFile(pastMemory, qint64(250) << 20));
    const QString tenHours = path(QStringLiteral("ten hours.mp4"));
    ASSERT_TRUE(test::makeLongDeclaredVideo(tenHours, 36000));

    const HostileCase cases[] = {
        {"zero background", sceneWith(QStringLiteral("/dev/zero"), false), 2, QStringLiteral("/dev/zero")},
        {"random background", sceneWith(QStringLiteral("/dev/urandom"), false), 2,
         QStringLiteral("/dev/urandom")},
        {"pipe background", sceneWith(fifo.path(), false), 2, fifo.path()},
        {"pipe video", sceneWith(fifo.path(), true), 2, fifo.path()},
        {"pipe scene", fifo.path(), 2, fifo.path()},
        {"2 GB picture", sceneWith(twoGigabytes, false), 2, QStringLiteral("256 MB")},
        {"picture past memory", sceneWith(pastMemory, false), 1, QStringLiteral("内存不足")},
        {"ten-hour video", sceneWith(tenHours, true), 2, QStringLiteral("10:00:01")},
    };
    for (const HostileCase& c : cases) {
        const Outcome outcome = render(c.scene);
        EXPECT_TRUE(outcome.finished) << c.name;
        EXPECT_FALSE(outcome.crashed) << c.name << ": " << outcome.messages.toStdString();
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.name << ": " << outcome.messages.toStdString();
        EXPECT_TRUE(outcome.messages.contains(c.expected))
            << c.name << ": " << outcome.messages.toStdString();
        EXPECT_TRUE(test::processesMentioning(tempRoot_.path()).isEmpty()) << c.name;
        test::killProcessesMentioning(tempRoot_.path());
        EXPECT_TRUE(leftovers().isEmpty()) << c.name << ": " << leftovers().join(' ').toStdString();
        for (const QString& leftover : leftovers())
            QDir(tempRoot_.filePath(leftover)).removeRecursively();
    }
}

struct InterruptCase {
    const char* name;
    int signal;
    int exitCode;  // -1: killed, with no chance to clean up
};

// Ctrl+C, a termination, the terminal closing or Ctrl+\ while the video is prepared ends its
// decoder before the command exits with 128 and the signal's number, leaving nothing in the
// temporary folder; even a kill leaves no decoder running.
TEST_F(HostileInput, Interrupted) {
    // Fifty minutes at 30 frames a second: the preview's decoder has 90 000 frames to go through.
    const QString video = path(QStringLiteral("50 minutes.mp4"));
    ASSERT_TRUE(test::makeLongDeclaredVideo(video, 3000));
    const QString scene = sceneWith(video, true);
    for (const InterruptCase& c :
         {InterruptCase{"Ctrl+C", SIGINT, 130}, InterruptCase{"terminate", SIGTERM, 143},
          InterruptCase{"hang up", SIGHUP, 129}, InterruptCase{"quit", SIGQUIT, 131},
          InterruptCase{"kill", SIGKILL, -1}}) {
        QProcess program;
        start(program, scene);
        // The video is being prepared once a decoder reads it.
        ASSERT_TRUE(test::waitUntil([&] { return !test::processesMentioning(video).isEmpty(); },
                                    std::chrono::seconds(60)))
            << c.name;
        ::kill(pid_t(program.processId()), c.signal);
        ASSERT_TRUE(program.waitForFinished(10000)) << c.name;
        if (c.exitCode >= 0) {
            EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << c.name;
            EXPECT_EQ(program.exitCode(), c.exitCode) << c.name;
            EXPECT_TRUE(leftovers().isEmpty()) << c.name << ": " << leftovers().join(' ').toStdString();
        }
        EXPECT_TRUE(test::waitUntil(
            [&] {
                return test::processesMentioning(tempRoot_.path()).isEmpty() &&
                       test::processesMentioning(video).isEmpty();
            },
            std::chrono::seconds(5)))
            << c.name << ": the encoder outlived the command";
        test::killProcessesMentioning(tempRoot_.path());
        test::killProcessesMentioning(video);
        for (const QString& leftover : leftovers())
            QDir(tempRoot_.filePath(leftover)).removeRecursively();
    }
}

// A project file's key made of terminal escapes (a new window title, red text) is shown escaped
// in the refusal, and a very long key is cut; nothing raw reaches the terminal.
TEST_F(HostileInput, EscapesInRefusals) {
    const QString project = path(QStringLiteral("evil.json"));
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"format":"pavexa-structure","version":1,"]0;PWNED[31mRED":1,)"
               R"("[2J)" +
               QByteArray(5000, 'k') + R"(":2})");
    file.close();
    QProcess program;
    program.start(QStringLiteral(PAVEXA_BINARY_DIR "/host/pavexa"),
                  {QStringLiteral("draw"), QStringLiteral("--project"), project});
    ASSERT_TRUE(program.waitForFinished(30000));
    const QByteArray said = program.readAllStandardError() + program.readAllStandardOutput();
    EXPECT_EQ(program.exitCode(), 2) << said.constData();
    EXPECT_FALSE(said.contains('\x1b')) << said.toPercentEncoding().constData();
    EXPECT_FALSE(said.contains('\x07')) << said.toPercentEncoding().constData();
    EXPECT_TRUE(said.contains(R"(\u001b]0;PWNED\u0007\u001b[31mRED)") || said.contains(R"(\u001b[2Jkkk)"))
        << said.constData();
    EXPECT_LT(said.size(), 1000) << said.constData();
}

// Ctrl+C, a termination or the terminal closing while a video export renders its frames into the
// encoder, decoding a video for them, ends the encoder and the decoder and deletes the encoder's
// partial file; no output is written, and nothing was written to the temporary folder.
TEST_F(HostileInput, InterruptedExport) {
    // Thirty seconds of small frames: its decoder runs as long as the export does.
    const QString video = path(QStringLiteral("site clip.mp4"));
    ASSERT_TRUE(test::makeTestVideo(video, 30));
    QJsonObject scene{{"format", "pavexa-scene"}, {"version", 1}, {"canvasW", 640}, {"canvasH", 360}};
    scene.insert("screens", QJsonArray{QJsonObject{{"content", "video"}, {"media", video}}});
    const QString scenePath = path(QStringLiteral("export.json"));
    QFile file(scenePath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(scene).toJson());
    file.close();
    for (const InterruptCase& c :
         {InterruptCase{"Ctrl+C", SIGINT, 130}, InterruptCase{"terminate", SIGTERM, 143},
          InterruptCase{"hang up", SIGHUP, 129}}) {
        QProcess program;
        start(program, scenePath,
              {QStringLiteral("out.mp4"), QStringLiteral("--duration"), QStringLiteral("30"),
               QStringLiteral("--resolution"), QStringLiteral("scene")},
              kEncodingAddressSpace);
        // The encoder names its partial file beside the output and has begun it; the decoder
        // names the clip. The preview's decoder has ended by then, since the export starts after it.
        const QString partial = path(QStringLiteral("out.mp4."));
        ASSERT_TRUE(test::waitUntil(
            [&] {
                return !test::processesMentioning(partial).isEmpty() &&
                       !test::processesMentioning(video).isEmpty() &&
                       QDir(folder_.path()).entryList({QStringLiteral("out.mp4.*.part.mp4")}).size() == 1;
            },
            std::chrono::seconds(60)))
            << c.name << ": " << program.readAllStandardError().constData();
        ::kill(pid_t(program.processId()), c.signal);
        ASSERT_TRUE(program.waitForFinished(20000)) << c.name;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << c.name;
        EXPECT_EQ(program.exitCode(), c.exitCode) << c.name;
        EXPECT_TRUE(leftovers().isEmpty()) << c.name << ": " << leftovers().join(' ').toStdString();
        EXPECT_TRUE(QDir(tempRoot_.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << c.name;
        EXPECT_TRUE(test::processesMentioning(partial).isEmpty()) << c.name;
        EXPECT_TRUE(test::processesMentioning(video).isEmpty()) << c.name;
        test::killProcessesMentioning(partial);
        test::killProcessesMentioning(video);
        EXPECT_EQ(QDir(folder_.path()).entryList({QStringLiteral("out.mp4*")}, QDir::Files | QDir::Hidden),
                  QStringList())
            << c.name;
    }
}

}  // namespace
}  // namespace pavexa
