/*
 * Writes document tables as one CSV text: for each table the title, header rows, column headings,
 * body and footer. Only the cell texts are written; the numbers and money flags behind them are
 * not used. Rows are not padded, so records may differ in length.
 */
#include "app/drawing/documents/table_csv.h"

#include <QStringList>

namespace pavexa {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

QString field(const QString& text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    // Inner quotes are doubled before the outer ones are added, so the enclosing pair stays
    // single: a,"b" becomes "a,""b""".
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString record(const QStringList& texts) {
    QStringList fields;
    for (const QString& text : texts)
        fields << field(text);
    return fields.join(u',') + kLineEnd;
}

QStringList cellTexts(const QList<DocCell>& row) {
    QStringList texts;
    for (const DocCell& cell : row)
        texts << cell.text;
    return texts;
}

}  // namespace

QByteArray csvBytes(const QList<DocTable>& tables) {
    QString text;
    for (qsizetype t = 0; t < tables.size(); ++t) {
        const DocTable& table = tables[t];
        // An empty line separates tables, with none before the first.
        if (t > 0) text += kLineEnd;
        text += record({table.title});
        for (const QList<DocCell>& row : table.header)
            text += record(cellTexts(row));
        QStringList headers;
        for (const DocColumn& column : table.columns)
            headers << column.header;
        text += record(headers);
        for (const QList<DocCell>& row : table.rows)
            text += record(cellTexts(row));
        for (const QList<DocCell>& row : table.footer)
            text += record(cellTexts(row));
    }
    // The leading bytes are the UTF-8 byte order mark, by which spreadsheet programs recognise the
    // encoding of the Chinese text.
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

}  // namespace pavexa
