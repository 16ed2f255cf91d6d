/*
 * Hands PDF bytes to poppler's command-line tools and parses what they print. runOnPdf gives each
 * run its own temporary folder, and the readers above it pick out sizes, texts, fonts, images and
 * word boxes with patterns fitted to each tool's output. crossReferencesHold needs no tool and
 * checks the bytes directly.
 */
#include "testing/pdf_readers.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

namespace pavexa::test {

ToolRun runOnPdf(const QByteArray& pdf, const QString& program, QStringList args) {
    QTemporaryDir folder;
    const QString path = folder.filePath("drawing.pdf");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) return {};
    // Closing flushes the buffer, so the tool finds the whole file.
    file.close();
    for (QString& arg : args)
        arg.replace("{}", path);
    args.replaceInStrings("{dir}", folder.path());
    QProcess process;
    process.start(program, args);
    process.waitForFinished(60000);
    ToolRun run{process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
    if (process.exitStatus() != QProcess::NormalExit) run.exitCode = -1;
    // Tools that write files leave them next to the input; hand the first one back on stdout.
    if (args.contains("-singlefile")) {
        // The name is fixed by the "{dir}/page" prefix that renderedPage passes; -singlefile keeps
        // pdftoppm from adding a page number to it. The folder goes when this function returns, so
        // the image must be read here.
        QFile image(folder.filePath("page.png"));
        if (image.open(QIODevice::ReadOnly)) run.out = image.readAll();
    }
    return run;
}

QSizeF pdfPageSize(const QByteArray& pdf, QByteArray* complaints) {
    const ToolRun run = runOnPdf(pdf, "pdfinfo", {"{}"});
    // Handed over before the checks, so the caller gets the messages even when no size is found.
    if (complaints) *complaints = run.err;
    const auto match =
        QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(QString::fromUtf8(run.out));
    if (run.exitCode != 0 || !match.hasMatch()) return {};
    return {match.captured(1).toDouble(), match.captured(2).toDouble()};
}

int pdfPageCount(const QByteArray& pdf) {
    const ToolRun run = runOnPdf(pdf, "pdfinfo", {"{}"});
    const auto match = QRegularExpression(R"(Pages:\s+(\d+))").match(QString::fromUtf8(run.out));
    return run.exitCode == 0 && match.hasMatch() ? match.captured(1).toInt() : 0;
}

QList<QSizeF> pdfPageSizes(const QByteArray& pdf) {
    const int pages = pdfPageCount(pdf);
    if (pages == 0) return {};
    // pdfinfo prints a size line for each page only when given a page range, which is why the
    // pages are counted first.
    const ToolRun run = runOnPdf(pdf, "pdfinfo", {"-f", "1", "-l", QString::number(pages), "{}"});
    QList<QSizeF> sizes;
    static const QRegularExpression size(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)");
    for (const auto& match : size.globalMatch(QString::fromUtf8(run.out)))
        sizes.append({match.captured(1).toDouble(), match.captured(2).toDouble()});
    return sizes;
}

QStringList pageTexts(const QByteArray& pdf) {
    const ToolRun run = runOnPdf(pdf, "pdftotext", {"-layout", "{}", "-"});
    if (run.exitCode != 0) return {};
    QStringList pages = QString::fromUtf8(run.out).split(u'\f');
    // "a\fb\f" splits into "a", "b" and an empty rest, which is dropped here.
    pages.removeLast();  // every page ends with a form feed
    return pages;
}

QStringList embeddedFonts(const QByteArray& pdf) {
    const ToolRun run = runOnPdf(pdf, "pdffonts", {"{}"});
    QStringList names;
    const QStringList lines = QString::fromUtf8(run.out).split('\n');
    for (qsizetype i = 2; i < lines.size(); ++i) {  // after the header and its underline
        // Counting from the end copes with types of several words. "F CID TrueType Identity-H yes
        // yes yes 12 0" has nine columns, the object ID taking two, so column 9 - 5 = 4, counted
        // from 0, is "emb".
        const QStringList columns = lines[i].simplified().split(' ');
        // name type... encoding emb sub uni object ID: "emb" is the fifth column from the end.
        if (columns.size() >= 7 && columns[columns.size() - 5] == "yes") names << columns.first();
    }
    return names;
}

QImage renderedPage(const QByteArray& pdf, int dpi, int page) {
    const QString number = QString::number(page);
    const ToolRun run = runOnPdf(
        pdf, "pdftoppm",
        {"-r", QString::number(dpi), "-f", number, "-l", number, "-png", "-singlefile", "{}", "{dir}/page"});
    return run.exitCode == 0 ? QImage::fromData(run.out, "PNG") : QImage();
}

QList<QList<WordBox>> wordBoxesByPage(const QByteArray& pdf) {
    const ToolRun run = runOnPdf(pdf, "pdftotext", {"-bbox", "{}", "-"});
    QList<QList<WordBox>> pages;
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    const QStringList pageParts = QString::fromUtf8(run.out).split(QStringLiteral("<page "));
    // Part 0 is what stands before the first page. A page without words still adds an empty list,
    // so positions in the result match the pages.
    for (qsizetype i = 1; i < pageParts.size(); ++i) {
        QList<WordBox>& boxes = pages.emplace_back();
        for (const auto& match : word.globalMatch(pageParts[i])) {
            boxes.append({match.captured(5), match.captured(1).toDouble(), match.captured(2).toDouble(),
                          match.captured(3).toDouble(), match.captured(4).toDouble()});
        }
    }
    return pages;
}

QList<WordBox> wordBoxes(const QByteArray& pdf) {
    QList<WordBox> boxes;
    for (const QList<WordBox>& page : wordBoxesByPage(pdf))
        boxes << page;
    return boxes;
}

// Sorts by vertical centre, cuts the sequence into lines, then sorts each line by its left edge.
// No words give an empty text.
QString textByLines(const QList<WordBox>& words) {
    QList<WordBox> sorted = words;
    const auto middle = [](const WordBox& word) { return (word.yMin + word.yMax) / 2; };
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const WordBox& a, const WordBox& b) { return middle(a) < middle(b); });
    QStringList lines;
    for (qsizetype first = 0; first < sorted.size();) {
        qsizetype end = first + 1;
        // Measured from the line's first word, not the previous one, so a slow drift cannot chain
        // lines together: centres 10, 11.5 and 12.5 give one line of two words and a new line at
        // 12.5.
        while (end < sorted.size() && middle(sorted[end]) - middle(sorted[first]) <= 2)
            ++end;
        QList<WordBox> line = sorted.mid(first, end - first);
        std::stable_sort(line.begin(), line.end(),
                         [](const WordBox& a, const WordBox& b) { return a.xMin < b.xMin; });
        QStringList texts;
        for (const WordBox& word : line)
            texts << word.text;
        lines << texts.join(u' ');
        first = end;
    }
    return lines.join(u'\n');
}

bool crossReferencesHold(const QByteArray& pdf) {
    // The last startxref counts, since an updated PDF appends further ones. The 9 is the length of
    // that word, and the number after it is the table's byte offset.
    const qsizetype start = pdf.lastIndexOf("startxref");
    const qsizetype table =
        pdf.mid(start + 9, pdf.indexOf("%%EOF", start) - start - 9).trimmed().toLongLong();
    if (!pdf.mid(table).startsWith("xref")) return false;
    const QList<QByteArray> lines = pdf.mid(table, pdf.indexOf("trailer", table) - table).split('\n');
    qsizetype object = 0;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        // A line of two numbers opens a subsection and gives its first object number: after "0 3"
        // the rows stand for objects 0, 1 and 2. Rows have three parts, and an "n" row's first
        // part must be the offset of, say, "1 0 obj". Free rows are not checked but still count.
        if (parts.size() == 2) object = parts[0].toLongLong();
        if (parts.size() != 3) continue;
        if (parts[2] == "n" &&
            !pdf.mid(parts[0].toLongLong()).startsWith(QByteArray::number(object) + " 0 obj"))
            return false;
        ++object;
    }
    // A table without a single row does not pass.
    return object > 0;
}

}  // namespace pavexa::test
