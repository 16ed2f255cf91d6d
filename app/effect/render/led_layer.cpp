#include "app/effect/render/led_layer.h"

#include "app/effect/render/area_resample.h"

namespace pavexa {

const LedEntry& ledLookOf(LedEntry& entry, const ScreenConfig& screen, const QImage& picture,
                          quint64 pictureGeneration, quint64 surfaceGeneration, const QTransform& toOutput,
                          quint64& nextGeneration) {
    const LedGridKey gridKey{pictureGeneration, QSize(screen.ledW, screen.ledH)};
    if (entry.gridKey != gridKey) {
        entry.gridKey = gridKey;
        entry.gridGeneration = nextGeneration++;
        entry.grid = resampleByArea(picture, gridKey.leds);
    }
    const LedTextureKey textureKey{entry.gridGeneration, surfaceGeneration, distanceStrength(screen)};
    if (entry.textureKey == textureKey) return entry;
    entry.textureKey = textureKey;
    entry.generation = nextGeneration++;
    const LedStrength strength = ledStrength(screen, toOutput);
    const QSize texels = texelsPerLed(entry.grid.size(), strength.largest);
    if (entry.tile.size != texels) entry.tile = dotTile(texels);
    paintLedTexture(entry.texture, entry.grid, entry.tile, strength);
    return entry;
}

}  // namespace pavexa
