/*
 * Splits the modules of a screen into groups, one per power supply, and draws each supply wired to
 * its group. computePower checks the inputs and cuts the groups, and powerGrid gives the page
 * metrics. layoutPowerGroup puts a supply at the centre of its group and writes the branches from
 * powerBranches as path texts, which readPowerPath turns back into segments for the drawing.
 * Module indexes tie the steps together, so the same column count must be used throughout.
 */
#include "app/drawing/model/power.h"

#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <stdexcept>

#include "app/core/number_text.h"
#include "app/drawing/model/form_field.h"

namespace pavexa {

namespace {

const QString kCapacityMessage = QStringLiteral("当前电源可用功率不足以带载一个模组，请调整电源配置。");

const QString kWire = QStringLiteral("#db19e9");
const QString kSupply = QStringLiteral("#228822");
const QString kGridLine = QStringLiteral("#969696");
const QString kPowerText = QStringLiteral("#26384d");

const QString kUpper = QStringLiteral("upper");
const QString kLeft = QStringLiteral("left");
const QString kRight = QStringLiteral("right");

constexpr double kGridTop = 120;

int rowOf(int module, int cols) {
    return module / cols;
}
int columnOf(int module, int cols) {
    return module % cols;
}

// Centre line of a module row.
double rowCentre(int module, int cols, double cellH) {
    // With 5 columns and cells 40 high, module 7 is in row 1, so its centre is at 1.5 * 40 + 120 =
    // 180.
    return (rowOf(module, cols) + 0.5) * cellH + kGridTop;
}

QString pathText(std::initializer_list<std::pair<char, QList<double>>> commands) {
    QStringList parts;
    for (const auto& [letter, numbers] : commands) {
        parts << QString(QChar(letter));
        for (double n : numbers)
            parts << plainNumber(n);
    }
    return parts.join(u' ');
}

double readPathNumber(const QStringList& tokens, qsizetype index) {
    // The index may lie past the last token, as when a text ends in a bare "V"; that fails like a
    // bad number.
    const std::optional<double> value = index < tokens.size() ? readReal(tokens[index]) : std::nullopt;
    if (!value) throw std::invalid_argument("Invalid double");
    return *value;
}

// Appends the operations of the power diagram.
class PowerDiagram {
  public:
    // Keeps references to the model and its params, so the model must outlive the diagram. The
    // grouping runs here, so a refused input throws before any operation is appended.
    explicit PowerDiagram(const DrawModel& model)
        : m_(model), p_(model.params), info_(computePower(model)), grid_(powerGrid(model)) {}

    DrawDoc render() {
        const double centre = grid_.docW / 2;
        const auto cols = static_cast<int>(p_.cols);
        const auto rows = static_cast<int>(p_.rows);
        const auto supplies = info_.groups.size();
        text(centre, 34, 23, QStringLiteral("LED 电源连接图 · 整屏模组供电分区"));
        text(centre, 62, 14,
             QStringLiteral("%1列 × %2行　模组 ").arg(cols).arg(rows) + fmt(m_.moduleW) + u'×' +
                 fmt(m_.moduleH) + QStringLiteral("mm　显示区域 ") + fmt(m_.width) + u'×' + fmt(m_.height) +
                 QStringLiteral("mm"));
        text(centre, 88, 14,
             QStringLiteral("指定 %1块 / 台　功率限制后最多 %2块 / 台　横向最多 %3列　电源 %4台 × ")
                     .arg(p_.modulesPerSupply)
                     .arg(info_.capacity)
                     .arg(p_.powerGroupColumns)
                     .arg(supplies) +
                 fmt(p_.supplyWatts) + u'W');

        for (int j = 0; j <= cols; ++j) {
            const double x = grid_.left + j * grid_.cellW;
            line(x, kGridTop, x, kGridTop + grid_.gridH, kGridLine, 0.8);
        }
        for (int j = 0; j <= rows; ++j) {
            const double y = kGridTop + j * grid_.cellH;
            line(grid_.left, y, grid_.left + grid_.gridW, y, kGridLine, 0.8);
        }

        for (const ModuleGroup& group : info_.groups)
            supplyGroup(layoutPowerGroup(m_, group), cols);

        text(centre, kGridTop + grid_.gridH + 32, 16,
             QStringLiteral("电源数量：%1台　电源额定总功率：").arg(supplies) +
                 fmt(info_.totalSupplyWatts / 1000) + QStringLiteral("kW　模组标称总功耗：") +
                 fmt(info_.totalModuleWatts / 1000) + QStringLiteral("kW"));
        text(centre, grid_.docH - 50, 12,
             QStringLiteral("绿色：电源　紫色：按组内模组坐标计算的供电支路（不区分正负极）　DC ") +
                 fmt(p_.voltage) + u'V');
        text(centre, grid_.docH - 25, 12,
             QStringLiteral("每组横向不超过3列，功率不足时减小组容量，区域尾组独立配置；电源符号固定大小，线"
                            "路随实际布局重算。"));
        // Moves the collected operations out, so render can be called only once per object.
        return DrawDoc(grid_.docW, grid_.docH, std::move(ops_));
    }

