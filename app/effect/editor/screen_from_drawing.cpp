#include "app/effect/editor/screen_from_drawing.h"

#include <QPointF>
#include <QSizeF>

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/core/failure.h"
#include "app/effect/scene/bounds.h"

namespace pavexa {

namespace {

// A physical size any box can take the shape of: a missing side counts as square.
QSizeF physicalShape(const SentScreen& sent) {
    const bool usable = sent.physicalW > 0 && sent.physicalH > 0 && std::isfinite(sent.physicalW) &&
                        std::isfinite(sent.physicalH);
    return usable ? QSizeF(sent.physicalW, sent.physicalH) : QSizeF(1, 1);
}

QSizeF fittedBox(const Scene& scene, QSizeF shape) {
    const double scale =
        kSentScreenCanvasShare * std::min(scene.canvasW / shape.width(), scene.canvasH / shape.height());
    return shape * scale;
}

// Canvas pixels per millimetre of a screen, over both sides; none when its box or its physical
// size does not say.
std::optional<double> pixelsPerMillimetre(const ScreenConfig& screen) {
    if (!(screen.sw > 0 && screen.sh > 0 && screen.physicalW > 0 && screen.physicalH > 0))
        return std::nullopt;
    const double scale = std::sqrt(screen.sw / screen.physicalW * (screen.sh / screen.physicalH));
    if (!std::isfinite(scale) || scale <= 0) return std::nullopt;
    return scale;
}

void placeBox(ScreenConfig& screen, QPointF centre, QSizeF size) {
    screen.sw = bounded(&ScreenConfig::sw, size.width());
    screen.sh = bounded(&ScreenConfig::sh, size.height());
    screen.x = bounded(&ScreenConfig::x, centre.x() - screen.sw / 2);
    screen.y = bounded(&ScreenConfig::y, centre.y() - screen.sh / 2);
}

void takeSentFields(ScreenConfig& screen, const SentScreen& sent) {
    screen.name = sent.name;
    screen.linkId = sent.linkId;
    screen.physicalW = bounded(&ScreenConfig::physicalW, sent.physicalW);
    screen.physicalH = bounded(&ScreenConfig::physicalH, sent.physicalH);
    screen.ledW = bounded(&ScreenConfig::ledW, double(sent.ledW));
    screen.ledH = bounded(&ScreenConfig::ledH, double(sent.ledH));
    screen.pitchMm = bounded(&ScreenConfig::pitchMm, sent.pitchMm);
}

// A curved design reads as curved: bending inward (内弧) it takes the 弧形 shape, outward (外弧)
// the 圆柱 one, and its bend is the share of a half circle it turns through: a screen turning
// 60 degrees bends by 1/3, one turning a half circle or more fully. A flat design leaves the
// shape as it is. The user refines it on the photo.
void takeSentCurve(ScreenConfig& screen, const SentScreen& sent) {
    if (!(sent.arcDegrees > 0 && std::isfinite(sent.arcDegrees))) return;
    screen.shape = sent.convex ? ScreenShape::Cylinder : ScreenShape::Curve;
    screen.bend = std::min(sent.arcDegrees / 180, 1.0);
}

void updateLinked(ScreenConfig& screen, const Scene& scene, const SentScreen& sent) {
    const QSizeF shape = physicalShape(sent);
    const std::optional<double> scale = pixelsPerMillimetre(screen);
    const QPointF centre(screen.x + screen.sw / 2, screen.y + screen.sh / 2);
    placeBox(screen, centre, scale ? shape * *scale : fittedBox(scene, shape));
    takeSentFields(screen, sent);
    // A shape the user chose stays; a screen still flat takes the curve its design gained.
    if (screen.shape == ScreenShape::Plane) takeSentCurve(screen, sent);
}

ScreenConfig newScreen(int id, const Scene& scene, const SentScreen& sent) {
    ScreenConfig screen = ScreenConfig::create(id);
    screen.content = ContentKind::Bars;
    screen.showDimensions = true;
    placeBox(screen, QPointF(scene.canvasW / 2, scene.canvasH / 2), fittedBox(scene, physicalShape(sent)));
    takeSentFields(screen, sent);
    takeSentCurve(screen, sent);
    return screen;
}

// The screen a scene starts with, never changed since: a sent design takes its place instead of
// hiding it underneath.
bool untouchedDefault(const ScreenConfig& screen) {
    return screen == ScreenConfig::create(screen.id);
}

}  // namespace

int sendScreen(EditorState& state, const SentScreen& sent) {
    if (state.exportRunning()) throw Failure::badInput(QStringLiteral("视频导出进行中"));
    const QList<ScreenConfig>& screens = state.scene().screens;
    const auto linked = std::find_if(screens.cbegin(), screens.cend(), [&sent](const ScreenConfig& screen) {
        return !sent.linkId.isEmpty() && screen.linkId == sent.linkId;
    });
    const bool update = linked != screens.cend();
    const auto spare =
        update ? screens.cend() : std::find_if(screens.cbegin(), screens.cend(), untouchedDefault);
    const bool replace = spare != screens.cend();
    if (!update && !replace && screens.size() >= kMaxScreens) throw Failure::badInput(tooManyScreensText());
    const qsizetype index = (update ? linked : spare) - screens.cbegin();

    // A run of typing in the panels ends here, so its field shows the sent screen.
    state.endEdit();
    const int newId = update ? 0 : state.nextScreenId++;
    state.document().edit(QStringLiteral("send screen"), [&](Scene& scene) {
        if (update)
            updateLinked(scene.screens[index], scene, sent);
        else if (replace)
            scene.screens[index] = newScreen(newId, scene, sent);
        else
            scene.screens.append(newScreen(newId, scene, sent));
    });
    const ScreenConfig& placed = update || replace ? screens[index] : screens.last();
    state.selectedId = placed.id;
    state.syncControls();
    state.repaint();
    const QString told =
        update ? QStringLiteral("已按绘图工具更新屏体：") : QStringLiteral("已从绘图工具添加屏体：");
    state.notifier().notify(told + placed.name);
    return placed.id;
}

}  // namespace pavexa
