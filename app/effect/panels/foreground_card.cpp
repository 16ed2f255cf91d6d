/*
 * Shows the mask tool's settings and passes changes to it. The card holds no settings of its own:
 * each control calls the MaskTool inside EditorState, and refresh() reads mode, size, hardness and
 * visibility back from it. Everything is disabled while the tool is unavailable, and the hint then
 * asks for a background photo.
 */
#include "app/effect/panels/foreground_card.h"

#include <QLabel>

#include <cmath>

#include "app/effect/editor/editor_state.h"
#include "app/widgets/side_column.h"

namespace pavexa {

namespace {

const SideButton::Look kChosenLook{.background = QColor(0x3D, 0x8B, 0xFD), .foreground = Qt::white};

// Rounds instead of cutting off: 0.29 * 100 is slightly below 29 in floating point and would
// otherwise show as "28 %".
QString percentText(double share) {
    return QString::number(std::lround(share * 100)) + QStringLiteral(" %");
}

}  // namespace

ForegroundCard::ForegroundCard(EditorState& state) : StateCard(state, QStringLiteral("前景遮挡")) {
    // The handlers below keep this reference, so the state must outlive the card.
    MaskTool& tool = state.maskTool;
    QList<QWidget*> row;
    for (const auto& [mode, label, name] :
         {std::tuple(MaskMode::Off, "选择", "maskSelect"), std::tuple(MaskMode::Brush, "画笔", "maskBrush"),
          std::tuple(MaskMode::Eraser, "橡皮", "maskEraser"),
          std::tuple(MaskMode::Polygon, "多边形", "maskPolygon")}) {
        // mode is captured by value, so each button keeps the mode of its own loop pass.
        auto* button = new SideButton(QString::fromUtf8(label), [&tool, mode] { tool.setMode(mode); });
        button->setObjectName(QLatin1String(name));
        // Starts as not chosen, which matches the default look of a new button; refresh() relies
        // on the two agreeing.
        modes_.append({mode, button, false});
        row.append(button);
    }
    // Four tools side by side leave "多边形" too little room in the column: two rows of two.
    addChild(evenRow(row.mid(0, 2), 6));
    // Takes the rest of the list, so a fifth tool would land in this second row.
    addChild(evenRow(row.mid(2), 6));
    size_ = new SliderRow(QStringLiteral("大小"), {2, 400, 1},
                          [&tool](double value) { tool.setBrushSize(value); });
    size_->setObjectName(QStringLiteral("maskBrushSize"));
    addChild(size_);
    hardness_ = new SliderRow(QStringLiteral("硬度"), {0, 1, 0.01},
                              [&tool](double value) { tool.setHardness(value); });
    hardness_->setObjectName(QStringLiteral("maskHardness"));
    addChild(hardness_);
    show_ =
        new CheckRow(QStringLiteral("显示遮挡"), tool.showMask(), [&tool](bool on) { tool.setShowMask(on); });
    show_->setObjectName(QStringLiteral("showMask"));
    addChild(show_);
    clear_ = new SideButton(QStringLiteral("清除遮挡"), [&tool] { tool.clear(); });
    clear_->setObjectName(QStringLiteral("clearMask"));
    addChild(clear_);
    hint_ = hint({});
    addChild(hint_);
    refresh();
}

void ForegroundCard::refresh() {
    const MaskTool& tool = state_.maskTool;
    const bool available = tool.available();
    for (ModeButton& mode : modes_) {
        mode.button->setEnabled(available);
        // An unavailable tool highlights no button, even though it may still report a mode.
        const bool chosen = available && tool.mode() == mode.mode;
        // The look is set only when the choice changes, so frequent refreshes do not restyle all
        // the buttons.
        if (chosen != mode.chosen) mode.button->setLook(chosen ? kChosenLook : SideButton::Look{});
        mode.chosen = chosen;
    }
    size_->setEnabled(available);
    hardness_->setEnabled(available);
    show_->setEnabled(available);
    // Clearing also needs an existing mask, so the button is off on a photo that has none.
    clear_->setEnabled(available && !state_.scene().foregroundMask.isNull());
    size_->setValue(tool.brushSize(), QString::number(tool.brushSize()) + QStringLiteral(" px"));
    // Hardness is held as a share from 0 to 1 and shown in percent: 0.8 reads "80 %".
    hardness_->setValue(tool.hardness(), percentText(tool.hardness()));
    show_->setValue(tool.showMask());
    // Availability is tested before the mode, so the polygon instructions never show without a
    // photo to draw on.
    setHintText(hint_, !available ? QStringLiteral("请先上传现场照片作为背景")
                       : tool.mode() == MaskMode::Polygon
                           ? QStringLiteral("单击添加顶点，双击或 Enter 闭合填充，Esc 取消")
                           : QStringLiteral("在照片上涂出挡在屏体前的物体；Esc 结束"));
}

}  // namespace pavexa
