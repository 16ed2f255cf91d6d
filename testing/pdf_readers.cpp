#include "testing/pdf_readers.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace pavexa::test {

ToolRun runOnPdf(const QByteArray& pdf, const QString& program, QStringList args) {
    QTemporaryDir folder;
    const QString path = folder.filePath("drawing.pdf");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) return {};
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
        QFile image(folder.filePath("page.png"));
        if (image.open(QIODevice::ReadOnly)) run.out = image.readAll();
    }
    return run;
}

QSizeF pdfPageSize(const QByteArray& pdf, QByteArray* complaints) {
    const ToolRun run = runOnPdf(pdf, "pdfinfo", {"{}"});
    if (complaints) *complaints = run.err;
    const auto match =
        QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(QString::fromUtf8(run.out));
    if (run.exitCode != 0 || !match.hasMatch()) return {};
    return {match.captured(1).toDouble(), match.captured(2).toDouble()};
}

QStringList embeddedFonts(const QByteArray& pdf) {
    const ToolRun run = runOnPdf(pdf, "pdffonts", {"{}"});
    QStringList names;
    const QStringList lines = QString::fromUtf8(run.out).split('\n');
    for (qsizetype i = 2; i < lines.size(); ++i) {  // after the header and its underline
        const QStringList columns = lines[i].simplified().split(' ');
        // name type... encoding emb sub uni object ID: "emb" is the fifth column from the end.
        if (columns.size() >= 7 && columns[columns.size() - 5] == "yes") names << columns.first();
    }
    return names;
}

QImage renderedPage(const QByteArray& pdf, int dpi) {
    const ToolRun run =
        runOnPdf(pdf, "pdftoppm", {"-r", QString::number(dpi), "-png", "-singlefile", "{}", "{dir}/page"});
    return run.exitCode == 0 ? QImage::fromData(run.out, "PNG") : QImage();
}

QList<WordBox> wordBoxes(const QByteArray& pdf) {
    const ToolRun run = runOnPdf(pdf, "pdftotext", {"-bbox", "{}", "-"});
    QList<WordBox> boxes;
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (const auto& match : word.globalMatch(QString::fromUtf8(run.out))) {
        boxes.append({match.captured(5), match.captured(1).toDouble(), match.captured(2).toDouble(),
                      match.captured(3).toDouble(), match.captured(4).toDouble()});
    }
    return boxes;
}

bool crossReferencesHold(const QByteArray& pdf) {
    const qsizetype start = pdf.lastIndexOf("startxref");
    const qsizetype table =
        pdf.mid(start + 9, pdf.indexOf("%%EOF", start) - start - 9).trimmed().toLongLong();
    if (!pdf.mid(table).startsWith("xref")) return false;
    const QList<QByteArray> lines = pdf.mid(table, pdf.indexOf("trailer", table) - table).split('\n');
    qsizetype object = 0;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() == 2) object = parts[0].toLongLong();
        if (parts.size() != 3) continue;
        if (parts[2] == "n" &&
            !pdf.mid(parts[0].toLongLong()).startsWith(QByteArray::number(object) + " 0 obj"))
            return false;
        ++object;
    }
    return object > 0;
}

}  // namespace pavexa::test
