#pragma once

#include <QStringList>

namespace pavexa {

// `pavexa render <scene.json> -o <out.png|out.mp4|out.webm> [--time <seconds>]
// [--resolution scene|1280|1920|2560] [--duration 5|10|15|30]`: the batch form of the effect
// export, with the same code. `args` are the arguments after "render". Needs a Qt GUI
// application (any platform, offscreen is enough). Returns 0 when done, 2 when the call must
// change (its arguments, the output folder, an invalid scene file, an unreadable media file, a
// video size the format cannot take), 1 on any other failure, and 128 and the signal's
// number after SIGINT or SIGTERM, once its encoder runs are ended and its temporary folders
// deleted; messages go to stderr.
int runRenderCommand(const QStringList& args);

}  // namespace pavexa
