#pragma once

#include <QByteArray>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

#include "app/core/fonts.h"

namespace pavexa::fuzz {

// The bytes libFuzzer hands over, as Qt takes them; no copy.
inline QByteArray bytesOf(const uint8_t* data, size_t size) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A headless application with the bundled fonts, for the harnesses that measure text; made once
// and never destroyed: a static one would be torn down at exit after Qt's own thread storage,
// and crash there.
inline void startGuiApplication() {
    static int argc = 1;
    static char name[] = "pavexa-fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(argc, argv);
    registerBundledFonts();
}

}  // namespace pavexa::fuzz
