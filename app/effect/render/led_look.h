#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QTransform>

#include <vector>

#include "app/effect/scene/model.h"

namespace pavexa {

// The LED look of a screen: its content resampled to the real screen's LED resolution, each LED
// drawn as a rounded dot on the dark mask, as strongly as the viewer could make the dots out.

// Dot area over cell area of one LED.
inline constexpr double kLedFillFactor = 0.6;
// The largest LED resolution drawn in the LED look, per side and in all: beyond it the content
// picture (at most 1920 × 1080) is drawn as it is, which is what so fine a grid would show.
inline constexpr int kMaxLedGridSide = 8192;
inline constexpr qint64 kMaxLedGridCells = qint64(1) << 23;
// The largest texture of dots made for one screen, per side and in all; closer views magnify it.
inline constexpr int kMaxLedTextureSide = 8192;
inline constexpr qint64 kMaxLedTexels = qint64(1) << 24;
inline constexpr int kMaxTexelsPerLed = 64;

// Whether the screen is drawn in its LED look: switched on, with an LED resolution within the
// limits above.
bool drawsLedLook(const ScreenConfig& screen);

// The screen's LED pitch in mm: `pitchMm` when known, else its physical size over its LED
// resolution (the mean of both directions that give one); 0 when neither is known.
double ledPitch(const ScreenConfig& screen);

// The viewing distance in metres at and beyond which one LED spans less than one arc-minute,
// the finest detail the eye resolves (pitch × 3438); 0 when the pitch is unknown.
double unresolvedDistance(const ScreenConfig& screen);

// How strongly the dots show at the screen's viewing distance, 0 to 1: none at the unresolved
// distance and beyond, all from a third of it (an LED spanning three arc-minutes) and closer,
// smooth between. 1 when the pitch is unknown.
double distanceStrength(const ScreenConfig& screen);

// How strongly the dots show where one LED spans `pixels` output pixels: none up to 1.5, where
// the dots would alias into moire, all from 3, smooth between.
double footprintStrength(double pixels);

// A tile of one LED cell, `size` texels large: each texel's dot coverage, 0 (mask) to 1 (lit),
// of a round dot with a soft rim whose mean over the tile is kLedFillFactor.
struct DotTile {
    QSize size;
    std::vector<float> coverage;  // rows from the top
    double mean = 0;              // the coverage's exact mean over the tile
};
DotTile dotTile(QSize size);

// How strongly the dots show over a screen: a lattice of cells over its content, each with
// distanceStrength × footprintStrength of its LEDs as they land in the output.
struct LedStrength {
    QSize lattice;                // cells across and down
    std::vector<float> strength;  // per cell, rows from the top
    QSizeF largest;               // most output pixels one LED spans across and down anywhere
};
// The strength of the screen's LEDs placed by `toOutput` (scene to output pixels).
LedStrength ledStrength(const ScreenConfig& screen, const QTransform& toOutput);

// Texels per LED of the dot texture for a grid of LEDs: enough for the largest footprint,
// within the texture limits; at least 1 × 1.
QSize texelsPerLed(QSize grid, QSizeF largestFootprint);

// Draws `grid` (one pixel per LED, ARGB32_Premultiplied or RGB32) into `texture` as LEDs, a
// `tile` per LED: each LED's colour c as P + Q·coverage, blended between the plain colour and
// the dot by the lattice's strength at that LED. A lit dot is c / mean, capped at full, and what
// the cap cuts off lights the mask, so every cell keeps the mean of its colour: the LED look is
// as bright as the plain grid. `texture` is reused when it has the right size and format.
void paintLedTexture(QImage& texture, const QImage& grid, const DotTile& tile, const LedStrength& strength);

// The whole LED look of a screen's content picture without any cache: resampled to the LED
// resolution, then drawn as dots for the output that `toOutput` places the screen in. The
// picture itself for a screen that is not drawn in its LED look.
QImage ledLookPicture(const ScreenConfig& screen, const QImage& picture, const QTransform& toOutput);

}  // namespace pavexa
