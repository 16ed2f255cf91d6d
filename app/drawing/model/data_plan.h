#pragma once

#include <QList>
#include <QtGlobal>

#include "app/drawing/model/model.h"

namespace pavexa {

// Pixels of one module as mounted: a preset's, or a custom module's own.
struct ModulePixels {
    qint64 across = 0;
    qint64 down = 0;
};

ModulePixels modulePixels(const DrawModel& model);

// One receiving card and the modules it drives; edge cards drive part of a block.
struct ReceivingCard {
    int number = 0;           // 1-based, in cabling order
    int column = 0, row = 0;  // its first module
    int columns = 0, rows = 0;
    qint64 pixels = 0;
};

// One sending-card port and the cards chained on it, in cabling order.
struct DataPort {
    QList<int> cards;  // indices into DataPlan::cards
    qint64 pixels = 0;
};

// How a screen's pixels reach it: cards, ports and sending cards.
struct DataPlan {
    ModulePixels module;
    int blockColumns = 0, blockRows = 0;  // modules one card drives across and down
    int cardColumns = 0, cardRows = 0;
    qint64 screenPxW = 0, screenPxH = 0;
    QList<ReceivingCard> cards;  // serpentine by card columns: down the first, up the next, ...
    qint64 portCapacity = 0;     // pixels one port carries at the frame rate and bit depth
    QList<DataPort> ports;
    int senders = 0;
};

// The pixels one port carries: rate / frame rate / (3 colours x bit depth), rounded down.
qint64 portCapacity(const DrawParams& params);

// Throws Failure when one module is larger than a card's area or one card's block holds more
// pixels than a port carries.
DataPlan computeDataPlan(const DrawModel& model);

}  // namespace pavexa
