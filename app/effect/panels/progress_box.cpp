/*
 * Shows a running video export's progress as a line of text and a bar, with a button that cancels
 * through the export flow. Changes of the editor state and progress signals from the flow both
 * lead to refresh(), which reads whether an export runs and how far it is from the state and the
 * recorded length from the flow. The box keeps no progress of its own.
 */
#include "app/effect/panels/progress_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/effect/editor/editor_state.h"
#include "app/effect/editor/panel_texts.h"
#include "app/effect/panels/export_flow.h"
#include "app/widgets/controls.h"
#include "app/widgets/theme.h"

namespace pavexa {

namespace {
constexpr int kBarSteps = 1000;
}

ExportProgressBox::ExportProgressBox(EditorState& state, ExportFlow& flow, QWidget* parent)
    : QFrame(parent), state_(state), flow_(flow) {
    setObjectName(QStringLiteral("ExportProgressBox"));
    // #243754 at 94 % opacity.
    setStyleSheet(
        QStringLiteral("#ExportProgressBox { background: rgba(36, 55, 84, 240);"
                       " border: 1px solid #4F92C8; border-radius: 10px; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 8, 14, 10);
    layout->setSpacing(6);
    auto* row = new QHBoxLayout;
    text_ = new QLabel;
    text_->setFont(theme::font(12));
    text_->setStyleSheet(QStringLiteral("color: #D6E9FF; background: transparent;"));
    row->addWidget(text_, 1);
    cancel_ = new SideButton(QStringLiteral("取消"), [this] { flow_.cancelExport(); });
    cancel_->setObjectName(QStringLiteral("cancelExport"));
    row->addWidget(cancel_);
    layout->addLayout(row);
    bar_ = new QProgressBar;
    bar_->setRange(0, kBarSteps);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(6);
    bar_->setStyleSheet(
        QStringLiteral("QProgressBar { background: #263044; border: none; border-radius: 3px; }"
                       "QProgressBar::chunk { background: #5BB8FF; border-radius: 3px; }"));
    layout->addWidget(bar_);
    connect(&state_, &EditorState::changed, this, &ExportProgressBox::refresh);
    connect(&flow_, &ExportFlow::progressChanged, this, &ExportProgressBox::refresh);
    // Sets the first visibility and text, since neither signal need have fired yet.
    refresh();
}

QString ExportProgressBox::text() const {
    return text_->text();
}

void ExportProgressBox::refresh() {
    // When no export runs the box just hides; its old text and bar value stay until the next one.
    setVisible(state_.recording);
    if (!state_.recording) return;
    const double progress = std::clamp(state_.exportProgress, 0.0, 1.0);
    const QString line = exportingText(progress, flow_.recordingSeconds());
    // Progress can move without changing the worded line, and then the label is left alone.
    if (text_->text() != line) text_->setText(line);
    bar_->setValue(int(std::lround(progress * kBarSteps)));
}

}  // namespace pavexa
