#pragma once

#include <functional>

#include "app/drawing/model/model.h"

namespace pavexa::test {

// A model the documents are checked over, named for what it stresses.
struct DocumentModel {
    const char* name;
    std::function<void(DrawParams&)> change;
};

// Split pieces, no kerf, the largest screen, a portrait custom module, no frame, inner and frame
// tubes of one section, short bars with fractional lengths, cabinets on one phase, bars longer
// than any piece, curved screens.
inline const DocumentModel kDocumentModels[] = {
    {"default", [](DrawParams&) {}},
    {"zero kerf", [](DrawParams& p) { p.kerf = 0; }},
    {"200 x 200 modules",
     [](DrawParams& p) {
         p.cols = 200;
         p.rows = 200;
     }},
    {"portrait custom",
     [](DrawParams& p) {
         p.preset = kCustomPreset;
         p.mw = 500;
         p.mh = 250;
         p.pxW = 269;
         p.pxH = 134;
         p.portrait = true;
         p.cols = 8;
         p.rows = 6;
     }},
    {"embedded", [](DrawParams& p) { p.gap = 20; }},
    {"shared section",
     [](DrawParams& p) {
         p.frameW = 40;
         p.frameH = 20;
     }},
    {"short fractional bars",
     [](DrawParams& p) {
         p.preset = QStringLiteral("9");
         p.mw = 600;
         p.mh = 337.5;
         p.cols = 5;
         p.rows = 7;
         p.stockLength = 500;
         p.kerf = 2.5;
     }},
    {"cabinets single phase",
     [](DrawParams& p) {
         p.preset = QStringLiteral("15");
         p.mw = 640;
         p.mh = 480;
         p.cols = 30;
         p.rows = 20;
         p.phases = 1;
     }},
    {"long bars",
     [](DrawParams& p) {
         p.stockLength = 20000;
         p.kerf = 20;
     }},
    // Curved screens: straight pieces between the vertical tubes; rolled runs longer than a bar.
    {"curved chords", [](DrawParams& p) { p.arcAngle = 3; }},
    {"curved rolled convex",
     [](DrawParams& p) {
         p.arcAngle = 3;
         p.convex = true;
         p.arcTubes = 1;
     }},
};

}  // namespace pavexa::test
