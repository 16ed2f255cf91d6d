/*
 * Turns a price sheet on disk into rows of text cells. readTableFileRows checks the extension and
 * size, then hands an .xlsx to xlsxRows, which unpacks two members and lets sheetRows resolve the
 * cells against the list from sharedStrings; a .csv goes through csvRows, a one-pass character
 * scanner. Both keep blank rows as empty lists, so a row's place in the result matches its place
 * in the table. Refused content ends in notAWorkbook, which throws and does not return.
 */
#include "app/pricing/table_file_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <map>

#include "app/core/failure.h"
#include "app/core/number_text.h"
#include "app/core/regular_file.h"
#include "app/pricing/zip_members.h"

namespace pavexa {

namespace {

constexpr qint64 kMaxBytes = 10 * 1024 * 1024;  // a price sheet is a few kilobytes

[[noreturn]] void notAWorkbook(const QString& path, const QString& why) {
    throw Failure::badInput(QStringLiteral("无法读取表格“%1”（%2）").arg(QFileInfo(path).fileName(), why),
                            path);
}

// Cells refer to these texts by position, so an <si> without text must still add an entry.
// Formatted text is split over several <t> in one <si>, joined here until </si>.
QStringList sharedStrings(const QByteArray& xml) {
    QStringList strings;
    QXmlStreamReader reader(xml);
    QString current;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"si") current.clear();
        if (reader.isStartElement() && reader.name() == u"t") current += reader.readElementText();
        if (reader.isEndElement() && reader.name() == u"si") strings << current;
    }
    return strings;
}

// "C12" → column 2 (from 0); rows are taken from the order of <row> elements' "r".
int columnOf(QStringView reference) {
    int column = 0;
    for (const QChar c : reference) {
        if (!c.isLetter()) break;
        // Base 26 with digits 1 to 26: "AB" gives 1, then 1 * 26 + 2 = 28, so column 27 from 0. A
        // reference without leading letters ends as -1, which sheetRows refuses.
        column = column * 26 + (c.toUpper().unicode() - u'A' + 1);
    }
    return column - 1;
}

// The text of an inline string, the reader on its <is>.
QString inlineText(QXmlStreamReader& reader) {
    QString text;
    while (reader.readNextStartElement()) {
        if (reader.name() == u"t")
            text += reader.readElementText();
        else
            reader.skipCurrentElement();
    }
    return text;
}

QList<QStringList> sheetRows(const QByteArray& xml, const QStringList& strings, const QString& path) {
    std::map<int, QStringList> rows;
    QXmlStreamReader reader(xml);
    int row = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement()) continue;
        if (reader.name() == u"row") {
            // A missing or unreadable "r" converts to 0 and becomes -1, refused at the row's first
            // cell.
            row = reader.attributes().value(QLatin1StringView("r")).toInt() - 1;
        } else if (reader.name() == u"c") {
            const int column = columnOf(reader.attributes().value(QLatin1StringView("r")));
            const QString type = reader.attributes().value(QLatin1StringView("t")).toString();
            QString text;
            while (reader.readNextStartElement()) {
                if (reader.name() == u"v" || reader.name() == u"is") {
                    const QString value =
                        reader.name() == u"is" ? inlineText(reader) : reader.readElementText();
                    // Type "s" holds an index into strings. One past the list is refused, as
                    // happens when the workbook has no shared strings member.
                    if (type == u"s") {
                        const int index = value.toInt();
                        if (index < 0 || index >= strings.size())
                            notAWorkbook(path, QStringLiteral("共享文本缺失"));
                        text = strings[index];
                    } else if (type.isEmpty() || type == u"n") {
                        text = plainNumber(value.toDouble());
                        if (text.endsWith(QStringLiteral(".0"))) text.chop(2);
                    } else {
                        text = value;
                    }
                } else {
                    reader.skipCurrentElement();
                }
            }
            // Must precede the padding below, which a far-off position would otherwise make huge.
            if (row < 0 || column < 0 || row > 100000 || column > 1000)
                notAWorkbook(path, QStringLiteral("单元格位置无效"));
            QStringList& cells = rows[row];
            // Cells left out of the XML become empty texts: with only A and D present, D adds B
            // and C. A repeated reference overwrites the earlier text.
            while (cells.size() <= column)
                cells << QString();
            cells[column] = text;
        }
    }
    // atEnd() is also true after a parse error, so a cut-off sheet leaves the loop normally and is
    // caught here.
    if (reader.hasError()) notAWorkbook(path, reader.errorString());
    QList<QStringList> list;
    for (const auto& [index, cells] : rows) {
        // Rows without cells are not in the map: rows 1 and 4 have indexes 0 and 3, so two empty
        // lists go between them.
        while (list.size() < index)
            list << QStringList();
        list << cells;
    }
    return list;
}

QList<QStringList> xlsxRows(const QString& path) {
    // The order of the names fixes members[0] and members[1] below. The cap applies to the
    // unpacked size of each member.
    const ZipMembers zip =
        readZipMembers(path, {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml"}, kMaxBytes * 10);
    switch (zip.outcome) {
        case ZipOutcome::Read:
            break;
        case ZipOutcome::NotAZip:
            notAWorkbook(path, QStringLiteral("不是 XLSX 工作簿"));
        case ZipOutcome::TooLarge:
            notAWorkbook(path, QStringLiteral("内容过大或已损坏"));
        case ZipOutcome::Damaged:
            notAWorkbook(path, QStringLiteral("无法解压"));
    }
    const QByteArray& sheet = zip.members[0];
    if (sheet.isEmpty()) notAWorkbook(path, QStringLiteral("没有工作表"));
    return sheetRows(sheet, sharedStrings(zip.members[1]), path);
}

QList<QStringList> csvRows(const QByteArray& bytes) {
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote is one literal quote, so it must be tested before the
            // closing one: "b ""c"", d" yields the single field b "c", d.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
            any = true;
        } else if (c == u',') {
            row << field;
            field.clear();
            any = true;
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            // any tells a blank line from a line of empty fields: "a," gives two fields, the
            // second empty, while a blank line gives an empty list.
            if (any || !field.isEmpty()) row << field;
            rows << row;
            row.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    // Adds a last line that has no line break; a file that ends in one gets no extra row.
    if (any || !field.isEmpty()) rows << (row << field);
    return rows;
}

}  // namespace

QList<QStringList> readTableFileRows(const QString& path) {
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension != u"xlsx" && extension != u"csv")
        throw Failure::badInput(QStringLiteral("文件名应以 .xlsx、.csv 或 .json 结尾"), path);
    requireRegularFile(path);
    if (QFileInfo(path).size() > kMaxBytes) notAWorkbook(path, QStringLiteral("文件过大"));
    if (extension == u"xlsx") return xlsxRows(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure::file(QStringLiteral("无法读取“%1”：%2").arg(path, file.errorString()), path);
    // The read is bounded too, so a file that grows after the size check still stays within the
    // limit.
    return csvRows(file.read(kMaxBytes));
}

}  // namespace pavexa
