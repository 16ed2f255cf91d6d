/*
 * Lists the steel pieces of a model by kind, with lengths and counts taken from the model. Nothing
 * is merged here: inner and frame pieces of equal section stay separate entries.
 */
#include "app/drawing/documents/steel_pieces.h"

#include "app/core/number_text.h"

namespace pavexa {

QString TubeSection::text() const {
    return fmt(width) + u'×' + fmt(height) + u'×' + fmt(wall);
}

namespace {

// Rolling takes precedence over a mitre, so a rolled piece never mentions its mitre angle. A piece
// with neither gives an empty text.
QString making(const RunPiece& piece) {
    if (piece.rolled)
        return QStringLiteral("需弯弧，半径 ") + fixedDecimals(piece.radius, 1) + QStringLiteral("mm");
    if (piece.mitreDeg > 0) return QStringLiteral("接头斜切 ") + fixedDecimals(piece.mitreDeg, 2) + u'\u00b0';
    return {};
}

// `runs` runs of `pieces` each.
void appendRuns(QList<TubePiece>& to, const QString& name, bool frame, const TubeSection& section,
                const QList<RunPiece>& pieces, qint64 runs) {
    // Counts are per run, so 3 pieces in each of 2 runs make 6.
    for (const RunPiece& piece : pieces)
        to.append({name, frame, section, piece.length, runs * piece.count, making(piece)});
}

}  // namespace

QList<TubePiece> tubePieces(const DrawModel& m) {
    const DrawParams& p = m.params;
    const TubeSection inner{p.tubeW, p.tubeH, p.wt};
    QList<TubePiece> pieces = {{QStringLiteral("竖管"), false, inner, m.height, m.vtubes, {}}};
    appendRuns(pieces, QStringLiteral("横管"), false, inner, m.rowPieces, p.htubes);
    if (!m.embedded) {
        const TubeSection frame{p.frameW, p.frameH, p.wtFrame};
        // The two runs are the top and the bottom rail.
        appendRuns(pieces, QStringLiteral("外框上下边"), true, frame, m.railPieces, 2);
        pieces.append({QStringLiteral("外框左右边"), true, frame, m.outerH, 2, {}});
    }
    return pieces;
}

}  // namespace pavexa
