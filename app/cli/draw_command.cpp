/*
 * Turns a list of options into one written result: a drawing, its statistics, a pixel map, a
 * drawing set, a bill of materials or a quotation. parseOptions edits a DrawingState option by
 * option, as the form would, and refuses combinations and file names that do not fit before
 * anything is computed. runDrawCommand then reads the parameters from that state and hands the
 * model, or the generated view, to one writer. Each writer makes its bytes in full before the
 * output is touched.
 */
#include "app/cli/draw_command.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>

#include "app/cli/quote_options.h"
#include "app/core/display_text.h"
#include "app/core/failure.h"
#include "app/core/file_writing.h"
#include "app/drawing/documents/bom_tables.h"
#include "app/drawing/documents/table_csv.h"
#include "app/drawing/documents/table_file.h"
#include "app/drawing/export/drawing_set.h"
#include "app/drawing/export/pdf_export.h"
#include "app/drawing/model/form.h"
#include "app/drawing/model/form_field.h"
#include "app/drawing/model/pixel_map.h"
#include "app/drawing/model/project_file.h"
#include "app/offer/quotation_file.h"
#include "app/pricing/quotation.h"

namespace pavexa {

namespace {

constexpr int kExitDone = 0;

// Ends with a heading on purpose: usageText adds the form keys below it, then the text for the
// quotation options.
const char kUsage[] =
    "usage: pavexa draw [--project <file.json>] [--view combined|modules|steel|power|data|plan]\n"
    "                   [--preset 0..15|custom] [--portrait] [--convex] [--<form key> <text>]...\n"
    "                   [--png-size 2400|4800|8000] [--stats | --pixel-map | --set | --bom | --quote]\n"
    "                   [--prices <file>] [-o <file>|-]\n"
    "\n"
    "Draws one view of an LED screen structure. Starts from the default parameters and applies\n"
    "the options in the order given, as typed into the form; --project puts a saved project's\n"
    "whole form in place, and options after it change it further; --mw, --mh, --pxW, --pxH and\n"
    "--pitch make the module custom: a pitch or a module size sets the module's pixels along it,\n"
    "pixels set the pitch. --arcAngle or --arcRadius curves the screen inward, and --convex\n"
    "outward; the radius wins when both are given. Writes SVG, PNG or PDF by the file's extension, SVG to "
    "standard output\n"
    "for \"-\", or the proposed file name with \".svg\" into the current folder. --stats prints the\n"
    "statistics rows instead: label, value and unit separated by tabs. --pixel-map writes the screen's "
    "pixel\n"
    "map instead, a PNG of exactly its resolution. --set writes the drawing set instead, one PDF\n"
    "of A3 sheets with title blocks: a cover, every view and the project's tables. --bom writes\n"
    "the bill of materials and the steel cut list instead: XLSX or CSV by the file's extension,\n"
    "CSV to standard output for \"-\", or the proposed name with \".xlsx\".\n"
    "\n"
    "form keys, each with its label, unit and the values the drawing accepts:\n";

// A user mistake in the call itself, a project file that cannot be opened included: the caller
// must change the call.
struct UsageError {
    QString message;
};

struct DrawOptions {
    DrawingState state;
    bool stats = false;
    bool pixelMap = false;
    bool set = false;
    bool bom = false;
    QuoteOptions quote;
    // Empty means no -o was given, which leads to the proposed name and is not the same as "-".
    std::optional<QString> output;  // "-" for standard output
    bool help = false;
};

// One way to write a view, found by its lower-case suffix. Only PNG uses pngSize; the other
// functions ignore it so that all share one signature.
struct OutputFormat {
    const char* suffix;
    QByteArray (*bytes)(const DrawDoc& doc, int pngSize);
};

const OutputFormat kFormats[] = {
    {"svg", [](const DrawDoc& doc, int) { return doc.toSvg().toUtf8(); }},
    {"png", [](const DrawDoc& doc, int pngSize) { return doc.toPng(pngSize).result(); }},
    {"pdf", [](const DrawDoc& doc, int) { return renderPdf(doc).result(); }},
};

// Compares the part after the last dot in lower case, so "plan.v2.PNG" gives the png row. Null
// when no row fits.
const OutputFormat* formatForFile(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const OutputFormat& format : kFormats)
        if (suffix == QLatin1StringView(format.suffix)) return &format;
    return nullptr;
}

void write(QIODevice& device, const QString& text) {
    device.write(text.toUtf8());
}

// "[1, 200]", "(0, 10000]", "(0, 无上限)" or "8|10|12".
QString acceptedValues(const FormField& field) {
    // Fixed choices win over a range when a field has both.
    if (!field.choices.isEmpty()) {
        QStringList choices;
        for (qint64 choice : field.choices)
            choices << QString::number(choice);
        return choices.join(u'|');
    }
    // The empty text tells usageText to leave the column out.
    if (!field.range) return {};
    const FieldRange& range = *field.range;
    // Up to ten significant digits without trailing zeros: 10000 stays "10000" and 0.5 stays
    // "0.5".
    const auto bound = [](double value) { return QString::number(value, 'g', 10); };
    // An infinite bound closes with a round bracket because it can never be reached; a finite
    // upper bound is itself accepted.
    const QString high = std::isinf(range.high) ? QStringLiteral("无上限)") : bound(range.high) + u']';
    return (range.aboveLow ? u'(' : u'[') + bound(range.low) + QStringLiteral(", ") + high;
}

QString usageText() {
    QString text = QString::fromUtf8(kUsage);
    for (const FormField& field : formFields()) {
        // The negative width pads the key on the right to 20 characters, so the labels line up:
        // "mw" gets 18 spaces. A longer key is not cut and pushes its label along.
        QString line = QStringLiteral("  --%1").arg(field.key, -20) + field.label;
        if (!field.unit.isEmpty()) line += QStringLiteral(" / ") + field.unit;
        if (const QString accepted = acceptedValues(field); !accepted.isEmpty())
            line += QStringLiteral("  ") + accepted;
        if (!field.hint.isEmpty()) line += QStringLiteral("  （") + field.hint + u'）';
        text += line + u'\n';
    }
    return text + u'\n' + QString::fromUtf8(kQuoteUsage);
}

// Applies the options from left to right, so a later one overrides an earlier one. Throws
// UsageError for anything the caller must correct.
DrawOptions parseOptions(const QStringList& args) {
    DrawOptions options;
    // The defaults come first because every following option edits this state.
    fillDefaults(options.state);
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& option = args[i];
        // Steps the loop's index onto the next argument, so a branch must call it exactly once per
        // value. The next argument is taken whatever it looks like: "--view --stats" looks for a
        // view named "--stats".
        const auto value = [&]() -> const QString& {
            if (i + 1 >= args.size()) throw UsageError{QStringLiteral("%1 需要一个值").arg(option)};
            return args[++i];
        };
        if (option == u"--help" || option == u"-h") {
            // Only noted here; parsing goes on, so a wrong option beside --help is still a usage
            // error.
            options.help = true;
        } else if (option == u"--project") {
            const QString& path = value();
            try {
                setFormEntries(options.state, readProjectFile(path));
            } catch (const Failure& refused) {
                // Whatever kind of failure the reader reports, it leaves as a usage error, with
                // the exit code of one.
                throw UsageError{QStringLiteral("打开项目失败：%1").arg(refused.message())};
            }
        } else if (option == u"--view") {
            const QString& key = value();
            const std::optional<DrawView> view = drawViewByKey(key);
            if (!view) throw UsageError{QStringLiteral("未知的视图“%1”，可选 %2").arg(key, drawViewKeys())};
            options.state.view = view->id;
        } else if (option == u"--preset") {
            const QString& preset = value();
            if (!selectPreset(options.state, preset))
                throw UsageError{QStringLiteral("未知的型号“%1”，可选 0–15 或 custom").arg(preset)};
        } else if (option == u"--portrait") {
            setPortrait(options.state, true);
        } else if (option == u"--convex") {
            setConvex(options.state, true);
        } else if (option == u"--png-size") {
            const QString& size = value();
            if (size != u"2400" && size != u"4800" && size != u"8000")
                throw UsageError{QStringLiteral("PNG 尺寸应为 2400、4800 或 8000")};
            // Kept as text in the state; writeDrawing turns it into a number.
            options.state.pngSize = size;
        } else if (option == u"--stats") {
            options.stats = true;
        } else if (option == u"--pixel-map") {
            options.pixelMap = true;
        } else if (option == u"--set") {
            options.set = true;
        } else if (option == u"--bom") {
            options.bom = true;
        } else if (takeQuoteOption(options.quote, option, value)) {
        } else if (option == u"-o") {
            options.output = value();
        } else if (option.startsWith(QStringLiteral("--")) && formFieldByKey(QStringView(option).mid(2))) {
            // The option without its two dashes is the form key: "--mw" edits "mw". This branch
            // stands after the fixed options, so those names win over a form key that is spelled
            // the same.
            editField(options.state, option.mid(2), value());
        } else {
            throw UsageError{QStringLiteral("无法识别的参数：%1").arg(option)};
        }
    }
    // Each flag counts as 0 or 1: --stats with --set adds up to 2 and is refused, while naming one
    // of them twice still counts once.
    if (int(options.stats) + int(options.pixelMap) + int(options.set) + int(options.bom) > 1)
        throw UsageError{QStringLiteral("--stats、--pixel-map、--set 和 --bom 只能选一个")};
    if (options.quote.quote && (options.stats || options.pixelMap || options.set || options.bom))
        throw UsageError{QStringLiteral("--quote 不能与 --stats、--pixel-map、--set 或 --bom 同用")};
    // An empty refusal means the name is accepted. "-" is let through at this point and refused by
    // writeQuote.
    if (options.quote.quote && options.output && *options.output != u"-")
        if (const QString refusal = quoteOutputRefusal(*options.output); !refusal.isEmpty())
            throw UsageError{refusal};
    // Checked once every option is read: --bom may follow -o.
    const QString output = options.output.value_or(QStringLiteral("-"));
    // A missing -o counts as "-" for these checks only, because the proposed names carry fitting
    // suffixes already. options.output itself stays empty, so the writers can still tell the two
    // apart.
    if (output == u"-") return options;
    if (options.bom && !isTableFile(output))
        throw UsageError{QStringLiteral("无法写入“%1”：物料清单文件名应以 .xlsx 或 .csv 结尾").arg(output)};
    if (options.pixelMap && !output.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        throw UsageError{QStringLiteral("像素图只能写成 .png 文件：%1").arg(output)};
    // The quotation's file name was checked above, and .xlsx would fail the drawing test below.
    if (options.quote.quote) return options;
    if (options.set && !output.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        throw UsageError{QStringLiteral("图纸集只能写成 .pdf 文件：%1").arg(output)};
    // writeDrawing relies on this test: it uses the format found for the path without looking for
    // null.
    if (!options.bom && !options.pixelMap && !options.set && !formatForFile(output))
        throw UsageError{QStringLiteral("无法写入“%1”：文件名应以 .svg、.png 或 .pdf 结尾").arg(output)};
    return options;
}

void writeFile(const QString& path, const QByteArray& bytes, QIODevice& out) {
    // Written whole or not at all.
    const QString failure = writeFileAtomically(path, bytes);
    if (!failure.isEmpty()) throw Failure::file(failure);
    // Printed only after the file is in place, so a script reading standard output gets the path
    // of a finished file.
    write(out, QDir::toNativeSeparators(path) + u'\n');
}

// Standard output may be a file on a full disk or a closed pipe: a short write fails the command.
void writeStandardOutput(QIODevice& out, const QByteArray& bytes) {
    const QString failure = writeAll(out, bytes, {});
    if (!failure.isEmpty())
        throw std::runtime_error(QStringLiteral("无法写入标准输出（%1）").arg(failure).toStdString());
}

// Bytes made whole for standard output ("-"), the chosen file or the proposed name.
int writeMade(const DrawOptions& options, const QByteArray& bytes, const QString& proposedName,
              QIODevice& out) {
    // An empty optional does not equal "-", so a call without -o goes on to the proposed name.
    if (options.output == QStringLiteral("-")) {
        writeStandardOutput(out, bytes);
        return kExitDone;
    }
    writeFile(options.output.value_or(proposedName), bytes, out);
    return kExitDone;
}

// The pixel map and the drawing set come from the same functions the workspace's buttons run,
// on a worker, awaited.
int writePixelMap(const DrawOptions& options, const DrawModel& model, QIODevice& out) {
    // result() blocks until the worker is done and rethrows its failure, so a failed rendering
    // leaves no file behind.
    return writeMade(options, pixelMapPng(model).result(),
                     exportBaseName(model, kPixelMapLabel) + QStringLiteral(".png"), out);
}

int writeSet(const DrawOptions& options, const DrawModel& model, QIODevice& out) {
    const QByteArray pdf = renderDrawingSet(options.state.project, model, QDate::currentDate()).result();
    return writeMade(options, pdf, drawingSetBaseName(model) + QStringLiteral(".pdf"), out);
}

// The bill of materials and the cut list, as the workspace's button writes them; CSV on standard
// output.
int writeBom(const DrawOptions& options, const DrawModel& model, QIODevice& out) {
    // The path is settled before the bytes are made because it decides their form: CSV for "-",
    // otherwise what its extension asks for. Passing it on as the proposed name is harmless, since
    // writeMade uses that only without -o, when both are the same.
    const QList<DocTable> tables = bomTables(model, options.state.project);
    const QString path = options.output.value_or(exportBaseName(model, kBomLabel) + QStringLiteral(".xlsx"));
    return writeMade(options, path == u"-" ? csvBytes(tables) : tableFileBytes(tables, path), path, out);
}

// The quotation at the chosen prices, as the workspace's button writes it; never to standard
// output, which cannot carry a workbook or a PDF.
int writeQuote(const DrawOptions& options, const DrawModel& model, QIODevice& out) {
    const QString path = options.output.value_or(quotationBaseName(model) + QStringLiteral(".xlsx"));
    // Refused before the price list is read, so this message comes first even when the list is
    // unreadable too.
    if (path == u"-")
        throw Failure::badInput(QStringLiteral("报价单不能写到标准输出，请用 -o 指定 .xlsx 或 .pdf 文件"));
    const PriceList prices = chosenPrices(options.quote.prices);
    // The path goes in as well, since its extension chooses between workbook and PDF.
    writeFile(path, quotationFileBytes(model, prices, options.state.project, QDate::currentDate(), path),
              out);
    return kExitDone;
}

// Takes the statistics before any output is considered, so they go to `out` even when -o names a
// file.
int writeDrawing(const DrawOptions& options, const GeneratedView& generated, QIODevice& out) {
    const ViewId view = options.state.view;
    if (options.stats) {
        for (const StatRow& row : stats(generated.model, view))
            write(out, row.label + u'\t' + row.value + u'\t' + row.unit + u'\n');
        return kExitDone;
    }
    if (options.output == QStringLiteral("-")) {
        writeStandardOutput(out, generated.doc.toSvg().toUtf8());
        return kExitDone;
    }
    const QString path = options.output.value_or(exportBaseName(generated.model, drawView(view).label) +
                                                 QStringLiteral(".svg"));
    // Never null: parseOptions refused other suffixes, and the proposed name ends in ".svg".
    const OutputFormat* format = formatForFile(path);
    writeFile(path, format->bytes(generated.doc, options.state.pngSize.toInt()), out);
    return kExitDone;
}

}  // namespace

// Works in two stages. A usage error gets the command's name and a pointer to --help; a failure
// while computing or writing gets its message alone, and its kind decides the exit code.
int runDrawCommand(const QStringList& args, QIODevice& out, QIODevice& err) {
    DrawOptions options;
    try {
        options = parseOptions(args);
    } catch (const UsageError& usage) {
        write(err, QStringLiteral("pavexa draw: ") + displayMessage(usage.message) +
                       QStringLiteral("\n（pavexa draw --help 显示用法）\n"));
        return exitCodeFor(FailureKind::BadInput);
    }
    // Answered before the parameters are read, so values the drawing would refuse do not hide the
    // help.
    if (options.help) {
        write(out, usageText());
        return kExitDone;
    }
    try {
        // The form's texts become numbers here, once all options are in, so values that depend on
        // each other are read together.
        const DrawParams params = readParams(options.state);
        if (options.pixelMap) return writePixelMap(options, computeModel(params), out);
        if (options.set) return writeSet(options, computeModel(params), out);
        if (options.bom) return writeBom(options, computeModel(params), out);
        if (options.quote.quote) return writeQuote(options, computeModel(params), out);
        // Only the statistics and the single drawing need a generated view; the branches above get
        // by with the model.
        const GeneratedView generated = generateView(params, options.state.view);
        return writeDrawing(options, generated, out);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        write(err, displayMessage(failureText(failure)) + u'\n');
        return exitCodeFor(failureKind(failure));
    }
}

int runDrawCommand(const QStringList& args) {
    QFile out;
    QFile err;
    // Unbuffered, so QFile passes each write on at once and a failure shows while the command can
    // still report it. QFile does not close a stream it was given, so stdout and stderr stay
    // usable afterwards.
    out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
    err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    return runDrawCommand(args, out, err);
}

}  // namespace pavexa
