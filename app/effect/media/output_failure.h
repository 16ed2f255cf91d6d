#pragma once

#include <QString>

#include <optional>

#include "app/core/failure.h"
#include "app/effect/media/encoder.h"

namespace pavexa {

// Why a run could not write its output file into `folder`, in the user's words, when its log
// gives a reason we know (a full disk, a folder it may not write to); none otherwise. Read even
// after a run that exited with 0: ffmpeg 5.1 does so when only the end of the file failed.
std::optional<Failure> outputFailure(const EncoderRun& run, const QString& folder);

// The failure of a run that did not succeed: outputFailure when it has one, else Failure with
// runFailureMessage (cancelled for a cancelled run).
Failure runFailure(const EncoderRun& run, const QString& folder);

}  // namespace pavexa
