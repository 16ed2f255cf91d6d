#pragma once

#include <QSize>
#include <QString>

#include <chrono>
#include <optional>

namespace pavexa {

// The pixel size of an exported picture or video: the canvas scaled so its longer side is
// `longSide` (0 keeps the canvas size), each side rounded (halves away from zero) and then
// made even by rounding down. A side may come out below 2; the callers decide what that means.
QSize scaledExportSize(double canvasW, double canvasH, int longSide);

// The size of an exported PNG: as above, with sides below 2 raised to 2.
QSize pngExportSize(double canvasW, double canvasH, int longSide);

// Why a video of this size and format ("mp4" or "webm") cannot be made: "导出尺寸无效。" for a
// side below 2, the MP4 macroblock limit message for an H.264 picture too large for the
// encoder's level; nothing when it can.
std::optional<QString> videoSizeProblem(QSize size, const QString& format);

// The base file name offered when saving an export, e.g.
// "LED效果-1920x1080-2025-03-04T05-06-07-089Z": the canvas size truncated to whole numbers and the
// time in UTC with milliseconds, and microseconds only when they are not zero.
QString exportName(double canvasW, double canvasH,
                   std::chrono::system_clock::time_point when = std::chrono::system_clock::now());

}  // namespace pavexa
