#pragma once

#include <QString>

#include <chrono>
#include <functional>

namespace pavexa::test {

// Absolute path of a file in the source tree, e.g. sourcePath("tests/drawing/model/expected/a.svg").
QString sourcePath(const QString& relative);

// Runs the event loop until `done` holds or `timeout` passes; returns whether it held.
bool waitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace pavexa::test
