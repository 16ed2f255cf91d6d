/*
 * Draws how a screen's receiving cards are chained to network ports: the module grid, a block for
 * each card, a coloured chain with an arrow and label for each port, and texts above and below.
 * The constructor computes the data plan and derives cell and page sizes from it. render then lets
 * each drawing method append operations to ops_ and moves them into the document. Blocks, chains
 * and port labels all take their positions from blockOf, so they stay aligned when the cell size
 * changes.
 */
#include "app/drawing/model/data_diagram.h"

#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <array>
#include <optional>

#include "app/core/number_text.h"
#include "app/drawing/model/data_plan.h"

namespace pavexa {

namespace {

const QString kText = QStringLiteral("#26384d");
const QString kGridLine = QStringLiteral("#cfd4dc");
const QString kCardLine = QStringLiteral("#34495e");

// Neighbouring ports differ in colour; the palette repeats after eight ports.
const std::array<QString, 8> kPortColors = {
    QStringLiteral("#e6194b"), QStringLiteral("#3cb44b"), QStringLiteral("#4363d8"),
    QStringLiteral("#f58231"), QStringLiteral("#911eb4"), QStringLiteral("#0f9db8"),
    QStringLiteral("#d81ba8"), QStringLiteral("#9a6324"),
};

// Leaves room above the grid for the three lines of header(), the lowest of which has its baseline
// at 88.
constexpr double kTop = 120;
constexpr double kMinCellW = 48;
constexpr double kMinCellH = 40;
// A card block at least this big holds its number, its port's label and the line between them.
constexpr double kMinBlockW = 96;
constexpr double kMinBlockH = 72;
constexpr double kNumberSize = 9;
constexpr double kInset = 4;
constexpr double kChainWidth = 2;
constexpr double kArrowLength = 10;
// A text's box runs from 0.9 of its size above the baseline to 0.55 below it.
constexpr double kAboveBaseline = 0.9;
constexpr double kBelowBaseline = 0.55;
// 1.45 times the text size: a label of size 10 needs 14.5 of height.
constexpr double kLineHeight = kAboveBaseline + kBelowBaseline;
// The card's number: its baseline and the bottom of its box below the block's top.
constexpr double kNumberBaseline = kInset + kNumberSize * kAboveBaseline;
// 4 + 9 × 0.9 = 12.1 for the baseline, and 12.1 + 9 × 0.55 = 17.05 for the bottom.
constexpr double kNumberBottom = kNumberBaseline + kNumberSize * kBelowBaseline;

// A generous estimate of a text's width in the bundled font: full width for CJK, about 0.6 of
// the size for Latin letters, digits and signs.
double textWidth(const QString& text, double size) {
    // "网口 1" at size 10 counts as 2 × 10 for the two CJK characters and 2 × 6 for the space and
    // the digit, 32 in all.
    double width = 0;
    for (const QChar c : text)
        width += (c.unicode() >= 0x2E80 ? 1.0 : 0.6) * size;
    return width;
}

// Keeps references to the model and its parameters, so it must not outlive them. render moves ops_
// away, which makes an instance good for one drawing.
class DataDiagram {
  public:
    explicit DataDiagram(const DrawModel& model)
        : m_(model), p_(model.params), plan_(computeDataPlan(model)) {
        // The largest of three widths wins: the module at 0.3, the smallest cell, and one column's
        // share of the smallest block. A module 100 wide gives 30, so a block of one column gets a
        // cell of 96 and a block of two columns gets cells of 48. The height below follows the
        // same rule.
        cellW_ = std::max({m_.moduleW * 0.3, kMinCellW, kMinBlockW / plan_.blockColumns});
        cellH_ = std::max({m_.moduleH * 0.3, kMinCellH, kMinBlockH / plan_.blockRows});
        gridW_ = p_.cols * cellW_;
        gridH_ = p_.rows * cellH_;
        // A grid 600 wide gets a page of 1080 and starts at 240; one 1500 wide gets 1620 and keeps
        // 60 on each side.
        docW_ = std::max(gridW_ + 120, 1080.0);
        // kTop above the grid and another 120 below it for the footer.
        docH_ = gridH_ + 240;
        left_ = (docW_ - gridW_) / 2;
    }

    // The operations must all be in ops_ before the last line, which hands their ownership to the
    // document.
    DrawDoc render() {
        header();
        moduleGrid();
        for (const ReceivingCard& card : plan_.cards)
            cardBlock(card);
        for (qsizetype i = 0; i < plan_.ports.size(); ++i)
            chain(static_cast<int>(i));
        footer();
        return DrawDoc(docW_, docH_, std::move(ops_));
    }

