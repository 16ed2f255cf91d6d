/*
 * Shows the state of a proposal flow as a strip with a text, a bar and a cancel button. The
 * constructor builds the row, and each changed signal of the flow leads to refresh, which reads
 * text and progress from the flow anew.
 */
#include "app/frame/proposal_progress_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include <cmath>

#include "app/frame/proposal_flow.h"
#include "app/widgets/controls.h"
#include "app/widgets/theme.h"

namespace pavexa {

namespace {
constexpr int kBarSteps = 1000;
}

ProposalProgressBox::ProposalProgressBox(ProposalFlow& flow, QWidget* parent) : QFrame(parent), flow_(flow) {
    setObjectName(QStringLiteral("ProposalProgressBox"));
    setStyleSheet(QStringLiteral("#ProposalProgressBox { background: %1; border-top: 1px solid %2; }")
                      .arg(theme::kMessageFill.name(), theme::kCardOutline.name()));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 6, 16, 6);
    layout->setSpacing(12);
    text_ = new QLabel;
    text_->setObjectName(QStringLiteral("proposalProgressText"));
    text_->setFont(theme::font(12));
    text_->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(theme::kMessageText.name()));
    layout->addWidget(text_);
    bar_ = new QProgressBar;
    bar_->setRange(0, kBarSteps);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(6);
    layout->addWidget(bar_, 1);
    cancel_ = new SideButton(QStringLiteral("取消"), [this] { flow_.cancel(); });
    cancel_->setObjectName(QStringLiteral("cancelProposal"));
    layout->addWidget(cancel_);
    connect(&flow_, &ProposalFlow::changed, this, &ProposalProgressBox::refresh);
    // Sets the visibility for the state the flow is in now, before any signal has come.
    refresh();
}

void ProposalProgressBox::refresh() {
    // rendering is already false while the save dialog is open, so the strip is gone by then
    // although the flow is still running.
    setVisible(flow_.rendering());
    if (!flow_.rendering()) return;
    if (text_->text() != flow_.progressText()) text_->setText(flow_.progressText());
    // Rounded to the nearest step: a progress of 0.3337 gives 333.7 and so 334, where a plain cast
    // would give 333.
    bar_->setValue(int(std::lround(flow_.progress() * kBarSteps)));
}

}  // namespace pavexa