  private:
    void text(double x, double y, double size, const QString& content) {
        ops_.push_back(std::make_unique<TextOp>(x, y, size, content, kPowerText, QStringLiteral("middle")));
    }

    void line(double x1, double y1, double x2, double y2, const QString& color = kWire, double width = 1) {
        ops_.push_back(std::make_unique<LineOp>(x1, y1, x2, y2, width, color, false));
    }

    void path(const QString& pathText, const QString& color) {
        for (const QLineF& segment : readPowerPath(pathText))
            line(segment.x1(), segment.y1(), segment.x2(), segment.y2(), color);
    }

    void supplyGroup(const PowerLayout& layout, int cols) {
        for (const PowerBranch& branch : layout.branches) {
            for (const QString& wire : branch.paths)
                path(wire, kWire);
            for (int module : branch.modules) {
                const double y = rowCentre(module, cols, grid_.cellH);
                line(branch.tapX, y, branch.trunkX, y);
            }
        }
        // The symbol hides the wires under it. Its inner outline is inset by 0.2 of the width and
        // 0.08 of the height, and is 0.6 and 0.84 of them in size.
        const double left = layout.x - 6;
        // 6 and 14 are half of the fixed 12 x 28 symbol. layoutPowerGroup starts its wires at the
        // same y - 14, so the two must change together.
        const double top = layout.y - 14;
        ops_.push_back(std::make_unique<RectOp>(left, top, 12, 28, 1.8, kSupply, QStringLiteral("white")));
        ops_.push_back(std::make_unique<RectOp>(left + 2.4, top + 2.24, 7.2, 23.52, 0.7, kSupply));
    }

    const DrawModel& m_;
    const DrawParams& p_;
    const PowerInfo info_;
    const PowerGrid grid_;
    DrawDoc::Ops ops_;
};

}  // namespace

PowerInfo computePower(const DrawModel& model) {
    const DrawParams& p = model.params;
    if (const QString refused = firstFieldRefusal(p, FieldCheck::power); !refused.isEmpty())
        throw Failure::badInput(refused);
    // A 200 W supply loaded to 80 percent gives 160 W; with 30 W modules that is 5.33, rounded
    // down to 5. Asking for 8 modules per supply then still gives 5, asking for 4 gives 4.
    const double limit = std::floor(p.supplyWatts * p.loadPercent / 100 / p.moduleWatts);
    const double capacity = std::min(static_cast<double>(p.modulesPerSupply), limit);
    // A capacity of 0 would also keep the loop that cuts the runs from advancing.
    if (!(capacity >= 1)) throw Failure::badInput(kCapacityMessage);

    PowerInfo info;
    info.capacity = static_cast<int>(capacity);
    const auto cols = static_cast<int>(p.cols);
    const auto rows = static_cast<int>(p.rows);
    const auto bandColumns = static_cast<int>(p.powerGroupColumns);
    for (int start = 0; start < cols; start += bandColumns) {
        const int width = std::min(bandColumns, cols - start);
        ModuleGroup band;
        // Odd rows run backwards, so consecutive modules are neighbours. With 5 columns in bands
        // of 3, the first band starts 0, 1, 2, 7, 6, 5 and the second, only 2 wide, 3, 4, 9, 8.
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < width; ++k)
                band.append(start + (r % 2 == 0 ? k : width - 1 - k) + r * cols);
        // The tail piece of a band stays on its own.
        for (qsizetype i = 0; i < band.size(); i += info.capacity)
            info.groups.append(band.mid(i, info.capacity));
        ++info.regions;
    }
    // The cast comes first so that the product is computed in double and cannot overflow int.
    info.totalModuleWatts = static_cast<double>(cols) * rows * p.moduleWatts;
    info.totalSupplyWatts = static_cast<double>(info.groups.size()) * p.supplyWatts;
    return info;
}

