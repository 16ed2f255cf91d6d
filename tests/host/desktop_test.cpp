#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <optional>
#include <string>

namespace pavexa {
namespace {

// The program on a real X server under a real window manager, driven by real pointer clicks: the
// title bar's own buttons must act on the window, and the window manager must add no frame.
class Desktop : public ::testing::Test {
  protected:
    static constexpr int kScreenW = 1600;
    static constexpr int kScreenH = 1000;

    void SetUp() override {
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed (./test.sh installs it)";
        server_.start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(kScreenW).arg(kScreenH),
                       QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        ASSERT_TRUE(server_.waitForReadyRead(20000)) << "Xvfb did not start";
        display_ = QStringLiteral(":") + QString::fromLatin1(server_.readLine().trimmed());
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert(QStringLiteral("DISPLAY"), display_);
        environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment_.remove(QStringLiteral("PAVEXA_UI_TEST"));
        environment_.insert(QStringLiteral("HOME"), home_.path());
        environment_.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("data")));
        environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
        windowManager_.setProcessEnvironment(environment_);
        windowManager_.start(QStringLiteral("openbox"), {});
        ASSERT_TRUE(waitFor([&] {
            return !run({QStringLiteral("xprop"), QStringLiteral("-root"),
                         QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                        .contains("not found");
        })) << "openbox did not take the screen";
        program_.setProcessEnvironment(environment_);
        program_.start(QStringLiteral(PAVEXA_BINARY_DIR "/host/pavexa"), {});
        ASSERT_TRUE(waitFor([&] { return !windowId().isEmpty(); }))
            << "no window appeared; the program "
            << (program_.state() == QProcess::NotRunning
                    ? "ended with " + std::to_string(program_.exitCode()) + " (" +
                          program_.errorString().toStdString() + ")"
                    : std::string("is still running"))
            << ", its error output: " << program_.readAllStandardError().toStdString();
        window_ = windowId();
        // The first frame and the window manager's placement settle before the first click.
        QThread::msleep(1500);
    }

    void TearDown() override {
        for (QProcess* process : {&program_, &windowManager_, &server_}) {
            if (process->state() == QProcess::NotRunning) continue;
            process->kill();
            process->waitForFinished(5000);
        }
    }

    QByteArray run(const QStringList& command) {
        QProcess process;
        process.setProcessEnvironment(environment_);
        process.start(command.first(), command.mid(1));
        process.waitForFinished(10000);
        return process.readAllStandardOutput() + process.readAllStandardError();
    }

    static bool waitFor(const std::function<bool()>& condition, int ms = 20000) {
        const QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            if (condition()) return true;
            QThread::msleep(100);
        }
        return condition();
    }

    QString windowId() {
        // Only the ids: an X error that a busy server reports for a window going away is no id.
        const QStringList lines =
            QString::fromLatin1(
                run({QStringLiteral("xdotool"), QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--name"), QStringLiteral("^pavexa$")}))
                .split(u'\n', Qt::SkipEmptyParts)
                .filter(QRegularExpression(QStringLiteral("^\\d+$")));
        return lines.isEmpty() ? QString() : lines.last().trimmed();
    }

    QSize windowSize() {
        const QString shell =
            QString::fromLatin1(run({QStringLiteral("xdotool"), QStringLiteral("getwindowgeometry"),
                                     QStringLiteral("--shell"), window_}));
        const auto value = [&](const QString& name) {
            return QRegularExpression(name + QStringLiteral("=(\\d+)")).match(shell).captured(1).toInt();
        };
        return {value(QStringLiteral("WIDTH")), value(QStringLiteral("HEIGHT"))};
    }

    QByteArray property(const char* name) {
        return run({QStringLiteral("xprop"), QStringLiteral("-id"), window_, QString::fromLatin1(name)});
    }

    // Clicks the title bar's button `fromRight` places from the right (0 is close), at the middle
    // of its 46 × 32 face in the 64 px title bar.
    void clickTitleButton(int fromRight) {
        const int margin = windowSize().width() < 1150 ? 14 : 24;
        const int x = windowSize().width() - margin - 46 * fromRight - 23;
        run({QStringLiteral("xdotool"), QStringLiteral("mousemove"), QStringLiteral("--window"), window_,
             QString::number(x), QStringLiteral("32"), QStringLiteral("click"), QStringLiteral("1")});
    }

    QTemporaryDir home_;
    QString display_;
    QProcessEnvironment environment_;
    QProcess server_, windowManager_, program_;
    QString window_;
};

// The window manager draws no frame of its own around ours, so there is one title bar.
TEST_F(Desktop, OneTitleBar) {
    // The window manager sets the extents once it has framed the window, which may take a moment
    // on a busy machine; a frame of its own would never give zeros.
    EXPECT_TRUE(waitFor([&] { return property("_NET_FRAME_EXTENTS").contains("= 0, 0, 0, 0"); }, 10000))
        << property("_NET_FRAME_EXTENTS").data();
}

// Maximise fills the screen and restores; minimise hides the window; the close button closes the
// program (nothing unsaved, so without a question) with exit code 0.
TEST_F(Desktop, TitleButtons) {
    const QSize normal = windowSize();
    clickTitleButton(1);
    EXPECT_TRUE(waitFor([&] { return windowSize() == QSize(kScreenW, kScreenH); }, 10000)) << "not maximised";
    clickTitleButton(1);
    EXPECT_TRUE(waitFor([&] { return windowSize() == normal; }, 10000)) << "not restored";

    clickTitleButton(2);
    EXPECT_TRUE(waitFor([&] { return property("_NET_WM_STATE").contains("_NET_WM_STATE_HIDDEN"); }, 10000))
        << "not minimised";
    run({QStringLiteral("xdotool"), QStringLiteral("windowactivate"), QStringLiteral("--sync"), window_});
    ASSERT_TRUE(waitFor([&] { return !property("_NET_WM_STATE").contains("_NET_WM_STATE_HIDDEN"); }, 10000));
    QThread::msleep(500);

    clickTitleButton(0);
    ASSERT_TRUE(program_.waitForFinished(15000)) << "the close button left the window open";
    EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program_.exitCode(), 0);
}

// Without the system frame the window still resizes by its edges: a drag of the bottom-right
// corner grows it by the distance dragged.
TEST_F(Desktop, ResizeByCorner) {
    const QSize before = windowSize();
    const auto xdotool = [&](const QStringList& words) {
        run(QStringList{QStringLiteral("xdotool")} + words);
    };
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window_,
             QString::number(before.width() - 2), QString::number(before.height() - 2)});
    QThread::msleep(200);
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    QThread::msleep(200);
    for (int step = 1; step <= 10; ++step) {
        xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("10"),
                 QStringLiteral("8")});
        QThread::msleep(50);
    }
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    const QSize grown(before.width() + 100, before.height() + 80);
    EXPECT_TRUE(waitFor(
        [&] {
            return (windowSize() - grown).width() * (windowSize() - grown).width() +
                       (windowSize() - grown).height() * (windowSize() - grown).height() <=
                   8;
        },
        10000))
        << windowSize().width() << "x" << windowSize().height();
}

}  // namespace
}  // namespace pavexa
