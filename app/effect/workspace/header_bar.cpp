/*
 * Turns clicks into calls on the editor state and the zoom choice, and shows what they hold. The
 * click handlers leave the widgets alone: the state and the zoom choice signal their changes, and
 * refresh then sets the buttons, size text and selected zoom together. A zoom changed elsewhere,
 * such as with the wheel over the canvas, therefore shows up here by the same route.
 */
#include "app/effect/workspace/header_bar.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>

#include "app/effect/editor/editor_state.h"
#include "app/effect/workspace/view_scale.h"
#include "app/effect/workspace/zoom_choice.h"
#include "app/widgets/theme.h"

namespace pavexa {

namespace {

constexpr int kHeaderHeight = 54;

// Drops the fraction instead of rounding, so 1920.7 gives "1920". Adding 0.0 turns a negative zero
// into a plain one: -0.4 truncates to -0.0 and would otherwise print as "-0". Infinities and NaN
// skip the truncation and print by name.
QString integerText(double value) {
    return std::isfinite(value) ? QString::number(std::trunc(value) + 0.0, 'f', 0) : QString::number(value);
}

QPushButton* barButton(const QString& name, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    // A click leaves the keyboard focus where it was, so keys keep going to the same widget as
    // before.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

EffectHeaderBar::EffectHeaderBar(EditorState& state, ZoomChoice& zoom, QWidget* parent)
    : QWidget(parent), state_(state), zoomChoice_(zoom) {
    setObjectName(QStringLiteral("EffectHeaderBar"));
    setFixedHeight(kHeaderHeight);
    undo_ = barButton(QStringLiteral("EffectUndo"), this);
    undo_->setText(QStringLiteral("↶ 撤销"));
    redo_ = barButton(QStringLiteral("EffectRedo"), this);
    redo_->setText(QStringLiteral("↷ 重做"));
    play_ = barButton(QStringLiteral("EffectPlayback"), this);
    auto* divider = new QFrame(this);
    divider->setFixedSize(1, 22);
    divider->setStyleSheet(QStringLiteral("background: #263044;"));
    size_ = new QLabel(this);
    size_->setObjectName(QStringLiteral("EffectCanvasSize"));
    size_->setStyleSheet(QStringLiteral("color: #8A98B0; font-size: 12px;"));
    zoom_ = new QComboBox(this);
    zoom_->setObjectName(QStringLiteral("EffectZoom"));
    zoom_->setFocusPolicy(Qt::NoFocus);
    // The label is for display only; the untranslated choice is kept as item data, which the
    // activated handler and refresh both use. A choice of "50" would be listed as "50%" but stored
    // as "50".
    for (const QString& choice : kZoomChoices)
        zoom_->addItem(choice == QLatin1String("fit") ? QStringLiteral("适应") : choice + QLatin1Char('%'),
                       choice);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(8);
    row->addWidget(undo_);
    row->addWidget(redo_);
    row->addSpacing(4);
    row->addWidget(divider);
    row->addSpacing(4);
    row->addWidget(play_);
    row->addStretch(1);
    row->addWidget(size_);
    row->addSpacing(8);
    row->addWidget(zoom_);

    // The export is checked again at the click, because the button's enabled state is only as
    // recent as the last refresh.
    connect(undo_, &QPushButton::clicked, &state_, [this] {
        if (!state_.exportRunning()) state_.undo();
    });
    connect(redo_, &QPushButton::clicked, &state_, [this] {
        if (!state_.exportRunning()) state_.redo();
    });
    connect(play_, &QPushButton::clicked, &state_, &EditorState::togglePlaying);
    // activated fires only when the user picks an item, not when refresh sets the index, so
    // showing a zoom never sets it again.
    connect(zoom_, &QComboBox::activated, this,
            [this](int index) { zoomChoice_.set(zoom_->itemData(index).toString()); });
    connect(&state_, &EditorState::changed, this, &EffectHeaderBar::refresh);
    connect(&zoomChoice_, &ZoomChoice::changed, this, &EffectHeaderBar::refresh);
    refresh();
}

void EffectHeaderBar::refresh() {
    const bool exporting = state_.exportRunning();
    undo_->setEnabled(state_.document().canUndo() && !exporting);
    redo_->setEnabled(state_.document().canRedo() && !exporting);
    play_->setText(state_.playing ? QStringLiteral("Ⅱ 暂停预览") : QStringLiteral("▷ 播放预览"));
    play_->setEnabled(!exporting);
    size_->setText(integerText(state_.scene().canvasW) + QStringLiteral(" × ") +
                   integerText(state_.scene().canvasH));
    const QSignalBlocker blocker(zoom_);
    // findData gives -1 for a value that is not in the list; the lower bound of 0 then selects the
    // first item, "fit".
    zoom_->setCurrentIndex(std::max(0, zoom_->findData(zoomChoice_.value())));
}

void EffectHeaderBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), theme::kSurface);
    painter.fillRect(QRect(0, height() - 1, width(), 1), theme::kDivider);
}

}  // namespace pavexa
