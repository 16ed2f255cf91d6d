/*
 * Builds the customer's proposal as one PDF. The options are parsed first, then makeProposal
 * gathers the model, project, date, quotation and mockup into one ProposalInputs, renders the PDF
 * from it and writes the file. Every refusal is thrown as a Failure, so the single catch in
 * runProposalCommand turns usage errors and later failures alike into a message and an exit code.
 */
#include "app/cli/proposal_command.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>
#include <optional>

#include "app/cli/quote_options.h"
#include "app/core/failure.h"
#include "app/core/file_writing.h"
#include "app/drawing/model/form.h"
#include "app/drawing/model/project_file.h"
#include "app/offer/proposal.h"

namespace pavexa {

namespace {

constexpr int kExitDone = 0;
constexpr int kMockupLongSide = 2400;  // px: a full A4 width at about 300 dpi

const char kUsage[] =
    "usage: pavexa proposal [--project <file.json>] [--scene <scene.json>] [--prices <file>]\n"
    "                       [--no-price] [-o <proposal.pdf>]\n"
    "\n"
    "Writes the proposal for the customer as one A4 PDF: a cover with the mockup, the table of\n"
    "contents, 项目概况, 技术参数, 效果图 (the scene rendered by the export renderer, by day and, when\n"
    "its ambient light is below 100 %, by night), 结构图纸, 物料清单 and 报价. --project takes the\n"
    "design of a saved project (else the defaults); --scene the effect scene (else the screen alone\n"
    "with colour bars, as the cover says); a scene whose media files are missing is refused.\n"
    "--prices prices it with a price list file (.json, .xlsx or .csv), else the user's list or\n"
    "the built-in example prices, marked \"示例价格\"; --no-price leaves the 报价 section out.\n"
    "Without -o the proposed name with \".pdf\" goes into the current folder.\n";

// An empty optional means the option was not given, and the step that uses it picks the fallback;
// no default is filled in while parsing.
struct ProposalOptions {
    std::optional<QString> project;
    std::optional<QString> scene;
    std::optional<QString> prices;
    bool noPrice = false;
    std::optional<QString> output;
    bool help = false;
};

ProposalOptions parseOptions(const QStringList& args) {
    ProposalOptions options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& option = args[i];
        // Moves the loop on to the next argument, so each branch calls it once. When an option is
        // repeated, the last value stands.
        const auto value = [&]() -> QString {
            if (i + 1 >= args.size()) throw Failure::badInput(QStringLiteral("%1 需要一个值").arg(option));
            return args[++i];
        };
        if (option == u"--help" || option == u"-h")
            options.help = true;
        else if (option == u"--project")
            options.project = value();
        else if (option == u"--scene")
            options.scene = value();
        else if (option == u"--prices")
            options.prices = value();
        else if (option == u"--no-price")
            options.noPrice = true;
        else if (option == u"-o")
            options.output = value();
        else
            throw Failure::badInput(QStringLiteral("无法识别的参数：%1").arg(option));
    }
    // Refuses "-" as well, since it does not end in ".pdf": the proposal goes only to a file.
    if (options.output && !options.output->endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        throw Failure::badInput(QStringLiteral("方案书只能写成 .pdf 文件：%1").arg(*options.output));
    return options;
}

void write(QIODevice& device, const QString& text) {
    device.write(text.toUtf8());
}

int makeProposal(const ProposalOptions& options, QIODevice& out) {
    DrawingState state;
    fillDefaults(state);
    // The project replaces the form entries over the defaults, so it has to be read before the
    // model is computed.
    if (options.project) {
        try {
            setFormEntries(state, readProjectFile(*options.project));
        } catch (const Failure& refused) {
            // Thrown anew as bad input whatever kind the reader reported, because the call named
            // the file.
            throw Failure::badInput(QStringLiteral("打开项目失败：%1").arg(refused.message()));
        }
    }
    ProposalInputs inputs;
    inputs.model = computeModel(readParams(state));
    inputs.project = state.project;
    // Taken once and shared with the quotation, so a run across midnight cannot carry two dates.
    inputs.date = QDate::currentDate();
    // Everything that can refuse is read before the slow rendering starts.
    if (!options.noPrice)
        inputs.quotation =
            makeQuotation(inputs.model, chosenPrices(options.prices), inputs.project, inputs.date);
    // An empty scene option is passed on as it is; the model then supplies the screen to show.
    inputs.mockup = renderMockup(options.scene, inputs.model, kMockupLongSide);
    // Needs the inputs complete, so it comes after the quotation and the mockup.
    const QByteArray pdf = proposalPdf(inputs);
    const QString path = options.output.value_or(proposalBaseName(inputs.model) + QStringLiteral(".pdf"));
    if (const QString failure = writeFileAtomically(path, pdf); !failure.isEmpty())
        throw Failure::file(failure, path);
    // The path appears only once the file has been written.
    write(out, QDir::toNativeSeparators(path) + u'\n');
    return kExitDone;
}

}  // namespace

int runProposalCommand(const QStringList& args, QIODevice& out, QIODevice& err) {
    try {
        const ProposalOptions options = parseOptions(args);
        if (options.help) {
            write(out, QString::fromUtf8(kUsage));
            return kExitDone;
        }
        return makeProposal(options, out);
    } catch (...) {
        // Catches everything, so an embedding caller gets an exit code and not an exception.
        const std::exception_ptr failure = std::current_exception();
        write(err, QStringLiteral("pavexa proposal: ") + failureText(failure) + u'\n');
        return exitCodeFor(failureKind(failure));
    }
}

int runProposalCommand(const QStringList& args) {
    QFile out;
    QFile err;
    // Unbuffered, so the path or the error message leaves QFile at once.
    out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
    err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    return runProposalCommand(args, out, err);
}

}  // namespace pavexa