PowerGrid powerGrid(const DrawModel& model) {
    PowerGrid g;
    // Cells are 0.3 of the module's size but at least 48 x 40, so that the fixed 12 x 28 symbol
    // fits into one.
    g.cellW = std::max(model.moduleW * 0.3, 48.0);
    g.cellH = std::max(model.moduleH * 0.3, 40.0);
    g.gridW = model.params.cols * g.cellW;
    g.gridH = model.params.rows * g.cellH;
    // At least 60 stays free on each side. Four cells of 96 are 384 wide, so the page is 1080 and
    // the grid starts at (1080 - 384) / 2 = 348.
    g.docW = std::max(g.gridW + 120, 1080.0);
    g.docH = g.gridH + 240;
    g.left = (g.docW - g.gridW) / 2;
    g.top = kGridTop;
    return g;
}

QList<PowerBranch> powerBranches(const ModuleGroup& group, int cols) {
    std::map<int, ModuleGroup> byColumn;  // ascending columns
    for (int module : group)
        byColumn[columnOf(module, cols)].append(module);
    QList<PowerBranch> branches;
    if (byColumn.size() >= 2) {
        for (auto& [column, modules] : byColumn) {
            // Within a column a larger index is a lower row, so first() becomes the top module and
            // last() the bottom one, which layoutPowerGroup uses as the ends of the trunk.
            std::sort(modules.begin(), modules.end());
            const qsizetype k = branches.size();
            const QString side = byColumn.size() == 3 ? (k == 0   ? kLeft
                                                         : k == 1 ? kUpper
                                                                  : kRight)
                                                      : (k == 0 ? kLeft : kRight);
            branches.append(PowerBranch{side, modules, 0, 0, {}});
        }
        return branches;
    }
    // One column: up to three runs in the group's own order.
    const qsizetype n = group.size();
    // Rounding up favours the earlier runs: 7 modules split 3, 2, 2; 5 split 2, 2, 1; 2 split 1,
    // 1, 0.
    const qsizetype upper = (n + 2) / 3;
    const qsizetype left = (n - upper + 1) / 2;
    const std::pair<QString, ModuleGroup> runs[] = {
        {kUpper, group.mid(0, upper)}, {kLeft, group.mid(upper, left)}, {kRight, group.mid(upper + left)}};
    // Empty runs are dropped because layoutPowerGroup takes first() and last() of each branch,
    // which need at least one module.
    for (const auto& [side, modules] : runs)
        if (!modules.isEmpty()) branches.append(PowerBranch{side, modules, 0, 0, {}});
    return branches;
}

