#pragma once

#include <QString>

namespace pavexa {

// One video format the effect tool exports.
struct VideoFormat {
    const char* key;         // its name and its file extension
    const char* codecWords;  // the encoder's options for it
    const char* label;       // the choice the export card shows
};

// Every video format, the default first. The window's export card and pavexa render both take
// their choices from here.
inline constexpr VideoFormat kVideoFormats[] = {
    {"mp4", "-c:v libx264 -preset veryfast -crf 18 -pix_fmt yuv420p", "MP4（H.264）"},
    {"webm", "-c:v libvpx -b:v 8M -pix_fmt yuv420p", "WebM（VP8）"},
};

// The format named `key`, or null for a name that is none of them.
const VideoFormat* findVideoFormat(const QString& key);

// The format named `key`; any other name gets the last format, as it always has.
const VideoFormat& videoFormat(const QString& key);

}  // namespace pavexa
