#pragma once

#include <QString>

namespace pavexa {

// How many characters of a name or text from a file a message shows.
inline constexpr qsizetype kDisplayTextMaxChars = 80;

// A name or text from a file (a field name, a media path, a file name) as a message shows it:
// every control or invisible formatting character written as an escape ("\u001b"), so that a
// hostile file cannot retitle or recolour a terminal, move its cursor or turn text around in a
// window, and cut to `maxChars` characters with "…" at the end.
QString displayText(const QString& text, qsizetype maxChars = kDisplayTextMaxChars);

// A whole message as the command line prints it: the same escapes, except for the line breaks
// and tabs the message is laid out with; nothing is cut.
QString displayMessage(const QString& message);

}  // namespace pavexa
