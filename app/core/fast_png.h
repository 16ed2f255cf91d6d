#pragma once

#include <QByteArray>
#include <QImage>

namespace pavexa {

// Writes an opaque image (Format_RGB32) as an 8-bit RGB PNG built for speed over size: every row
// but the first uses the "up" filter and the data is deflated at the fastest level. Temporary
// video frames are written once and read once, and pixel maps are large and flat, so both want
// them quickly rather than small.
// Returns empty bytes for a null image, a format other than Format_RGB32 or a side longer than
// the million pixels common PNG readers accept.
QByteArray encodeOpaquePngFast(const QImage& image);

}  // namespace pavexa
