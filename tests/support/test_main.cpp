#include <gtest/gtest.h>

#include <QApplication>
#include <QThreadPool>

#include "app/core/fonts.h"

int main(int argc, char** argv) {
    // Test listing runs without CTest's environment, so pick the headless platform here too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    pavexa::registerBundledFonts();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Work a test left running on a worker (a preview, a decode) must end while the application
    // and its font database still exist.
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
