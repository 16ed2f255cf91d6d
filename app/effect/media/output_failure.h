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

// The failure of an encoding run that did not succeed, in the user's words: outputFailure when it
// has one; a cancel, a missing ffmpeg or a run that logged nothing as runFailureMessage gives it;
// a reason ffmpeg gives that we know (a folder gone, a file too large for its disk, a disk
// error, memory running out, a missing encoder) in our words; any other with ffmpeg's last line
// after "视频编码失败".
Failure runFailure(const EncoderRun& run, const QString& folder);

}  // namespace pavexa
