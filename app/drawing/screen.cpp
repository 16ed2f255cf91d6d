/*
 * Builds the drawing screen as a bare widget with an object name.
 */
#include "app/drawing/screen.h"

namespace pavexa {

DrawingScreen::DrawingScreen(QWidget* parent) : QWidget(parent) { setObjectName("DrawingScreen"); }

}  // namespace pavexa
