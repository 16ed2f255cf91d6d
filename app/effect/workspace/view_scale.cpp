#include "app/effect/workspace/view_scale.h"

#include <algorithm>
#include <cmath>

#include "app/widgets/zoom_steps.h"

namespace pavexa {

namespace {

// Room the frame and the workspace take around the scene box in "fit": the two side columns
// and a margin across, the title, header and footer bars and a margin down.
constexpr double kFitSpareWidth = kLeftColumnWidth + kRightColumnWidth + 48;
constexpr double kFitSpareHeight = 100 + 54 + 38 + 48;

QStringList zoomChoices() {
    QStringList choices{QStringLiteral("fit")};
    for (const int percent : kZoomPercents)
        choices << QString::number(percent);
    return choices;
}

}  // namespace

const QStringList kZoomChoices = zoomChoices();

double viewScale(const QString& zoom, const QSizeF& windowSize, double canvasW, double canvasH) {
    double scale = 0;
    if (zoom.isEmpty() || zoom == QLatin1String("fit")) {
        scale = std::min((windowSize.width() - kFitSpareWidth) / canvasW,
                         (windowSize.height() - kFitSpareHeight) / canvasH);
    } else {
        scale = zoom.toDouble() / 100;
    }
    if (!std::isfinite(scale) || scale <= 0) return 0.5;
    return scale;
}

QString zoomStep(const QString& zoom, int direction, const QSizeF& windowSize, double canvasW,
                 double canvasH) {
    const double current = viewScale(zoom, windowSize, canvasW, canvasH);
    QString next = zoom;
    double nextScale = current;
    for (const QString& choice : kZoomChoices) {
        const double scale = viewScale(choice, windowSize, canvasW, canvasH);
        const bool further = direction > 0 ? scale > current : scale < current;
        const bool closer = next == zoom || (direction > 0 ? scale < nextScale : scale > nextScale);
        if (further && closer) {
            next = choice;
            nextScale = scale;
        }
    }
    return next;
}

}  // namespace pavexa
