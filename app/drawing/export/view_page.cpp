/*
 * Prepares one view and paints it into a rectangle of a page. drawnView turns a refused view into
 * a result without a document, and drawViewPage branches on that: it paints the document, upright
 * or turned as turnsView decides, or prints a notice with the reason. The painter's state is saved
 * and restored around the document, so the caller's clip and transform survive.
 */
#include "app/drawing/export/view_page.h"

#include <algorithm>

#include "app/core/failure.h"
#include "app/drawing/export/pdf_doc_painter.h"
#include "app/drawing/export/title_block.h"
#include "app/drawing/model/form.h"

namespace pavexa {

namespace {

constexpr double kNoticeSizePt = 16;
constexpr double kReasonSizePt = 11;
constexpr double kReasonMinSizePt = 7;
// Turning a page costs the reader a turn of the head; it is worth it only for a clearly larger view.
constexpr double kTurnGain = 1.2;

double fitScale(double width, double height, const QSizeF& room) {
    return std::min(room.width() / width, room.height() / height);
}

}  // namespace

DrawnView drawnView(const DrawModel& model, ViewId id) {
    try {
        return {renderView(model, id), {}};
    } catch (const Failure& failure) {
        // Only a Failure becomes a reason; another kind of exception passes on to the caller.
        return {std::nullopt, failure.message()};
    }
}

// Empty sizes are turned down before fitScale divides by them. A 400 × 200 view in a 200 × 300 box
// fits at 0.5 upright and at 0.75 turned; 0.75 exceeds 1.2 × 0.5 = 0.6, so it is turned.
bool turnsView(const QSizeF& size, const QRectF& box, ViewTurn turn) {
    if (turn != ViewTurn::turnToFill || size.width() <= 0 || size.height() <= 0) return false;
    return fitScale(size.height(), size.width(), box.size()) >
           kTurnGain * fitScale(size.width(), size.height(), box.size());
}

void drawViewPage(QPainter& painter, PageTextWriter& text, const DrawnView& view, const QRectF& box,
                  const QString& fontFamily, double minTextPt, ViewTurn turn) {
    if (view.doc) {
        painter.save();
        painter.setClipRect(box);  // a document's stray operation must not reach the frame
        if (turnsView(QSizeF(view.doc->width(), view.doc->height()), box, turn)) {
            // With the origin at the box's centre and the x axis pointing up the page, the target
            // rectangle takes the box's height as its width and lies around the origin; it then
            // covers the box exactly.
            painter.translate(box.center());
            painter.rotate(-90);
            const QRectF turned(-box.height() / 2, -box.width() / 2, box.height(), box.width());
            paintDocInto(painter, *view.doc, turned, fontFamily, minTextPt);
        } else {
            paintDocInto(painter, *view.doc, box, fontFamily, minTextPt);
        }
        painter.restore();
        return;
    }
    const QPointF centre = box.center();
    text.draw(QStringLiteral("此图无法生成"), centre - QPointF(0, sheet::mm(4)), kNoticeSizePt,
              Qt::AlignHCenter);
    const FittedText reason = text.fit(view.reason, box.width(), kReasonSizePt, kReasonMinSizePt);
    text.draw(reason.text, centre + QPointF(0, sheet::mm(6)), reason.sizePt, Qt::AlignHCenter,
              sheet::kMutedInk);
}

}  // namespace pavexa