  private:
    void text(double x, double y, double size, const QString& content, const QString& color = kText,
              const QString& anchor = QStringLiteral("middle")) {
        ops_.push_back(std::make_unique<TextOp>(x, y, size, content, color, anchor));
    }

    void line(QPointF from, QPointF to, const QString& color, double width) {
        ops_.push_back(std::make_unique<LineOp>(from.x(), from.y(), to.x(), to.y(), width, color, false));
    }

    // The card's column and row count modules from zero at the grid's top left. With left_ = 60
    // and cells 96 wide, a card at column 2 that spans 2 columns starts at 252 and is 192 wide.
    QRectF blockOf(const ReceivingCard& card) const {
        return {left_ + card.column * cellW_, kTop + card.row * cellH_, card.columns * cellW_,
                card.rows * cellH_};
    }

    void header() {
        const double centre = docW_ / 2;
        const ModulePixels& module = plan_.module;
        text(centre, 34, 23, QStringLiteral("LED 数据连接图 · 接收卡与网口走线"));
        QString sizes = QStringLiteral("%1列 × %2行　模组 %3×%4 px　整屏 %5×%6 px")
                            .arg(p_.cols)
                            .arg(p_.rows)
                            .arg(module.across)
                            .arg(module.down)
                            .arg(plan_.screenPxW)
                            .arg(plan_.screenPxH);
        text(centre, 62, 14, sizes);
        text(centre, 88, 14,
             QStringLiteral("接收卡带载 %1×%2 px（%3×%4 块模组）　网口 ")
                     .arg(p_.cardPxW)
                     .arg(p_.cardPxH)
                     .arg(plan_.blockColumns)
                     .arg(plan_.blockRows) +
                 fmt(p_.portMbps) + QStringLiteral(" Mbps · ") + fmt(p_.frameRate) +
                 QStringLiteral(" Hz · %1 bit").arg(p_.bitDepth));
    }

    void moduleGrid() {
        // Runs up to and including cols, because n cells have n + 1 edges; the rows below do the
        // same.
        for (qint64 j = 0; j <= p_.cols; ++j) {
            const double x = left_ + j * cellW_;
            line({x, kTop}, {x, kTop + gridH_}, kGridLine, 0.6);
        }
        for (qint64 j = 0; j <= p_.rows; ++j) {
            const double y = kTop + j * cellH_;
            line({left_, y}, {left_ + gridW_, y}, kGridLine, 0.6);
        }
    }

    // The number sits in the top left corner, clear of the chain through the card's centre.
    void cardBlock(const ReceivingCard& card) {
        const QRectF block = blockOf(card);
        ops_.push_back(
            std::make_unique<RectOp>(block.x(), block.y(), block.width(), block.height(), 1.4, kCardLine));
        // A number that does not fit is left out, and portLabel asks the same question to know
        // whether the corner is taken.
        if (numberFits(card))
            text(block.x() + kInset, block.y() + kInset + kNumberSize - 2, kNumberSize,
                 QString::number(card.number), kCardLine, QStringLiteral("start"));
    }

    // The number must fit the left half of the block less two insets, and the upper half must
    // reach 2 below the number's box, at least 19.05, to stay clear of the chain. In a block 96
    // wide that leaves 48 - 8 = 40, enough for seven digits of 5.4.
    bool numberFits(const ReceivingCard& card) const {
        const QRectF block = blockOf(card);
        return textWidth(QString::number(card.number), kNumberSize) <= block.width() / 2 - 2 * kInset &&
               block.height() / 2 >= kNumberBottom + 2;
    }

