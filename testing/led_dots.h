#pragma once

#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QSize>

namespace pavexa::test {

// How much brighter the centre of an LED is than the top-left corner of its cell, in green
// levels, averaged over the `leds` LEDs of an unrotated screen whose box covers `box` output
// pixels: about 0 for a plain picture of flat colour, large where dots show.
inline double dotContrast(const QImage& image, const QRectF& box, QSize leds) {
    const double across = box.width() / leds.width(), down = box.height() / leds.height();
    double sum = 0;
    for (int j = 0; j < leds.height(); ++j)
        for (int i = 0; i < leds.width(); ++i) {
            const QPoint centre(int(box.x() + (i + 0.5) * across), int(box.y() + (j + 0.5) * down));
            const QPoint corner(int(box.x() + i * across), int(box.y() + j * down));
            sum += qGreen(image.pixel(centre)) - qGreen(image.pixel(corner));
        }
    return sum / (leds.width() * leds.height());
}

}  // namespace pavexa::test
