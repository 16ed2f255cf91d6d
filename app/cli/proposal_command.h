#pragma once

#include <QStringList>

class QIODevice;

namespace pavexa {

// `pavexa proposal`: the proposal for the customer as one A4 PDF.
//
//   pavexa proposal [--project <file.json>] [--scene <scene.json>] [--prices <file>] [--no-price]
//                   [-o <proposal.pdf>]
//
// The design is the project's (or the defaults), the mockup the scene's, rendered by the export
// renderer (or the screen alone with colour bars), the prices those of --prices, the user's list
// or the examples. Exit codes: 0 done; 2 a usage error or a refused input (a project, scene or
// price list the readers refuse, a scene whose media are missing), nothing written; 1 any other
// failure. `args` come without the program and subcommand names. Needs a QGuiApplication.
int runProposalCommand(const QStringList& args);
int runProposalCommand(const QStringList& args, QIODevice& out, QIODevice& err);

}  // namespace pavexa
