#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QSize>

#include "app/drawing/model/model.h"

namespace pavexa {

// What the pixel map is called in its proposed file name (exportBaseName).
inline const QString kPixelMapLabel = QStringLiteral("像素图");

// The longest side a pixel map may have.
inline constexpr int kPixelMapMaxSide = 16384;

// The screen's resolution, one pixel per LED: modules across and down times a module's pixels.
QSize pixelMapSize(const DrawModel& model);

// The picture for the content makers, at exactly the screen's resolution: every module a cell in
// alternating tones with a 1-pixel border and its "C3-R5" label where it fits, the receiving
// cards' blocks outlined, a centre cross, the diagonals and a circle touching the shorter side.
// Throws Failure when a side is longer than kPixelMapMaxSide, naming the resolution, when the
// cards cannot be planned, or when the memory cannot be had.
QImage renderPixelMap(const DrawModel& model);

// The pixel map as PNG bytes through the fast PNG writer, made on a worker thread; the result
// throws Failure as renderPixelMap does.
QFuture<QByteArray> pixelMapPng(const DrawModel& model);

}  // namespace pavexa
