/*
 * Shows a status text that follows the editor state beside a note that stays the same. Each
 * changed signal rebuilds the whole text from the state, so the bar keeps no copy of the selection
 * that could go stale.
 */
#include "app/effect/workspace/footer_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "app/effect/editor/editor_state.h"
#include "app/widgets/theme.h"

namespace pavexa {

namespace {
constexpr int kFooterHeight = 38;
}

EffectFooterBar::EffectFooterBar(EditorState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("EffectFooterBar"));
    setFixedHeight(kFooterHeight);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("EffectFooterStatus"));
    auto* note = new QLabel(QStringLiteral("选择框与控制点不参与导出"), this);
    note->setObjectName(QStringLiteral("EffectFooterNote"));
    for (QLabel* label : {status_, note})
        label->setStyleSheet(QStringLiteral("color: #8A98B0; font-size: 11px;"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->addWidget(status_, 1);
    row->addWidget(note);
    connect(&state_, &EditorState::changed, this, &EffectFooterBar::refresh);
    // The signal covers only later changes, so the first text is set here.
    refresh();
}

QString EffectFooterBar::statusText(const EditorState& state) {
    const ScreenConfig* screen = state.current();
    // The state may have no current screen; this return keeps the null pointer from being read
    // below.
    if (!screen) return QStringLiteral("暂无屏体，点击右侧添加");
    return screen->name + QStringLiteral(" · ") + EditorState::shapeLabel(screen->shape) +
           QStringLiteral(" · ") +
           (state.gridEdit ? QStringLiteral("拖动网格点局部变形") : QStringLiteral("拖动四角调整形状"));
}

void EffectFooterBar::refresh() {
    status_->setText(statusText(state_));
}

void EffectFooterBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), theme::kSurface);
    // Drawn after the background, which would otherwise cover this one-pixel line along the top
    // edge.
    painter.fillRect(QRect(0, 0, width(), 1), theme::kDivider);
}

}  // namespace pavexa
