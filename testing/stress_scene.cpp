/*
 * Builds a heavy, repeatable scene for benchmarks, with nothing random and no picture loaded from
 * disk. Two generated pictures go into the caller's resource table under fixed ids, and the scene
 * refers to them by those ids, so it must be drawn with that same table. Shapes cycle by five and
 * contents by four, so a shape that comes round again carries another content.
 */
#include "testing/stress_scene.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace pavexa::bench {

namespace {

// Each id is both the key in the table and the id the scene refers to.
constexpr int kBackgroundId = 1;
constexpr int kPictureId = 2;

// A picture with detail everywhere, so that sampling and PNG writing do real work.
QImage detailedPicture(int width, int height, QColor from, QColor to) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 120; ++i) {
        // Multiplying by a prime and taking the remainder scatters the spots the same way on every
        // run: i = 1 gives 919 and 729, so x is 0.919 of the width and y 0.729 of the height.
        const double x = (i * 7919 % 1000) / 1000.0 * width;
        const double y = (i * 104729 % 1000) / 1000.0 * height;
        // Radii run from 20 to 140 pixels at width 1920 and grow with the width, so 4000 pixels
        // give about 42 to 292.
        const double r = (20 + i % 9 * 15) * width / 1920.0;
        QRadialGradient spot(x, y, r);
        spot.setColorAt(0, QColor::fromHsv(i * 37 % 360, 200, 255, 200));
        spot.setColorAt(1, QColor(0, 0, 0, 0));
        painter.setBrush(spot);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(x, y), r, r);
    }
    return image;
}

MediaResource picture(int id, const QString& name, QImage image) {
    MediaResource resource;
    resource.id = id;
    resource.name = name;
    resource.kind = ContentKind::Image;
    resource.path = QStringLiteral("/bench/") + name;
    resource.image = std::move(image);
    return resource;
}

}  // namespace

Scene stressScene(ResourceTable& resources) {
    resources.insert(kBackgroundId,
                     picture(kBackgroundId, QStringLiteral("site.png"),
                             detailedPicture(4000, 3000, QColor(90, 110, 130), QColor(30, 40, 30))));
    resources.insert(kPictureId,
                     picture(kPictureId, QStringLiteral("content.png"),
                             detailedPicture(1920, 1080, QColor(250, 120, 40), QColor(20, 60, 200))));
    Scene scene;
    scene.backgroundId = kBackgroundId;
    scene.backgroundFit = ContentFit::Cover;
    scene.backgroundZoom = 1.2;
    scene.backgroundBrightness = 0.9;
    // Leaves just the eight screens made below, whatever a new Scene starts with.
    scene.screens.clear();
    const ScreenShape shapes[] = {ScreenShape::Curve, ScreenShape::Fold, ScreenShape::Cylinder,
                                  ScreenShape::Free, ScreenShape::Plane};
    for (int n = 1; n <= 8; ++n) {
        ScreenConfig screen = ScreenConfig::create(n);
        const int i = n - 1;
        // Screens 1 to 5 take each shape once; 6 to 8 are curve, fold and cylinder again.
        screen.shape = shapes[i % 5];
        if (screen.shape == ScreenShape::Free)
            screen.corners = {QPointF(0.05, -0.05), QPointF(-0.05, 0.05), QPointF(0.05, 0.05),
                              QPointF(-0.05, -0.05)};
        if (i % 5 == 4) screen.rotation = 15;
        screen.cols = 8;
        screen.rows = 4;
        // With offsets set, drawsThroughPerspective is false for all eight screens, so the
        // reference renderer never takes its single projective draw here.
        screen.gridOffsets.insert(GridNode{3, 1}, QPointF(0.02, -0.03));
        screen.gridOffsets.insert(GridNode{5, 2}, QPointF(-0.02, 0.03));
        // Curve gets the picture on screen 1 and scrolling text on screen 6; fold gets text on 2
        // and bars on 7.
        switch (i % 4) {
            case 0:
                screen.content = ContentKind::Image;
                screen.mediaId = kPictureId;
                break;
            case 1:
                screen.content = ContentKind::Text;
                screen.text = QStringLiteral("欢迎光临 LED 显示屏\n第二行滚动文字");
                screen.scroll = TextScroll::Forward;
                break;
            case 2:
                screen.content = ContentKind::Bars;
                break;
            default:
                screen.content = ContentKind::Text;
                // The text itself stays as ScreenConfig::create left it.
                screen.followShape = false;
                break;
        }
        screen.shadow = true;
        screen.border = 12;
        screen.brightness = i % 2 == 0 ? 1.3 : 0.8;
        screen.showDimensions = true;
        scene.screens << screen;
    }
    for (int k = 0; k < 4; ++k) {
        SceneAnnotation annotation;
        annotation.start = QPointF(100 + 400 * k, 60 + 20 * k);
        annotation.end = QPointF(380 + 400 * k, 60 + 20 * k);
        annotation.text = QStringLiteral("%1 mm").arg(1000 * (k + 1));
        annotation.color = colorFromHex(QStringLiteral("#ff5f5f"));
        annotation.size = 24;
        scene.annotations << annotation;
    }
    return scene;
}

}  // namespace pavexa::bench
