#include "app/effect/render/led_layer.h"

#include <utility>

#include "app/effect/render/area_resample.h"

namespace pavexa {

const LedEntry& ledLookOf(LedEntry& entry, const ScreenConfig& screen, const QImage& picture,
                          quint64 pictureGeneration, const QTransform& toOutput, quint64& nextGeneration) {
    const LedGridKey gridKey{pictureGeneration, QSize(screen.ledW, screen.ledH)};
    if (entry.gridKey != gridKey) {
        entry.gridKey = gridKey;
        entry.gridGeneration = nextGeneration++;
        entry.grid = resampleByArea(picture, gridKey.leds);
    }
    // Without the shift of a scrolled view the strengths come out the same to the bit wherever it
    // begins, so scrolling keeps the texture.
    const QTransform scaled(toOutput.m11(), toOutput.m12(), toOutput.m21(), toOutput.m22(), 0, 0);
    const LedStrength strength = ledStrength(screen, scaled);
    LedTextureKey textureKey{entry.gridGeneration, strength.lattice, strength.strength, strength.largest,
                             distanceStrength(screen)};
    if (entry.textureKey == textureKey) return entry;
    entry.textureKey = std::move(textureKey);
    entry.generation = nextGeneration++;
    const QSize texels = texelsPerLed(entry.grid.size(), strength.largest);
    if (entry.tile.size != texels) entry.tile = dotTile(texels);
    paintLedTexture(entry.texture, entry.grid, entry.tile, strength);
    return entry;
}

}  // namespace pavexa
