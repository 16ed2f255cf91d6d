/*
 * Looks formats up by exact, case-sensitive key in kVideoFormats.
 */
#include "app/effect/export/video_format.h"

#include <iterator>

namespace pavexa {

const VideoFormat* findVideoFormat(const QString& key) {
    for (const VideoFormat& format : kVideoFormats)
        if (key == QLatin1String(format.key)) return &format;
    return nullptr;
}

const VideoFormat& videoFormat(const QString& key) {
    const VideoFormat* found = findVideoFormat(key);
    // std::end points past the table, so std::prev gives its last entry: "gif" gets webm.
    return found ? *found : *std::prev(std::end(kVideoFormats));
}

}  // namespace pavexa
