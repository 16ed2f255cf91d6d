#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>

namespace pavexa {

// The widths of the side columns beside the canvas.
inline constexpr double kLeftColumnWidth = 260;
inline constexpr double kRightColumnWidth = 300;

// The scale at which the canvas shows the scene: for "fit" the largest that fits the window's
// free room beside the side columns and below the title, header and footer bars; otherwise the
// percentage in `zoom`. A scale that is not a positive finite number becomes 0.5.
double viewScale(const QString& zoom, const QSizeF& windowSize, double canvasW, double canvasH);

// The zoom choices, in the order the header lists them: "fit", then the percentages of kZoomPercents.
extern const QStringList kZoomChoices;

// The zoom choice whose scale comes next after the scale of `zoom`, towards larger scales for a
// positive `direction` and smaller ones otherwise; "fit" takes its place by its scale for these
// sizes. `zoom` itself when no choice lies further that way.
QString zoomStep(const QString& zoom, int direction, const QSizeF& windowSize, double canvasW,
                 double canvasH);

}  // namespace pavexa
