/*
 * Builds the parts of a side column: the scrolling column itself, headings, hints, choice buttons
 * and rows, and a wrapping layout. The free functions return widgets without a parent, which the
 * caller has to put into a layout or give an owner. Colours reach the widgets as style sheets
 * filled in by theme::styled. A click on a choice only runs the caller's callback; the highlight
 * moves when the caller then calls setSelected() or setValue().
 */
#include "app/widgets/side_column.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QVBoxLayout>

#include "app/widgets/steady_scroll_area.h"
#include "app/widgets/theme.h"

namespace pavexa {

namespace {

QLabel* styledLabel(const QString& text, const QFont& font, const QString& style) {
    auto* label = new QLabel(text);
    label->setFont(font);
    label->setStyleSheet(style);
    return label;
}

}  // namespace

// ---- Sidebar ----

Sidebar::Sidebar(int width, QWidget* parent) : QWidget(parent) {
    setFixedWidth(width);
    QPalette fill = palette();
    fill.setColor(QPalette::Window, theme::kSideColumnFill);
    setPalette(fill);
    // A plain widget does not paint its palette's Window colour unless this is set.
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new SteadyScrollArea;
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    // The style below selects by this name, so the background does not spread to the widgets
    // placed inside.
    inner->setObjectName(QStringLiteral("SidebarContent"));
    inner->setStyleSheet(
        theme::styled(QStringLiteral("#SidebarContent { background: %1; }"), {theme::kSideColumnFill}));
    content_ = new QVBoxLayout(inner);
    content_->setContentsMargins(14, 14, 14, 20);
    content_->setSpacing(12);
    scroll_->setWidget(inner);
    outer->addWidget(scroll_);
}

// Call it after the last child is added: a child added later would land below the stretch. The
// stretch takes the spare height when the content is shorter than the view, which would otherwise
// be spread among the children.
void Sidebar::finish() {
    content_->addStretch(1);
}

// The title has the only stretch factor in the row, so it takes the spare width and pushes the tag
// to the right edge.
QWidget* sideTitle(const QString& title, const QString& tag) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addWidget(styledLabel(title, theme::font(13, QFont::DemiBold),
                                  theme::styled(QStringLiteral("color: %1; background: transparent;"),
                                                {theme::kSideTitle})),
                      1);
    QFont tagFont = theme::font(9);
    tagFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    layout->addWidget(
        styledLabel(tag, tagFont,
                    theme::styled(QStringLiteral("color: %1; background: transparent;"), {theme::kSideTag})));
    return row;
}

QLabel* hint(const QString& text) {
    auto* label = new QLabel;
    label->setFont(theme::font(10));
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    label->setStyleSheet(
        theme::styled(QStringLiteral("color: %1; background: transparent;"), {theme::kHintText}));
    setHintText(label, text);
    return label;
}

void setHintText(QLabel* hint, const QString& text) {
    // The label's own text is markup, so the comparison uses the plain text kept in a property.
    // The second test lets a new hint with an empty text through: its missing property also reads
    // as empty, but its markup has not been set yet.
    if (hint->property("plainText").toString() == text && !hint->text().isEmpty()) return;
    hint->setProperty("plainText", text);
    // Rich text is the only way a QLabel spaces its lines; the text is escaped first.
    QString html = text.toHtmlEscaped();
    // This has to follow the escaping, or the tags would be escaped too: "a<b", a line break and
    // "c" become "a&lt;b<br>c".
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    // arg() leaves "180%;" alone because no digit follows the percent sign.
    hint->setText(QStringLiteral("<div style=\"line-height: 180%;\">%1</div>").arg(html));
}

// Gives an empty string for a label that never went through setHintText().
QString hintText(const QLabel* hint) {
    return hint->property("plainText").toString();
}

void setTextIfChanged(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}

// ---- ChoiceButton ----

ChoiceButton::ChoiceButton(const QString& label, std::function<void()> onPressed, const Look& look,
                           QWidget* parent)
    : QPushButton(label, parent), look_(look) {
    setFont(theme::font(11));
    setCursor(Qt::PointingHandCursor);
    setMinimumWidth(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The first look has to be set here, since setSelected(false) on a new button returns early
    // without styling it.
    applyLook();
    connect(this, &QPushButton::clicked, this, [onPressed = std::move(onPressed)] {
        if (onPressed) onPressed();
    });
}

void ChoiceButton::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    applyLook();
}

void ChoiceButton::applyLook() {
    const QColor fill = selected_ ? theme::kButtonFill : theme::kInputFill;
    // White needs both conditions: the button is selected and the look does not keep its idle
    // colour.
    const QColor text = selected_ && !look_.keepIdleText ? QColor(Qt::white) : look_.idleText;
    setStyleSheet(
        theme::styled(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3;"
                                     " border-radius: 7px; padding: 6px 6px; font-size: 11px; }"
                                     "QPushButton:hover { background: %4; }"
                                     "QPushButton:disabled { color: %5; }"),
                      {fill, text, theme::kCardOutline, fill.lighter(120), theme::kHintText}));
}

