#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>

#include "app/effect/scene/model.h"
#include "app/effect/scene/resources.h"

namespace pavexa {

// The editor's table of loaded media by id; scenes and screens refer to media only by id.
using ResourceTable = QHash<int, MediaResource>;

// Size of a screen's content picture: `sw` and `sh` rounded (halves away from zero) and clamped
// to 64..1920 × 32..1080, whatever the screen's size on the canvas. A size that is not a number
// counts as the smallest.
QSize pictureSize(const ScreenConfig& screen);

// Whether the screen shows a picture or a video.
bool showsMedia(const ScreenConfig& screen);

// The screen's media resource, or null when it has none or the id is not in the table.
const MediaResource* screenResource(const ScreenConfig& screen, const ResourceTable& resources);

// What a screen without its media says: "正在读取素材 37%" while media for it load (see
// MediaResource::loading), else "请上传屏内素材".
QString placeholderText(const ScreenConfig& screen, const ResourceTable& resources);

// The screen's content at time t recorded as a pictureSize(screen) picture: background colour,
// then the media fitted into it, the text following the surface, the colour bars, or the
// placeholder text for media that is missing. RGB32 when the background colour is opaque,
// premultiplied ARGB otherwise.
QImage contentPicture(const ScreenConfig& screen, const ResourceTable& resources, double t);

// The same into `picture`, reusing its pixels when it already has the right size and format
// (a renderer that makes a picture every frame then allocates nothing).
void recordContentPicture(QImage& picture, const ScreenConfig& screen, const ResourceTable& resources,
                          double t);

// Draws the whole image into a w × h box: Stretch fills the box scaled by zoom about its
// centre; Cover fills it and Contain (any other value) fits inside it, keeping the aspect
// ratio and scaled by zoom about the centre. Does not clip. Draws nothing for an empty image or
// box and for sizes or a zoom that are not positive finite numbers.
void fitMedia(QPainter& canvas, const QImage& image, ContentFit fit, double w, double h, double zoom);
// Where fitMedia draws an image of that size; a null rectangle where it draws nothing.
QRectF fittedRect(QSizeF image, ContentFit fit, double w, double h, double zoom);

// The veil `brightness` lays: white at opacity clamp((value − 1)·0.55, 0, 0.75) from 1 up, black at
// clamp((1 − value)·0.85, 0, 0.95) below 1. Transparent at 1 and for a value that is not a number.
QColor brightnessVeil(double value);

// Fills rect with the brightness veil of value; value 1 changes nothing.
void brightness(QPainter& canvas, const QRectF& rect, double value);

// One line of text in "Microsoft YaHei" at font size `size` px in `colour`, centred on x, its
// top at y − size.
void label(QPainter& canvas, const QString& text, const QColor& colour, double x, double y, double size);

}  // namespace pavexa
