/*
 * Patches a finished PDF's bytes so that its page boxes hold fractional sizes. The startxref
 * number leads to the cross-reference table; rewriteBoxes swaps the box arrays and records where
 * the file grew, and shifted turns old offsets into new ones from that record. withExactPageBox
 * then corrects the table's rows and the startxref number, which would otherwise point beside
 * their targets.
 */
#include "app/drawing/export/pdf_page_box.h"

#include <QList>

namespace pavexa {

namespace {

struct Edit {
    qsizetype position;  // where the replaced text started in the original file
    qsizetype growth;    // how many bytes longer the file became there
};

// Offset in the rewritten file of a byte at `offset` in the original one.
qsizetype shifted(qsizetype offset, const QList<Edit>& edits) {
    // With one edit at 100 that added 10 bytes, offset 300 becomes 310 while 100 stays.
    // Comparisons use the original offset, not the running result.
    qsizetype result = offset;
    for (const Edit& edit : edits)
        if (edit.position < offset) result += edit.growth;
    return result;
}

// Replaces the array after every "/MediaBox" and "/TrimBox" key; answers the edits made.
QList<Edit> rewriteBoxes(QByteArray& pdf, const QByteArray& box) {
    QList<Edit> edits;
    QByteArray result;
    qsizetype copied = 0;
    while (true) {
        // The nearer of the two keys is taken each round, so edits follow file order and the bytes
        // between them are copied once.
        qsizetype next = -1;
        qsizetype keyLength = 0;
        for (const char* key : {"/MediaBox", "/TrimBox"}) {
            const qsizetype at = pdf.indexOf(key, copied);
            if (at >= 0 && (next < 0 || at < next)) {
                next = at;
                keyLength = qstrlen(key);
            }
        }
        if (next < 0) break;
        const qsizetype open = pdf.indexOf('[', next + keyLength);
        const qsizetype close = pdf.indexOf(']', open);
        // `pdf` is assigned only at the end, so it is still unchanged here; the caller takes the
        // empty list as failure.
        if (open < 0 || close < 0) return {};
        result += pdf.mid(copied, open - copied);
        result += box;
        // "[0 0 596 842]" replaced by "[0 0 595.2756 841.8898]" grows by 10 bytes; a shorter box
        // gives a negative growth.
        edits.append({open, box.size() - (close + 1 - open)});
        copied = close + 1;
    }
    result += pdf.mid(copied);
    pdf = result;
    return edits;
}

}  // namespace

std::optional<QByteArray> withExactPageBox(const QByteArray& pdf, double widthPt, double heightPt) {
    const qsizetype startPosition = pdf.lastIndexOf("startxref");
    if (startPosition < 0) return std::nullopt;
    const qsizetype numberStart = startPosition + qstrlen("startxref");
    const qsizetype numberEnd = pdf.indexOf("%%EOF", numberStart);
    bool ok = false;
    const qsizetype xref = pdf.mid(numberStart, numberEnd - numberStart).trimmed().toLongLong(&ok);
    if (!ok || !pdf.mid(xref).startsWith("xref")) return std::nullopt;

    QByteArray result = pdf;
    const QByteArray box =
        "[0 0 " + QByteArray::number(widthPt, 'f', 4) + ' ' + QByteArray::number(heightPt, 'f', 4) + ']';
    const QList<Edit> edits = rewriteBoxes(result, box);
    if (edits.isEmpty()) return std::nullopt;

    // The table itself moved, but its rows keep their fixed width of 20 bytes: "oooooooooo ggggg n \n".
    qsizetype line = shifted(xref, edits) + qstrlen("xref");
    const auto nextLine = [&] {
        while (line < result.size() && (result[line] == '\n' || result[line] == '\r'))
            ++line;
        const qsizetype end = result.indexOf('\n', line);
        const QByteArray text = result.mid(line, end - line);
        const qsizetype start = line;
        line = end;
        return std::pair{start, text};
    };
    while (true) {
        const auto [headerStart, header] = nextLine();
        const QList<QByteArray> parts = header.simplified().split(' ');
        // A section header such as "0 12" has two parts: the first object's number and the count
        // of rows that follow.
        if (parts.size() != 2) break;  // "trailer": the table ended
        const qsizetype count = parts[1].toLongLong(&ok);
        if (!ok) return std::nullopt;
        for (qsizetype i = 0; i < count; ++i) {
            const auto [rowStart, row] = nextLine();
            if (row.size() < 18) return std::nullopt;
            // Rows marked 'f' are free entries, whose first number is an object number and not an
            // offset, so it must not be shifted.
            if (row[17] != 'n') continue;
            const qsizetype offset = row.left(10).toLongLong(&ok);
            if (!ok) return std::nullopt;
            // Padding to ten digits keeps the row's length, so `line` and the rows after it stay
            // where they are.
            result.replace(rowStart, 10, QByteArray::number(shifted(offset, edits)).rightJustified(10, '0'));
        }
    }
    // Searched again because startPosition refers to the original bytes. This comes after the
    // rows, as the new number may have more digits.
    const qsizetype newStart = result.lastIndexOf("startxref") + qstrlen("startxref");
    const qsizetype newEnd = result.indexOf("%%EOF", newStart);
    result.replace(newStart, newEnd - newStart, '\n' + QByteArray::number(shifted(xref, edits)) + '\n');
    return result;
}

}  // namespace pavexa
