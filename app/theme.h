/*
 * Declares applyAppTheme, which works on an already constructed QApplication.
 */
#pragma once

class QApplication;

namespace pavexa {

void applyAppTheme(QApplication& app);

}  // namespace pavexa