PowerLayout layoutPowerGroup(const DrawModel& model, const ModuleGroup& group) {
    const auto cols = static_cast<int>(model.params.cols);
    const PowerGrid grid = powerGrid(model);
    int minRow = INT_MAX, maxRow = INT_MIN, minCol = INT_MAX, maxCol = INT_MIN;
    for (int module : group) {
        minRow = std::min(minRow, rowOf(module, cols));
        maxRow = std::max(maxRow, rowOf(module, cols));
        minCol = std::min(minCol, columnOf(module, cols));
        maxCol = std::max(maxCol, columnOf(module, cols));
    }
    PowerLayout layout;
    // Columns 3 and 4 give (3 + 4 + 1) / 2 = 4, the line between them; column 3 alone gives 3.5,
    // its own centre.
    layout.x = grid.left + (minCol + maxCol + 1) / 2.0 * grid.cellW;
    layout.y = (minRow + maxRow + 1) / 2.0 * grid.cellH + kGridTop;
    const double supplyTop = layout.y - 14;
    const bool singleColumn = minCol == maxCol;

    layout.branches = powerBranches(group, cols);
    const auto n = static_cast<double>(layout.branches.size());
    for (qsizetype k = 0; k < layout.branches.size(); ++k) {
        PowerBranch& branch = layout.branches[k];
        const int first = branch.modules.first();
        const int last = branch.modules.last();
        const double colLeft = grid.left + columnOf(first, cols) * grid.cellW;
        const double colCentre = colLeft + grid.cellW / 2;
        const double yFirst = rowCentre(first, cols, grid.cellH);
        const double yLast = rowCentre(last, cols, grid.cellH);
        const bool upper = branch.side == kUpper;
        const bool right = branch.side == kRight;

        // Branches leave the supply side by side, 4 apart.
        const double startX = singleColumn ? layout.x + (branch.side == kLeft ? -3
                                                         : right              ? 3
                                                                              : 0)
                                           : layout.x + (k - (n - 1) / 2) * 4;
        // In a single column the upper branch goes straight up from the supply, while the others
        // run 8 inside a side edge of the cell.
        branch.trunkX = singleColumn && upper  ? startX
                        : branch.side == kLeft ? colLeft + 8
                                               : colLeft + grid.cellW - 8;
        // Neighbouring branches turn at different heights so their runs do not overlap.
        const double lift = singleColumn ? 0 : 5.0 * k;
        // The turn lies above both the first module's centre and the symbol. With supplyTop at 200
        // and yFirst at 240, branches 0, 1 and 2 of a group three columns wide turn at 194, 189
        // and 184.
        const double turn = std::min(yFirst - 6, supplyTop - 6 - lift);
        // In a single column the supply sits on the column centre, so the upper and left taps end
        // 16 left of it, beyond the symbol's half width of 6.
        branch.tapX = colCentre - (singleColumn && !right ? 16 : 0);

        if (singleColumn && upper) {
            // The min keeps this wire from running down: a lone module has its centre 14 below
            // supplyTop, and the segment then has no length.
            branch.paths << pathText({{'M', {startX, supplyTop}}, {'V', {std::min(yFirst, supplyTop)}}});
        } else {
            // The inner min is at most turn, which lies at least 6 above yFirst, so the last V
            // ends at yFirst, where the second path begins.
            branch.paths << pathText({{'M', {startX, supplyTop}},
                                      {'V', {turn}},
                                      {'H', {branch.trunkX}},
                                      {'V', {std::max(std::min(yLast, turn), yFirst)}}});
            branch.paths << pathText({{'M', {branch.trunkX, yFirst}}, {'V', {yLast}}});
        }
    }
    return layout;
}

QList<QLineF> readPowerPath(const QString& path) {
    static const QRegularExpression command(QStringLiteral("([MVH])"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString spaced = path;
    // Spaces around the letters let a tight text split too: "M10 20V5" becomes M, 10, 20, V, 5 and
    // yields one segment from (10, 20) to (10, 5).
    spaced.replace(command, QStringLiteral(" \\1 "));
    const QStringList tokens = spaced.trimmed().split(blanks);
    QList<QLineF> segments;
    QPointF pen(0, 0);
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString& token = tokens[i];
        if (token == u"M") {
            // x is read in a statement of its own because C++ does not fix the order of two ++i in
            // one argument list.
            const double x = readPathNumber(tokens, ++i);
            pen = QPointF(x, readPathNumber(tokens, ++i));
        } else if (token == u"V" || token == u"H") {
            const double value = readPathNumber(tokens, ++i);
            const QPointF to = token == u"V" ? QPointF(pen.x(), value) : QPointF(value, pen.y());
            segments.append(QLineF(pen, to));
            pen = to;
        }
    }
    return segments;
}

DrawDoc renderPower(const DrawModel& model) {
    return PowerDiagram(model).render();
}

}  // namespace pavexa
