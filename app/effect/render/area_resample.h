#pragma once

#include <QImage>
#include <QSize>

namespace pavexa {

// The picture resampled to `size` by area average: each output pixel is the mean of the picture
// over the rectangle it covers, partly covered source pixels counting with the part they cover.
// This holds both ways, so a larger size repeats each source pixel over the area it spans, and
// the mean of the whole picture is kept. Works on every channel of an ARGB32_Premultiplied or
// RGB32 picture (others are converted to premultiplied ARGB first) and keeps its format. A null
// picture or an empty size gives a null image.
//
// Qt's smooth scaling averages areas only when shrinking, interpolates when enlarging, and
// rounds its weights to a few bits; the LED look needs the exact average in both directions.
QImage resampleByArea(const QImage& picture, QSize size);

}  // namespace pavexa
