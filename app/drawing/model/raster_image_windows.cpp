/*
 * Leaves the allocation to QImage, which is null when it fails.
 */
#include "app/drawing/model/raster_image.h"

namespace pavexa {

QImage newRasterImage(QSize pixels) {
    return QImage(pixels, QImage::Format_ARGB32_Premultiplied);
}

}  // namespace pavexa
