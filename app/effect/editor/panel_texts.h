#pragma once

#include <QString>

#include "app/core/choice.h"

namespace pavexa {

// The value text of a panel slider: "fontSizePercent" as a whole percentage ("28%"),
// "textAngle" with one decimal and a degree sign ("-12.5°"), every other key as a fraction
// shown in percent (1.25 → "125%").
QString formatOutput(const QString& key, double value);

// The line of the export progress box: "正在导出 7.5 / 15 秒" once the encoder has taken half
// the frames of a 15-second video.
QString exportingText(double progress, int durationSeconds);

// What the panels say while media are being read ("正在读取素材…（2 个）"); empty when none are.
QString loadingText(int loadingCount);

// "n/max", the counter under a text field with a length limit.
QString lengthCounter(int length, int maxLength);

// The long side of the export size for an export resolution choice: 0 for "scene" (the canvas
// size itself), else the number it holds ("1280", "1920", "2560"); 1920 when it holds none.
int exportLongSide(const QString& resolution);

// The export card's choices of resolution and of video length (seconds).
const QList<Choice>& exportResolutionChoices();
const QList<Choice>& exportDurationChoices();

}  // namespace pavexa
