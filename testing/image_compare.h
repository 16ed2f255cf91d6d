#pragma once

#include <QImage>
#include <QList>
#include <QPainterPath>

#include "app/effect/scene/model.h"

namespace pavexa::test {

// How far two renderings of the same scene are apart.
struct ImageDifference {
    double meanChannel = 0;  // mean absolute difference over every channel of every pixel
    int worstOffEdges = 0;   // largest channel difference outside the edge band
    QPoint worstAt;          // where that is
};

// Pixels within one pixel of a drawable screen's outline or of one of its mesh edges, in output
// pixels of a width × height rendering of the scene: where the renderers' anti-aliased
// coverage legitimately differs.
QImage edgeBand(const Scene& scene, int width, int height);

ImageDifference compareImages(const QImage& a, const QImage& b, const QImage& band);

}  // namespace pavexa::test
