#include <gtest/gtest.h>

#include <QProcess>
#include <QTimer>
#include <QWidget>

#include "host/host_window.h"

namespace pavexa {
namespace {

// The window opens with its title and geometry, and closing it exits with 0.
TEST(Host, OpensAndCloses) {
    QString title;
    QRect geometry;
    int argc = 1;
    char name[] = "pavexa";
    char* argv[] = {name, nullptr};
    const int code = host::runWindowed(argc, argv, [&](QWidget& window) {
        title = window.windowTitle();
        geometry = window.geometry();
        window.close();
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(title, QStringLiteral("pavexa"));
    EXPECT_EQ(geometry.size(), QSize(1280, 720));
}

// The help runs headless and succeeds.
TEST(Host, HeadlessHelp) {
    QProcess program;
    program.start(QStringLiteral(PAVEXA_BINARY_DIR "/host/pavexa"), {"--help"});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(program.readAllStandardOutput().contains("usage: pavexa"));
}

}  // namespace
}  // namespace pavexa