ChoiceButton* choiceButton(bool selected, const QString& label, std::function<void()> onPressed) {
    auto* button = new ChoiceButton(label, std::move(onPressed), {});
    button->setSelected(selected);
    return button;
}

// ---- ChoiceRow ----

ChoiceRow::ChoiceRow(const QList<Item>& items, std::function<void(const QString&)> onChosen,
                     const ChoiceButton::Look& look, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (const Item& item : items) {
        // Each button holds its own copy of the callback and of its value, so nothing refers to
        // `items` after the constructor.
        auto* button = new ChoiceButton(
            item.label, [onChosen, value = item.value] { onChosen(value); }, look);
        buttons_.append({item.value, button});
        layout->addWidget(button, 1);
    }
}

// A value that matches no item clears the highlight of the whole row.
void ChoiceRow::setValue(const QString& value) {
    for (const auto& [itemValue, button] : buttons_)
        button->setSelected(itemValue == value);
}

// Returns the first match, or null when no item has this value.
ChoiceButton* ChoiceRow::button(const QString& value) const {
    for (const auto& [itemValue, button] : buttons_)
        if (itemValue == value) return button;
    return nullptr;
}

// ---- FlowLayout ----

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent), gap_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

// Deleting a widget's layout item does not delete the widget, which belongs to its parent widget.
FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

// QLayout::addWidget() wraps a widget in an item and hands it over here; from then on the layout
// owns the item.
void FlowLayout::addItem(QLayoutItem* item) {
    items_.append(item);
}

int FlowLayout::count() const {
    return int(items_.size());
}

// Qt walks a layout by counting up until it gets null, so an index out of range must return null
// and not fail.
QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

// A dry run of place(): it wraps just as setGeometry() will, but moves nothing.
int FlowLayout::heightForWidth(int width) const {
    return place(QRect(0, 0, width, 0), false);
}

// The size that holds the largest item alone on a line: minimums of 60x20 and 40x30 give 60x30.
QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_)
        size = size.expandedTo(item->minimumSize());
    return size;
}

QSize FlowLayout::sizeHint() const {
    return minimumSize();
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    place(rect, true);
}

// Returns the height used and moves the items only when `apply` is set. At width 100 and gap 6,
// items of 40x20, 40x20 and 40x24 start at x = 0, 46 and 92; the third would end at 132, so it
// wraps to y = 26 and the result is 26 + 24 = 50. Without items it is 0.
int FlowLayout::place(const QRect& rect, bool apply) const {
    int x = rect.x();
    int y = rect.y();
    int lineHeight = 0;
    for (QLayoutItem* item : items_) {
        const QSize hint = item->sizeHint();
        // The first item of a line is never wrapped, even if it is too wide, which also avoids an
        // empty line. QRect::right() is x + width - 1, hence the + 1: an item that ends exactly at
        // the edge still fits.
        if (x > rect.x() && x + hint.width() > rect.right() + 1) {
            x = rect.x();
            y += lineHeight + gap_;
            lineHeight = 0;
        }
        if (apply) item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + gap_;
        lineHeight = qMax(lineHeight, hint.height());
    }
    return y + lineHeight - rect.y();
}

// ---- Small pieces ----

QPushButton* signButton(bool plus, std::function<void()> onPressed) {
    QPixmap glyph(14, 14);
    glyph.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is made into an icon.
        QPainter painter(&glyph);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme::kSoftText, 2, Qt::SolidLine, Qt::RoundCap));
        // The round caps of the 2 px pen reach 1 px past each end, so the line covers 1 to 13 of
        // the 14 px.
        painter.drawLine(QPointF(2, 7), QPointF(12, 7));
        if (plus) painter.drawLine(QPointF(7, 2), QPointF(7, 12));
    }
    auto* button = new QPushButton;
    button->setIcon(QIcon(glyph));
    button->setFixedSize(30, 28);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(theme::styled(QStringLiteral("QPushButton { background: %1; border: 1px solid %2;"
                                                       " border-radius: 7px; padding: 0; }"
                                                       "QPushButton:hover { background: %3; }"),
                                        {theme::kInputFill, theme::kCardOutline, theme::kSmallButtonHover}));
    QObject::connect(button, &QPushButton::clicked, button, [onPressed = std::move(onPressed)] {
        if (onPressed) onPressed();
    });
    return button;
}

QWidget* evenRow(const QList<QWidget*>& widgets, int spacing) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* widget : widgets) {
        widget->setMinimumWidth(0);
        // Ignored drops the width hints, so the equal stretch factors alone decide: a row of 308
        // px with two widgets and a spacing of 8 gives each 150. An explicit minimum would still
        // count, so it is cleared first.
        widget->setSizePolicy(QSizePolicy::Ignored, widget->sizePolicy().verticalPolicy());
        layout->addWidget(widget, 1);
    }
    return row;
}

}  // namespace pavexa
