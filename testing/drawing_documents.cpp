/*
 * Lets drawing tests look at a result as its list of texts, against a committed file, or as a
 * picture drawn by rsvg-convert. A failed comparison or rendering comes back as a description or a
 * null image, so the calling test decides how to report it.
 */
#include "testing/drawing_documents.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "testing/test_support.h"

namespace pavexa::test {

QStringList textsOf(const DrawDoc& doc) {
    QStringList texts;
    for (const TextOp* op : opsOf<TextOp>(doc))
        texts << op->text;
    return texts;
}

QString compareWithExpected(const QString& name, const QString& actual) {
    const QString expectedPath = sourcePath(QStringLiteral("tests/drawing/model/expected/") + name);
    // Update mode returns the same empty text as a match, so a rewritten file counts as equal.
    if (qEnvironmentVariable("PAVEXA_UPDATE_EXPECTED") == u"1") {
        QFile out(expectedPath);
        if (!out.open(QIODevice::WriteOnly)) return QStringLiteral("cannot write ") + expectedPath;
        out.write(actual.toUtf8());
        return {};
    }
    QFile expectedFile(expectedPath);
    if (!expectedFile.open(QIODevice::ReadOnly)) return QStringLiteral("missing ") + expectedPath;
    if (QString::fromUtf8(expectedFile.readAll()) == actual) return {};
    const QString actualDir =
        QDir(QStringLiteral(PAVEXA_BINARY_DIR)).filePath(QStringLiteral("tests/drawing/model/actual"));
    // QFile creates no folders, so this one has to exist before the open below.
    QDir().mkpath(actualDir);
    QFile out(QDir(actualDir).filePath(name));
    if (out.open(QIODevice::WriteOnly)) out.write(actual.toUtf8());
    return QStringLiteral("differs from %1; actual written to %2").arg(expectedPath, out.fileName());
}

QImage renderWithRsvg(const QByteArray& svg, int width, QString* error) {
    QTemporaryDir dir;
    QFile input(dir.filePath(QStringLiteral("in.svg")));
    if (!input.open(QIODevice::WriteOnly) || input.write(svg) != svg.size()) return {};
    // Closing flushes what QFile still buffers; rsvg-convert would otherwise find a cut-off or
    // empty file.
    input.close();
    const QString output = dir.filePath(QStringLiteral("out.png"));
    QProcess rsvg;
    rsvg.start(QStringLiteral("rsvg-convert"), {QStringLiteral("-w"), QString::number(width),
                                                QStringLiteral("-o"), output, input.fileName()});
    // This also catches a program that never started: standard error is then empty and
    // errorString() gives the reason.
    if (!rsvg.waitForFinished(60000) || rsvg.exitStatus() != QProcess::NormalExit || rsvg.exitCode() != 0) {
        if (error) *error = QString::fromUtf8(rsvg.readAllStandardError()) + rsvg.errorString();
        return {};
    }
    // The picture is decoded here, before `dir` goes out of scope and deletes the folder with the
    // PNG.
    return QImage(output);
}

}  // namespace pavexa::test
