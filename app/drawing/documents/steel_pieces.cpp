#include "app/drawing/documents/steel_pieces.h"

namespace pavexa {

QString TubeSection::text() const {
    return fmt(width) + u'×' + fmt(height) + u'×' + fmt(wall);
}

QList<TubePiece> tubePieces(const DrawModel& m) {
    const DrawParams& p = m.params;
    const TubeSection inner{p.tubeW, p.tubeH, p.wt};
    QList<TubePiece> pieces = {
        {QStringLiteral("竖管"), false, inner, m.height, m.vtubes},
        {QStringLiteral("横管"), false, inner, m.width, p.htubes},
    };
    if (!m.embedded) {
        const TubeSection frame{p.frameW, p.frameH, p.wtFrame};
        pieces.append({QStringLiteral("外框上下边"), true, frame, m.outerW, 2});
        pieces.append({QStringLiteral("外框左右边"), true, frame, m.outerH, 2});
    }
    return pieces;
}

}  // namespace pavexa
