#pragma once

#include <QStringList>

class QIODevice;

namespace pavexa {

// `pavexa draw`: the drawing workspace on the command line, for scripting and batch work.
//
//   pavexa draw [--project <file.json>] [--view combined|modules|steel|power|data]
//               [--preset 0..15|custom] [--portrait] [--<form key> <text>]...
//               [--png-size 2400|4800|8000] [--stats | --pixel-map | --set] [-o <file>|-]
//
// Starts from the workspace's defaults and applies the options in the order given, as a user
// would in the form (--project opens a project file as the workspace does, a refused one being
// a usage error; --mw and --mh make the preset custom). Writes the view as SVG, PNG or PDF by
// the file's extension, SVG to standard output for "-", or the proposed export name with
// ".svg" into the current folder; --stats prints the statistics rows (label, value and unit
// separated by tabs) instead; --pixel-map writes the screen's pixel map, a PNG of exactly its
// resolution, to a ".png" file or standard output. Exit codes: 0 done; 2 a parameter or usage error, whose
// message goes to standard error and nothing is written; 1 any other failure. `args` come without the program
// and subcommand names. Needs a QGuiApplication.
int runDrawCommand(const QStringList& args);

// The same, with its standard output and error given (for use inside another program).
int runDrawCommand(const QStringList& args, QIODevice& out, QIODevice& err);

}  // namespace pavexa
