#pragma once

#include "app/core/sent_screen.h"
#include "app/effect/editor/editor_state.h"

namespace pavexa {

// Of the canvas's width and height, the most a newly sent screen's box takes.
inline constexpr double kSentScreenCanvasShare = 0.6;

// Puts a screen sent from the drawing workspace into the scene as one undo step, selects it and
// says so in the message box; returns its id.
//
// The screen linked to the same design is updated: its name, physical size, LED pixels and pitch
// become the sent ones, and its box takes the design's aspect ratio about the same centre at the
// same canvas pixels per millimetre, so a screen fitted to a wall on the photo grows or shrinks
// with the design; rotation, shape, content and the rest stay as the user left them, except that
// a flat screen takes the curve its design has gained. Without one (never sent, or deleted
// since), a new screen shows colour bars and its dimensions, its box of the design's aspect
// ratio centred and as large as fits within kSentScreenCanvasShare of the canvas both ways, and
// a curved design's shape: 弧形 inward, 圆柱 outward, bent by the share of a half circle the
// screen turns through (fully from a half circle on). It takes the place of the first untouched default
// screen (equal to ScreenConfig::create of its id) if the scene has one, and goes on top otherwise.
//
// Throws Failure, with nothing changed, while a video export runs or when a new screen would
// exceed kMaxScreens.
int sendScreen(EditorState& state, const SentScreen& sent);

}  // namespace pavexa
