#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPoint>
#include <QRect>

#include "app/effect/render/reusable_image.h"

namespace pavexa {

// Blur of a screen's shadow, in scene pixels, and how far it is moved down.
inline constexpr double kShadowSigma = 24;
inline constexpr double kShadowDrop = 10;
// Opacity of the shadow's black.
inline constexpr int kShadowAlpha = 160;

// Blurs an Alpha8 image in place with three box blurs in each direction, which approximate a
// Gaussian of the given standard deviations; pixels beyond the image count as transparent.
void blurAlpha(QImage& alpha, double sigmaX, double sigmaY);
// The same with `scratch` (Alpha8, the same size) as working memory; the result is in `alpha`.
void blurAlpha(QImage& alpha, double sigmaX, double sigmaY, QImage& scratch);

// An image and where its top-left pixel goes.
struct PlacedImage {
    QImage image;
    QPoint origin;
};

// The shadow of a filled path given in device pixels: black at kShadowAlpha/255 blurred with the
// given standard deviations, limited to `visible` (the part of the device that is drawn on).
// Null when nothing of it is visible.
PlacedImage shadowImage(const QPainterPath& devicePath, double sigmaX, double sigmaY, const QRect& visible);

// The blurred coverage of that shadow (Alpha8, not yet at kShadowAlpha), drawn in the memory of
// `alphaMemory` with `scratchMemory` for the blur; the image shares that memory, so keep it
// only until either is used again. Null when nothing of it is visible.
PlacedImage shadowCoverage(const QPainterPath& devicePath, double sigmaX, double sigmaY, const QRect& visible,
                           ReusableImage& alphaMemory, ReusableImage& scratchMemory);

// Writes shadow coverage at its place into a premultiplied layer whose origin is `layerOrigin`,
// as black at kShadowAlpha/255. It replaces the pixels, which equals drawing it over a layer
// that is still transparent.
void writeShadow(QImage& layer, QPoint layerOrigin, const PlacedImage& coverage);

// Draws a screen's shadow for `path`, given in the canvas's current coordinates: moved down by
// kShadowDrop and blurred by kShadowSigma, both scaled like the canvas.
void drawShadow(QPainter& canvas, const QPainterPath& path);

}  // namespace pavexa
