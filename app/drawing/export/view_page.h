#pragma once

#include <QPainter>
#include <QRectF>
#include <QString>

#include <optional>

#include "app/drawing/export/page_text.h"
#include "app/drawing/model/draw_view.h"
#include "app/drawing/model/drawing_doc.h"
#include "app/drawing/model/model.h"

namespace pavexa {

// A view's document, or the reason it cannot be drawn for the model's inputs.
struct DrawnView {
    std::optional<DrawDoc> doc;
    QString reason;
};

// The view `id` of the model; a view that cannot be drawn (invalid power inputs, a data plan that
// cannot be made) comes back with the reason instead, so its page can say why.
DrawnView drawnView(const DrawModel& model, ViewId id);

// Whether a page may turn a view a quarter to fill it: a wide view on a tall page.
enum class ViewTurn { keepUpright, turnToFill };

// Draws the view as large as fits `box`, clipped to it, its labels no smaller than `minTextPt`; or
// "此图无法生成" with the reason centred in the box. With turnToFill a view that fills much more of
// the box turned counter-clockwise is drawn so, as a wide drawing is bound into a portrait book.
void drawViewPage(QPainter& painter, PageTextWriter& text, const DrawnView& view, const QRectF& box,
                  const QString& fontFamily, double minTextPt, ViewTurn turn = ViewTurn::keepUpright);

// Whether `turn` turns a document of `size` in `box`: only when that makes it at least a fifth larger.
bool turnsView(const QSizeF& size, const QRectF& box, ViewTurn turn);

}  // namespace pavexa
