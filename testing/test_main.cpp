#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QThreadPool>

#include "app/core/fonts.h"
#include "testing/test_exit.h"

// Built twice: with QApplication for the widget tests, with QGuiApplication for everything
// else, so a widget creeping into a layer without widgets fails its test program's link.
#if defined(PAVEXA_TEST_WIDGETS)
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

namespace {

int runTests(int argc, char** argv) {
    // Test listing runs without CTest's environment, so pick the headless platform here too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Per-user data (work kept for recovery) goes to a folder of this run, never the user's own;
    // a test's child process inherits it and shares it with its parent.
    QTemporaryDir dataHome;
    // Temporary files (video frame folders, exports) likewise: a folder a test leaves goes with
    // the run instead of piling up in the machine's own temporary folder.
    QTemporaryDir tempHome;
    if (qEnvironmentVariableIsEmpty("PAVEXA_TEST_DATA_HOME")) {
        qputenv("PAVEXA_TEST_DATA_HOME", dataHome.path().toUtf8());
        qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
        qputenv("TMPDIR", tempHome.path().toUtf8());
    }
    TestApplication app(argc, argv);
    pavexa::registerBundledFonts();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Work a test left running on a worker (a preview, a decode) must end while the application
    // and its font database still exist.
    QThreadPool::globalInstance()->waitForDone();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    pavexa::test::endTestProgram(runTests(argc, argv));
}
