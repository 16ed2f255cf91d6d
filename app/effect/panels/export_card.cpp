/*
 * Builds the export column and keeps it in step with the editor state. Selects write the chosen
 * text straight into EditorState and ask for a repaint, while the buttons only call the
 * ExportFlow, which does the work and keeps the running flags. refresh() carries state the other
 * way, from those fields and flags back to the widgets.
 */
#include "app/effect/panels/export_card.h"

#include <QLabel>

#include "app/effect/editor/editor_state.h"
#include "app/effect/editor/panel_texts.h"
#include "app/effect/export/video_format.h"
#include "app/effect/panels/export_flow.h"
#include "app/widgets/side_column.h"
#include "app/widgets/theme.h"

namespace pavexa {

namespace {

// A select of the export card: a choice of the editor, not of the scene, so no undo step.
SelectField* exportChoice(EditorState& state, const QString& label, const QList<SelectField::Item>& items,
                          QString EditorState::*choice, const QString& fallback) {
    // The pointer to member lets one function serve all three choices. The handler keeps a
    // reference to the state, so the state must outlive the field.
    auto* field =
        new SelectField(label, items, state.*choice, [&state, choice, fallback](const QString& value) {
            // An emptied select stores the fallback, so the field never becomes empty this way:
            // clearing the resolution stores "1920".
            state.*choice = value.isEmpty() ? fallback : value;
            state.repaint();
        });
    return field;
}

}  // namespace

ExportCard::ExportCard(EditorState& state, ExportFlow& flow) : StateCard(state, QStringLiteral("导出设置")) {
    resolution_ = exportChoice(state, QStringLiteral("分辨率"), exportResolutionChoices(),
                               &EditorState::exportResolution, QStringLiteral("1920"));
    resolution_->setObjectName(QStringLiteral("exportResolution"));
    duration_ = exportChoice(state, QStringLiteral("视频时长"), exportDurationChoices(),
                             &EditorState::exportDuration, QStringLiteral("15"));
    duration_->setObjectName(QStringLiteral("exportDuration"));
    addChild(evenRow({resolution_, duration_}));
    QList<SelectField::Item> formats;
    // The table's order is the order shown, and its first entry is also the fallback below.
    for (const VideoFormat& format : kVideoFormats)
        formats.append({QLatin1String(format.key), QString::fromUtf8(format.label)});
    format_ = exportChoice(state, QStringLiteral("视频格式"), formats, &EditorState::exportFormat,
                           QLatin1String(kVideoFormats[0].key));
    format_->setObjectName(QStringLiteral("exportFormat"));
    addChild(format_);

    const SideButton::Look orange{
        .background = theme::kExportFill, .foreground = theme::kExportText, .primary = true};
    png_ = new SideButton(
        QStringLiteral("↓ 导出 PNG"), [&flow] { flow.exportPng(); }, orange);
    png_->setObjectName(QStringLiteral("exportPng"));
    video_ = new SideButton(
        QStringLiteral("↓ 导出视频"), [&flow] { flow.exportVideo(); }, orange);
    video_->setObjectName(QStringLiteral("exportVideo"));
    proposal_ = new SideButton(QStringLiteral("导出方案书"), [&flow] { flow.requestProposal(); });
    proposal_->setObjectName(QStringLiteral("exportProposal"));
    addChild(png_);
    addChild(video_);
    addChild(proposal_);
    loading_ = new QLabel;
    loading_->setObjectName(QStringLiteral("loadingNotice"));
    loading_->setWordWrap(true);
    loading_->setFont(theme::font(11));
    loading_->setStyleSheet(QStringLiteral("color: #F5A623; background: transparent;"));
    addChild(loading_);
    addChild(hint(
        QStringLiteral("视频：MP4 / WebM · 30fps · 无声合成\n按实际时长逐帧合成，导出时请保持程序运行。")));
    // Comes last because refresh() uses every widget pointer, and none of them has a value before
    // the lines above.
    refresh();
}

void ExportCard::refresh() {
    resolution_->setValue(state_.exportResolution);
    duration_->setValue(state_.exportDuration);
    format_->setValue(state_.exportFormat);
    // A PNG export blocks only its own button, while a video export blocks all three.
    png_->setEnabled(!state_.recording && !state_.exportingPng);
    video_->setEnabled(!state_.recording);
    proposal_->setEnabled(!state_.recording);
    // The count is above zero only while media are being read, so the note disappears once it
    // returns to 0.
    setTextIfChanged(loading_, loadingText(state_.loadingCount));
    loading_->setVisible(state_.loadingCount > 0);
}

}  // namespace pavexa
