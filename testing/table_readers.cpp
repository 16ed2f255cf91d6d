/*
 * Checks table files by handing their bytes to Python and reading back what it understood. Both
 * readers go through runPython, which writes the bytes to a temporary file, runs a script on it
 * and parses the JSON the script prints. A failed run gives a null document, whose array is empty,
 * so callers see an empty result and not a partial one.
 */
#include "testing/table_readers.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

namespace pavexa::test {

namespace {

// Python counts bool as a kind of int, so booleans are excluded from "number" by hand. A value
// json.dumps cannot write, such as a date, fails the script, and the whole workbook then reads as
// empty.
const char kXlsxScript[] = R"(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheets = []
for sheet in book.worksheets:
    rows = []
    for row in sheet.iter_rows():
        rows.append([{"value": c.value,
                      "number": isinstance(c.value, (int, float)) and not isinstance(c.value, bool),
                      "bold": bool(c.font is not None and c.font.b),
                      "format": c.number_format} for c in row])
    widths = {key: dim.width for key, dim in sheet.column_dimensions.items()}
    setup = sheet.page_setup
    fit = sheet.sheet_properties.pageSetUpPr
    sheets.append({"name": sheet.title, "freeze": sheet.freeze_panes, "widths": widths, "rows": rows,
                   "paper": int(setup.paperSize or 0),
                   "fitWidth": int(1 if setup.fitToWidth is None else setup.fitToWidth) if fit is not None and fit.fitToPage else 0,
                   "fitHeight": int(1 if setup.fitToHeight is None else setup.fitToHeight) if fit is not None and fit.fitToPage else -1,
                   "printTitles": sheet.print_title_rows or ""})
print(json.dumps(sheets, ensure_ascii=False))
)";

// newline="" leaves line breaks inside quoted fields to the csv module, and strict makes malformed
// quoting an error.
const char kCsvScript[] = R"(
import csv, json, sys
with open(sys.argv[1], newline="", encoding="utf-8-sig") as f:
    print(json.dumps(list(csv.reader(f, strict=True)), ensure_ascii=False))
)";

// Runs a Python script on a temporary copy of `bytes`; its standard output as JSON, or a null
// document with the complaint in `error`.
QJsonDocument runPython(const char* script, const QByteArray& bytes, const QString& name, QString* error) {
    // Removed with its contents on return, so the script has to be done with the file by then.
    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
    // Flushes the bytes to disk before Python opens the file.
    file.close();
    // Debian's own interpreter, which python3-openpyxl serves, even when another comes first on
    // the search path.
    const QString interpreter = QFile::exists(QStringLiteral("/usr/bin/python3"))
                                    ? QStringLiteral("/usr/bin/python3")
                                    : QStringLiteral("python3");
    QProcess python;
    // No shell is involved, so the path needs no quoting; after -c it arrives as sys.argv[1].
    python.start(interpreter, {QStringLiteral("-c"), QString::fromUtf8(script), path});
    python.waitForFinished(60000);
    const QByteArray out = python.readAllStandardOutput();
    if (error) *error = QString::fromUtf8(python.readAllStandardError());
    // An uncaught Python exception exits with code 1 and ends here, its traceback already in
    // `error`.
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) return {};
    return QJsonDocument::fromJson(out);
}

}  // namespace

QJsonArray readXlsx(const QByteArray& xlsx, QString* error) {
    return runPython(kXlsxScript, xlsx, QStringLiteral("tables.xlsx"), error).array();
}

QList<QStringList> readCsv(const QByteArray& csv, QString* error) {
    QList<QStringList> records;
    // The csv module yields every field as text, so toString loses nothing; a blank line becomes a
    // record without fields.
    for (const QJsonValue& record : runPython(kCsvScript, csv, QStringLiteral("tables.csv"), error).array()) {
        QStringList fields;
        for (const QJsonValue& field : record.toArray())
            fields << field.toString();
        records << fields;
    }
    return records;
}

}  // namespace pavexa::test
