#pragma once

// The LED look of a screen in the fast path, kept between frames. Internal to the renderer.

#include <QImage>
#include <QSize>
#include <QTransform>

#include <optional>
#include <vector>

#include "app/effect/render/led_look.h"
#include "app/effect/scene/model.h"

namespace pavexa {

// What the resampled grid depends on.
struct LedGridKey {
    quint64 picture = 0;  // generation of the content picture
    QSize leds;

    bool operator==(const LedGridKey&) const = default;
};

// What the dot texture depends on besides the grid: how strongly each part of the screen shows
// its LEDs at the output's scale, wherever the output's view of it begins.
struct LedTextureKey {
    quint64 grid = 0;
    QSize lattice;
    std::vector<float> strength;
    QSizeF largest;
    double distance = 0;  // distanceStrength

    bool operator==(const LedTextureKey&) const = default;
};

// One screen's grid, dot tile and texture. A static picture is resampled once; its texture is
// redrawn only when the screen changes its shape, the view zooms or the viewing distance
// changes, not when the view scrolls.
struct LedEntry {
    std::optional<LedGridKey> gridKey;
    quint64 gridGeneration = 0;
    QImage grid;
    DotTile tile;
    std::optional<LedTextureKey> textureKey;
    quint64 generation = 0;  // changes whenever the texture is redrawn
    QImage texture;
};

// The entry brought up to date for the screen's content picture (made as `pictureGeneration`)
// placed by `toOutput`. New generations are taken from `nextGeneration`.
const LedEntry& ledLookOf(LedEntry& entry, const ScreenConfig& screen, const QImage& picture,
                          quint64 pictureGeneration, const QTransform& toOutput, quint64& nextGeneration);

}  // namespace pavexa
