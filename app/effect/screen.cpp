/*
 * Builds the workspace as three columns around one state object, which the bars, the canvas area
 * and the message box receive by reference. The constructor finishes by handing the screen to
 * installEffectPanels, which can fill the side columns and the slot below the footer through the
 * public setters. Key presses are offered to the state first, and a resize moves the message box.
 */
#include "app/effect/screen.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "app/effect/canvas.h"
#include "app/effect/editor_state.h"
#include "app/effect/footer_bar.h"
#include "app/effect/header_bar.h"
#include "app/effect/side_panels.h"
#include "app/effect/toast_box.h"

namespace pavexa {

namespace {

QWidget* emptyColumn(const QString& name, int width) {
    auto* column = new QWidget;
    column->setObjectName(name);
    column->setFixedWidth(width);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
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
    header_ = new EffectHeaderBar(*state_);
    canvasArea_ = new CanvasArea(*state_);
    footer_ = new EffectFooterBar(*state_);
    centerLayout_->addWidget(header_);
    centerLayout_->addWidget(canvasArea_, 1);
    centerLayout_->addWidget(footer_);
    columns_->addWidget(left_);
    columns_->addWidget(center, 1);
    columns_->addWidget(right_);
    // In no layout, so that it can float over the columns; resizeEvent has to reposition it.
    toast_ = new ToastBox(*state_, this);
    // Stays last, because the setters it may call need the columns and centerLayout_ to exist.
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
    auto fill = [](QWidget* column, QWidget* content) {
        if (!content) return;
        QLayout* layout = column->layout();
        // takeAt gives up only the layout item, so the widget it wraps is deleted separately.
        while (QLayoutItem* item = layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        layout->addWidget(content);
    };
    fill(left_, left);
    fill(right_, right);
}

void EffectScreen::setBelowFooter(QWidget* widget) {
    // Deleting a widget also removes it from centerLayout_; on the first call the pointer is null
    // and nothing happens.
    delete belowFooter_;
    belowFooter_ = widget;
    if (widget) centerLayout_->addWidget(widget);
}

void EffectScreen::keyPressEvent(QKeyEvent* event) {
    // A key the state does not use goes to the base class, which lets it travel on to the parent.
    if (state_->onKey(event->key(), event->modifiers(), true, event->isAutoRepeat()))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void EffectScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeToast();
}

void EffectScreen::placeToast() {
    // A hidden box can be skipped, since ToastBox::refresh places it before showing it.
    if (toast_->isVisible()) toast_->place();
}

}  // namespace pavexa