    // A port's cards are indexes into plan_.cards, in chain order. The list must not be empty,
    // since its first card carries the arrow and the label.
    void chain(int index) {
        const DataPort& port = plan_.ports[index];
        const QString& color = kPortColors[index % kPortColors.size()];
        QList<QPointF> centres;
        for (int card : port.cards)
            centres.append(blockOf(plan_.cards[card]).center());
        for (qsizetype i = 1; i < centres.size(); ++i)
            line(centres[i - 1], centres[i], color, kChainWidth);

        // A chain of one card gets a short lead to the right so that its arrow has a direction.
        const QPointF start = centres.first();
        QPointF direction(1, 0);
        if (centres.size() > 1) {
            // Only the sign of each coordinate is kept, so the arrow's size does not depend on how
            // far apart the cards lie: a step of 72 straight down becomes (0, 1).
            const QPointF step = centres[1] - start;
            direction = QPointF(step.x() > 0   ? 1
                                : step.x() < 0 ? -1
                                               : 0,
                                step.y() > 0   ? 1
                                : step.y() < 0 ? -1
                                               : 0);
        } else {
            // The lead is 14 long and so runs 4 past the arrow's tip at 10.
            line(start, start + direction * (kArrowLength + 4), color, kChainWidth);
        }
        const QPointF tip = start + direction * kArrowLength;
        const QPointF back = tip - direction * 7;
        // The direction turned by a quarter and made 4 long. For a chain running down, the tip
        // lies 10 below the centre and the wings start 3 below it, 4 to the left and right. For
        // one running sideways they reach 4 below the centre, which portLabel clears by starting
        // at 6.
        const QPointF side(-direction.y() * 4, direction.x() * 4);
        line(back + side, tip, color, kChainWidth);
        line(back - side, tip, color, kChainWidth);

        portLabel(index, plan_.cards[port.cards.first()], direction, color);
    }

    // The label goes into the half of the first card that the chain leaves free: above the
    // centre when the chain runs down, else below it, clear of the card's number and of the
    // arrow's wings, which reach a little past the centre.
    void portLabel(int index, const ReceivingCard& card, QPointF direction, const QString& color) {
        const QRectF block = blockOf(card);
        // y grows downwards, so a positive step means the chain leaves through the lower half.
        const bool above = direction.y() > 0;
        const double top =
            above ? block.top() + (numberFits(card) ? kNumberBottom + 2 : kInset) : block.center().y() + 6;
        // In a block 72 high with a number, the upper half offers 19.05 to 32, or 12.95: size 8
        // needs 11.6 and fits, size 9 needs 13.05 and does not. The lower half offers 42 to 70,
        // enough for size 10.
        const double bottom = above ? block.center().y() - kInset : block.bottom() - 2;
        const QString full = QStringLiteral("网口 %1 · ").arg(index + 1) +
                             groupedDigits(plan_.ports[index].pixels) + QStringLiteral(" px");
        const QString brief = QStringLiteral("网口 %1").arg(index + 1);
        // The full label is tried at sizes 10 down to 7 before the brief one gets its turn, so the
        // pixel count is kept at the cost of smaller text. When neither fits at 7, the port goes
        // without a label.
        for (const QString& label : {full, brief}) {
            for (double size = 10; size >= 7; size -= 1) {
                if (kLineHeight * size > bottom - top || textWidth(label, size) > block.width() - 2 * kInset)
                    continue;
                // `bottom` is the lower edge of the text's box, so the baseline lies 0.55 of the
                // size above it, 4.4 for size 8.
                text(block.x() + kInset, bottom - kBelowBaseline * size, size, label, color,
                     QStringLiteral("start"));
                return;
            }
        }
    }

    // The first line is placed from the grid and the other two from the page's bottom edge. As
    // docH_ is the grid's height plus 240, their baselines come 32, 70 and 95 below the grid.
    void footer() {
        const double centre = docW_ / 2;
        text(centre, kTop + gridH_ + 32, 16,
             QStringLiteral("接收卡 %1 张　网口 %2 个　发送卡 %3 台（每台 %4 口）　单网口容量 ")
                     .arg(plan_.cards.size())
                     .arg(plan_.ports.size())
                     .arg(plan_.senders)
                     .arg(p_.portsPerSender) +
                 groupedDigits(plan_.portCapacity) + QStringLiteral(" px"));
        text(centre, docH_ - 50, 12,
             QStringLiteral("深色框：接收卡带载区域，编号为级联顺序　彩色线：各网口级联走线，箭头为起点"));
        text(centre, docH_ - 25, 12,
             QStringLiteral(
                 "接收卡带载整块模组，按卡列蛇形级联（第一列向下，下一列向上）；下一张卡将超过网口容量时"
                 "换用下一网口。"));
    }

    const DrawModel& m_;
    const DrawParams& p_;
    // Initialised after the references above and never changed, so the card indexes held by its
    // ports stay valid throughout the drawing.
    const DataPlan plan_;
    double cellW_ = 0, cellH_ = 0, gridW_ = 0, gridH_ = 0, docW_ = 0, docH_ = 0, left_ = 0;
    DrawDoc::Ops ops_;
};

}  // namespace

DrawDoc renderDataPlan(const DrawModel& model) {
    // The temporary lives until render has returned, and the model outlives it as the caller's
    // argument.
    return DataDiagram(model).render();
}

}  // namespace pavexa
