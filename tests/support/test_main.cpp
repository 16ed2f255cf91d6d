#include <gtest/gtest.h>

#include <QApplication>

#include "app/core/fonts.h"

int main(int argc, char** argv) {
    // Test listing runs without CTest's environment, so pick the headless platform here too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    pavexa::registerBundledFonts();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
