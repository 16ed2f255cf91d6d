/*
 * Divides a screen's modules into receiving-card blocks and chains those cards onto sending-card
 * ports. The block size is settled first, then the cards are listed in cabling order, and the
 * ports are filled greedily from that list, so the order of the cards decides which port each one
 * lands on.
 */
#include "app/drawing/model/data_plan.h"

#include <algorithm>
#include <cmath>

#include "app/core/failure.h"

namespace pavexa {

ModulePixels modulePixels(const DrawModel& model) {
    return {model.modulePxW, model.modulePxH};
}

qint64 portCapacity(const DrawParams& p) {
    // 1000 Mbps at 60 frames and 8 bits gives 1e9 / 60 / 24 = 694444.4, so 694444 pixels.
    return static_cast<qint64>(std::floor(p.portMbps * 1e6 / p.frameRate / (3.0 * p.bitDepth)));
}

DataPlan computeDataPlan(const DrawModel& model) {
    const DrawParams& p = model.params;
    DataPlan plan;
    plan.module = modulePixels(model);
    const ModulePixels& m = plan.module;
    if (m.across > p.cardPxW || m.down > p.cardPxH)
        throw Failure::badInput(QStringLiteral("单个模组 %1×%2 px 超过接收卡带载面积 %3×%4 px。")
                                    .arg(m.across)
                                    .arg(m.down)
                                    .arg(p.cardPxW)
                                    .arg(p.cardPxH));
    plan.portCapacity = portCapacity(p);
    // Whole modules only: a 512 px card over 160 px modules drives 3 across. The check above keeps
    // both counts at 1 or more.
    plan.blockColumns = static_cast<int>(p.cardPxW / m.across);
    plan.blockRows = static_cast<int>(p.cardPxH / m.down);
    const qint64 blockPixels = plan.blockColumns * m.across * plan.blockRows * m.down;
    if (blockPixels > plan.portCapacity)
        throw Failure::badInput(QStringLiteral("单张接收卡带载 %1 px，超过单网口容量 %2 px。")
                                    .arg(blockPixels)
                                    .arg(plan.portCapacity));

    const auto cols = static_cast<int>(p.cols);
    const auto rows = static_cast<int>(p.rows);
    plan.screenPxW = cols * m.across;
    plan.screenPxH = rows * m.down;
    // Rounds up: 10 columns in blocks of 4 need 13 / 4 = 3 cards across.
    plan.cardColumns = (cols + plan.blockColumns - 1) / plan.blockColumns;
    plan.cardRows = (rows + plan.blockRows - 1) / plan.blockRows;
    for (int cc = 0; cc < plan.cardColumns; ++cc) {
        for (int k = 0; k < plan.cardRows; ++k) {
            // Odd card columns run upwards, so with 3 rows the order is 0, 1, 2, then 2, 1, 0, and
            // consecutive cards stay neighbours.
            const int cr = cc % 2 == 0 ? k : plan.cardRows - 1 - k;
            ReceivingCard card;
            card.number = static_cast<int>(plan.cards.size()) + 1;
            card.column = cc * plan.blockColumns;
            card.row = cr * plan.blockRows;
            // Trims the edge card: block 4 starting at column 8 of 10 keeps 2.
            card.columns = std::min(plan.blockColumns, cols - card.column);
            card.rows = std::min(plan.blockRows, rows - card.row);
            card.pixels = card.columns * m.across * card.rows * m.down;
            plan.cards.append(card);
        }
    }

    // A chain closes before the card that would carry it past the capacity.
    for (int i = 0; i < plan.cards.size(); ++i) {
        const qint64 pixels = plan.cards[i].pixels;
        // The isEmpty test must come first, since last() needs an element. A card fits on a fresh
        // port because a full block was checked against the capacity.
        if (plan.ports.isEmpty() || plan.ports.last().pixels + pixels > plan.portCapacity)
            plan.ports.append(DataPort{});
        plan.ports.last().cards.append(i);
        plan.ports.last().pixels += pixels;
    }
    const auto ports = static_cast<int>(plan.ports.size());
    plan.senders = static_cast<int>((ports + p.portsPerSender - 1) / p.portsPerSender);
    return plan;
}

}  // namespace pavexa
