#include "app/effect/screen.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "app/effect/editor_state.h"
#include "app/effect/side_panels.h"

namespace pavexa {

namespace {

QWidget* emptyColumn(const QString& name, int width) {
    auto* column = new QWidget;
    column->setObjectName(name);
    column->setFixedWidth(width);
    return column;
}

}  // namespace

EffectScreen::EffectScreen(QWidget* parent) : QWidget(parent), state_(new EffectScreenState(this)) {
    setObjectName(QStringLiteral("EffectScreen"));
    columns_ = new QHBoxLayout(this);
    columns_->setContentsMargins(0, 0, 0, 0);
    columns_->setSpacing(0);
    left_ = emptyColumn(QStringLiteral("EffectLeftPanel"), int(kLeftColumnWidth));
    right_ = emptyColumn(QStringLiteral("EffectRightPanel"), int(kRightColumnWidth));
    auto* center = new QWidget;
    centerLayout_ = new QVBoxLayout(center);
    centerLayout_->setContentsMargins(0, 0, 0, 0);
    centerLayout_->setSpacing(0);
    columns_->addWidget(left_);
    columns_->addWidget(center, 1);
    columns_->addWidget(right_);
    installEffectPanels(*this);
}

EffectScreen::~EffectScreen() = default;

bool EffectScreen::active() const {
    return state_->active();
}

void EffectScreen::setActive(bool active) {
    state_->setActive(active);
}

void EffectScreen::setSidePanels(QWidget* left, QWidget* right) {
    auto swap = [this](QWidget*& slot, QWidget* widget, int width) {
        if (!widget) return;
        widget->setFixedWidth(width);
        delete columns_->replaceWidget(slot, widget);
        delete slot;
        slot = widget;
    };
    swap(left_, left, int(kLeftColumnWidth));
    swap(right_, right, int(kRightColumnWidth));
}

void EffectScreen::setBelowFooter(QWidget* widget) {
    delete belowFooter_;
    belowFooter_ = widget;
    if (widget) centerLayout_->addWidget(widget);
}

void EffectScreen::keyPressEvent(QKeyEvent* event) {
    if (state_->onKey(event->key(), event->modifiers(), true, event->isAutoRepeat()))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void EffectScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeToast();
}

void EffectScreen::placeToast() {}

}  // namespace pavexa
