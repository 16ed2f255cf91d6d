/*
 * Decides from the first argument whether a subcommand runs, and runs it. Both entry points search
 * one table, so a row added there is recognised, listed in the usage text and runnable at once.
 * runCommandLine reads argv[1] without looking at argc, so it may be called only after
 * isCommandLineRun has returned true.
 */
#include "app/cli/cli.h"

#include <QGuiApplication>
#include <QStringList>
#include <QThreadPool>

#include <cstdio>
#include <cstring>

#include "app/cli/draw_command.h"
#include "app/cli/proposal_command.h"
#include "app/cli/render_command.h"
#include "app/core/display_text.h"
#include "app/core/failure.h"
#include "app/core/fonts.h"

namespace pavexa {

namespace {

using CommandRunner = int (*)(const QStringList& args);

struct Subcommand {
    const char* name;
    CommandRunner run;
    const char* summary;
};

// Each subcommand takes its own arguments (without the program and subcommand names).
const Subcommand kSubcommands[] = {
    {"draw", runDrawCommand, "draw a structure view as SVG or PNG, or print its statistics"},
    {"render", runRenderCommand, "render an effect scene file as PNG, MP4 or WebM"},
    {"proposal", runProposalCommand, "write the proposal for the customer as one A4 PDF"},
    {nullptr, nullptr, nullptr},
};

// Null for an unknown name. The closing row has no name and must be skipped, since strcmp may not
// be given a null pointer.
const Subcommand* findSubcommand(const char* name) {
    for (const Subcommand& command : kSubcommands)
        if (command.name && std::strcmp(command.name, name) == 0) return &command;
    return nullptr;
}

}  // namespace

bool isCommandLineRun(int argc, char** argv) {
    if (argc < 2) return false;
    return findSubcommand(argv[1]) != nullptr || std::strcmp(argv[1], "--help") == 0 ||
           std::strcmp(argv[1], "-h") == 0;
}

int runCommandLine(int argc, char** argv) {
    const Subcommand* command = findSubcommand(argv[1]);
    // --help and -h end up here, as they are not in the table.
    if (!command) {
        std::fputs(
            "usage: pavexa [<subcommand> [options]]\n\nWithout a subcommand the workbench window opens.\n\n"
            "subcommands:\n",
            stdout);
        for (const Subcommand& entry : kSubcommands)
            if (entry.name) std::printf("  %-8s %s\n", entry.name, entry.summary);
        return 0;
    }
    // Batch work needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    registerBundledFonts();
    int code = 1;
    try {
        // Qt has already removed its own options, such as -platform, from this list.
        code = command->run(app.arguments().mid(2));
    } catch (...) {
        // An exception escaping main would abort the program with a core dump and no words.
        std::fprintf(stderr, "pavexa %s: %s\n", command->name,
                     qUtf8Printable(displayMessage(failureText(std::current_exception()))));
    }
    // Tasks still on the pool finish while the application object exists.
    QThreadPool::globalInstance()->waitForDone();
    return code;
}

}  // namespace pavexa
