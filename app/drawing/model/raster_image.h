#pragma once

#include <QImage>
#include <QSize>

namespace pavexa {

// A new, uninitialised ARGB32 premultiplied image for rasterising a document; null when the
// memory cannot be had. An 8000-pixel export needs 100 to 200 MB at once, and where the
// system offers it the buffer is placed so that it can be backed by large memory pages:
// touching it then costs a few hundred page faults instead of tens of thousands.
QImage newRasterImage(QSize pixels);

}  // namespace pavexa
