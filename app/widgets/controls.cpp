/*
 * Implements labelled form controls that pass user input to a callback and leave it to the owner
 * to write the accepted value back. FieldLabel stacks label, editor and hint; the text, number,
 * select and colour fields derive from it, hand their editor to its constructor and then look it
 * up with findChild. Callbacks hang on signals and events that come from user action, such as
 * textEdited and activated, so a value set by the owner is not echoed back. SliderRow converts
 * between doubles and whole slider positions, and ColorField gets its new colour from the modal
 * pickColor.
 */
#include "app/widgets/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/core/number_text.h"
#include "app/widgets/color_picker.h"
#include "app/widgets/theme.h"
#include "app/widgets/wheel_guard.h"

namespace pavexa {

namespace {

QLabel* makeLabel(const QString& text, double pixelSize, const QColor& color, int weight = QFont::Normal) {
    auto* label = new QLabel(text);
    label->setFont(theme::font(pixelSize, weight));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    return label;
}

QString boundText(double value) {
    // Whole bounds keep one decimal ("1.0"), others read as they are.
    return plainNumber(value);
}

// A disabled button must not look pressable: its fill fades most of the way into the card.
QColor disabledFill(const QColor& fill) {
    const QColor card = theme::kCardFill;
    // Three parts fill to seven parts card, in integer arithmetic: 200 over 30 gives (600 + 210) /
    // 10 = 81.
    auto mix = [](int a, int b) { return (a * 3 + b * 7) / 10; };
    return QColor(mix(fill.red(), card.red()), mix(fill.green(), card.green()),
                  mix(fill.blue(), card.blue()));
}

// A free function because ColorField needs the box as a base-class argument, before its own
// members exist. The object name serves both the later lookup and the style selector.
QFrame* makeColorBox() {
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("ColorFieldBox"));
    return box;
}

}  // namespace

// ---- PanelCard ----

PanelCard::PanelCard(const QString& title, QWidget* trailing, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("PanelCard"));
    // The #PanelCard selector keeps the border and fill off the widgets placed inside the card.
    setStyleSheet(QStringLiteral(
        "#PanelCard { background: #182133; border: 1px solid #35445F; border-radius: 12px; }"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(14, 12, 14, 14);
    outer->setSpacing(10);
    auto* titleRow = new QHBoxLayout;
    title_ = makeLabel(title, 12, theme::kSoftText, QFont::DemiBold);
    titleRow->addWidget(title_, 1);
    if (trailing) titleRow->addWidget(trailing);
    outer->addLayout(titleRow);
    // Children get a nested layout of their own, so addChild appends below the title row and the
    // card's margins stay the same.
    children_ = new QVBoxLayout;
    children_->setSpacing(10);
    outer->addLayout(children_);
}

void PanelCard::addChild(QWidget* child) {
    children_->addWidget(child);
}

// ---- FieldLabel ----

FieldLabel::FieldLabel(const QString& label, QWidget* child, const QString& hint, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    label_ = makeLabel(label, 11, theme::kLabelText);
    layout->addWidget(label_);
    // child may be null. Adding it to the layout makes this widget its parent, which is what lets
    // the derived constructors find it with findChild.
    if (child) layout->addWidget(child);
    hint_ = makeLabel(hint, 10, theme::kHintText);
    hint_->setWordWrap(true);
    // A hidden label takes no room in the layout, so a field without a hint leaves no gap below
    // its editor.
    hint_->setVisible(!hint.isEmpty());
    layout->addWidget(hint_);
}

void FieldLabel::setLabel(const QString& label) {
    label_->setText(label);
}

void FieldLabel::setHint(const QString& hint) {
    hint_->setText(hint);
    // The label appears or disappears with the text, so a hint can be added or removed at run
    // time.
    hint_->setVisible(!hint.isEmpty());
}

QString FieldLabel::labelText() const {
    return label_->text();
}
QString FieldLabel::hintText() const {
    return hint_->text();
}

// ---- TextField ----

TextField::TextField(const QString& label, std::function<void(const QString&)> onChanged, const QString& hint,
                     QWidget* parent)
    : FieldLabel(label, new QLineEdit, hint, parent) {
    // The line edit was created in the base-class argument list, so its pointer has to be fetched
    // here.
    edit_ = findChild<QLineEdit*>();
    // textEdited fires for the user's edits and not for setText, which keeps the owner's updates
    // silent.
    connect(edit_, &QLineEdit::textEdited, this, [onChanged = std::move(onChanged)](const QString& text) {
        if (onChanged) onChanged(text);
    });
}

QString TextField::text() const {
    return edit_->text();
}

void TextField::setText(const QString& text) {
    // Writing the same text again would move the cursor to the end and drop the selection, which
    // matters when the owner echoes each edit back while the user is typing.
    if (edit_->text() != text) edit_->setText(text);
}

// ---- NumberField ----

NumberField::NumberField(const QString& label, std::function<void(const QString&)> onChanged,
                         const Options& options, QWidget* parent)
    : TextField(labelWithUnit(label, options.unit), std::move(onChanged), options.hint, parent) {
    // The range is shown while the field is empty but not enforced: an out-of-range text still
    // reaches the callback.
    editor()->setPlaceholderText(rangePlaceholder(options.min, options.max));
    // A hint for on-screen keyboards; it does not filter what is typed.
    editor()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    editor()->setEnabled(options.enabled);
}

void NumberField::setEnabledField(bool enabled) {
    editor()->setEnabled(enabled);
}

QString NumberField::labelWithUnit(const QString& label, const QString& unit) {
    // "Width" with the unit "mm" becomes "Width  mm", with two spaces between; without a unit the
    // label is unchanged.
    return unit.isEmpty() ? label : label + QStringLiteral("  ") + unit;
}

QString NumberField::rangePlaceholder(std::optional<double> min, std::optional<double> max) {
    // A range with one open end gives no placeholder at all.
    if (!min || !max) return {};
    return boundText(*min) + QStringLiteral(" – ") + boundText(*max);
}

// ---- SelectField ----

SelectField::SelectField(const QString& label, const QList<Item>& items, const QString& value,
                         std::function<void(const QString&)> onChanged, QWidget* parent)
    : FieldLabel(label, new PanelComboBox, {}, parent), onChanged_(std::move(onChanged)) {
    combo_ = findChild<QComboBox*>();
    setItems(items, value);
    // activated fires when the user picks an entry, even the one already selected, so the callback
    // may receive an unchanged value.
    connect(combo_, &QComboBox::activated, this, [this](int index) {
        // Reports the item's stored value, not its display text.
        if (onChanged_) onChanged_(combo_->itemData(index).toString());
    });
}

QString SelectField::value() const {
    // With nothing selected the data is an invalid QVariant, which converts to an empty string.
    return combo_->currentData().toString();
}

void SelectField::setValue(const QString& value) {
    const int index = combo_->findData(value);
    // findData returns -1 for an unknown value; the current choice is then left alone.
    if (index >= 0 && index != combo_->currentIndex()) combo_->setCurrentIndex(index);
}

void SelectField::setItems(const QList<Item>& items, const QString& value) {
    // Clearing and refilling moves the current index, and listeners on the combo box should not
    // see those intermediate states.
    const QSignalBlocker block(combo_);
    combo_->clear();
    for (const Item& item : items)
        combo_->addItem(item.text, item.value);
    // clear() dropped the old selection, so it is chosen again by value and not by position.
    setValue(value);
}

// ---- SliderRow ----

SliderRow::SliderRow(const QString& label, const Range& range, std::function<void(double)> onChanged,
                     QWidget* parent)
    : QWidget(parent), range_(range), onChanged_(std::move(onChanged)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* top = new QHBoxLayout;
    label_ = makeLabel(label, 11, theme::kLabelText);
    valueLabel_ = makeLabel({}, 10, theme::kPrimary);
    valueLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    top->addWidget(label_, 1);
    top->addWidget(valueLabel_);
    layout->addLayout(top);
    slider_ = new PanelSlider(Qt::Horizontal);
    layout->addWidget(slider_);
    // Needs slider_ to exist. The thumb starts at value_ = 0, clamped into the range, until
    // setValue is called.
    setRange(range);
    // Only the user's moves are reported, and with the snapped value.
    connect(slider_, &QSlider::actionTriggered, this, [this](int) {
        // value() is not yet updated when actionTriggered fires, so the position is read instead.
        if (onChanged_) onChanged_(valueAt(slider_->sliderPosition()));
    });
}

// Counts the equal steps the slider is split into. A range of 0 to 1 with step 0.01 gives 100.
// With step 0.3 it gives 3, so the stops then lie a third apart rather than 0.3.
int SliderRow::divisionsFor(const Range& range) {
    // Written as a negation so that a NaN step is caught along with zero and negative ones.
    if (!(range.step > 0) || !std::isfinite(range.max - range.min)) return 1;
    const double exact = (range.max - range.min) / range.step;
    // A very small step can make the quotient overflow to infinity.
    if (!std::isfinite(exact)) return 1;
    // Capping before the conversion keeps the number within what long long can hold.
    const long long rounded = std::llround(std::min(exact, 1e6));  // half away from zero
    // The lower limit of 1 also covers a reversed range, whose quotient is negative, and keeps
    // valueAt from dividing by zero.
    return int(std::clamp<long long>(rounded, 1, 1'000'000));
}

int SliderRow::divisions() const {
    return divisionsFor(range_);
}

double SliderRow::valueAt(int position) const {
    // For 10 to 20 with step 2.5 there are 4 divisions, and position 3 stands for 10 + 10 * 3 / 4
    // = 17.5.
    return range_.min + (range_.max - range_.min) * double(position) / divisions();
}

// The inverse of valueAt, rounded to the nearest stop: in a range of 10 to 20 with 4 divisions, 16
// gives 0.6 * 4 = 2.4, so position 2, which stands for 15.
int SliderRow::positionFor(double value) const {
    if (!std::isfinite(value)) return 0;
    const double clamped = qBound(range_.min, value, range_.max);
    const double span = range_.max - range_.min;
    // An empty range has one place for the thumb, and this avoids dividing by zero.
    if (!(span > 0)) return 0;
    return int(std::llround((clamped - range_.min) / span * divisions()));
}

void SliderRow::setRange(const Range& range) {
    range_ = range;
    const QSignalBlocker block(slider_);
    // The slider's limits must be set before its value, because QSlider clamps setValue to the
    // current limits.
    slider_->setRange(0, divisions());
    slider_->setSingleStep(1);
    // A page step moves a tenth of the way: 10 of 100 divisions, but at least 1 when there are
    // fewer than ten.
    slider_->setPageStep(qMax(1, divisions() / 10));
    // Placed from the stored value, not the old thumb. A value of 80 sits at the end of a 0 to 50
    // range and returns to 80 when the range is 0 to 100 again.
    slider_->setValue(positionFor(value_));
}

void SliderRow::setValue(double value, const QString& valueText) {
    // Kept unclamped and unsnapped; the thumb alone shows the rounded place, and the text appears
    // just as the caller formatted it.
    value_ = value;
    valueLabel_->setText(valueText);
    const QSignalBlocker block(slider_);
    slider_->setValue(positionFor(value));
}

QString SliderRow::valueText() const {
    return valueLabel_->text();
}

// ---- CheckRow ----

CheckRow::CheckRow(const QString& label, bool value, std::function<void(bool)> onChanged, QWidget* parent)
    : QWidget(parent), value_(value), onChanged_(std::move(onChanged)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(8);
    box_ = new QCheckBox;
    box_->setFixedSize(18, 18);
    box_->setChecked(value);
    label_ = makeLabel(label, 11, theme::kSoftText);
    // Lets clicks on the text fall through to the row, where mouseReleaseEvent handles them.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(box_);
    layout->addWidget(label_, 1);
    setCursor(Qt::PointingHandCursor);
    connect(box_, &QCheckBox::clicked, this, [this](bool checked) {
        // The box shows the owner's value until the owner sets a new one.
        box_->setChecked(value_);
        // Comes after the box is reset, so a setValue made inside the callback is not overwritten.
        if (onChanged_) onChanged_(checked);
    });
}

void CheckRow::setValue(bool value) {
    value_ = value;
    // setChecked does not emit clicked, so the owner's update triggers no callback.
    box_->setChecked(value);
}

void CheckRow::mouseReleaseEvent(QMouseEvent* event) {
    // Dragging off the row before releasing cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onChanged_)
        onChanged_(!value_);
    QWidget::mouseReleaseEvent(event);
}

// ---- SideButton ----

SideButton::SideButton(const QString& label, std::function<void()> onPressed, const Look& look,
                       QWidget* parent)
    : QPushButton(label, parent) {
    setFont(theme::font(11));
    setLook(look);
    setOnPressed(std::move(onPressed));
    // Connected once and reads onPressed_ at click time, so setOnPressed can swap the action
    // without reconnecting.
    connect(this, &QPushButton::clicked, this, [this] {
        if (onPressed_) onPressed_();
    });
}

void SideButton::setOnPressed(std::function<void()> onPressed) {
    onPressed_ = std::move(onPressed);
    // The enabled state follows the action: an empty function greys the button out, and setting
    // one enables it again.
    setEnabled(bool(onPressed_));
}

void SideButton::setLook(const Look& look) {
    // Hover and disabled shades are derived from this fill, so a custom background needs no extra
    // colours. The primary flag just removes the border.
    const QColor fill = look.background.value_or(theme::kInputFill);
    const QColor text = look.foreground.value_or(theme::kSoftText);
    const QString border = look.primary ? QStringLiteral("none") : QStringLiteral("1px solid #35445F");
    setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: %3; border-radius: 7px;"
                       " padding: 7px 10px; font-size: 11px; }"
                       "QPushButton:hover { background: %4; }"
                       "QPushButton:disabled { background: %5; color: #5E6A80; }")
            .arg(fill.name(), text.name(), border, fill.lighter(115).name(), disabledFill(fill).name()));
}

// ---- ColorField ----

ColorField::ColorField(const QString& label, const QColor& color,
                       std::function<void(const QColor&)> onChanged, QWidget* parent)
    : FieldLabel(label, makeColorBox(), {}, parent), title_(label), onChanged_(std::move(onChanged)) {
    // By name: the label is a QFrame too.
    box_ = findChild<QFrame*>(QStringLiteral("ColorFieldBox"));
    box_->setStyleSheet(QStringLiteral(
        "#ColorFieldBox { background: #101828; border: 1px solid #263044; border-radius: 7px; }"));
    box_->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(box_);
    row->setContentsMargins(6, 5, 8, 5);
    row->setSpacing(8);
    swatch_ = new QLabel;
    swatch_->setFixedSize(26, 26);
    text_ = makeLabel({}, 12, theme::kText);
    text_->setMinimumWidth(10);
    row->addWidget(swatch_);
    row->addWidget(text_, 1);
    box_->installEventFilter(this);
    // Clicking the heading above the box opens the dialog as well.
    labelWidget()->installEventFilter(this);
    setColor(color);
}

void ColorField::setColor(const QColor& color) {
    // The full colour is kept with its alpha, although the swatch and the text show RGB alone.
    color_ = color;
    swatch_->setStyleSheet(QStringLiteral("background: %1; border: 1px solid #35445F; border-radius: 5px;")
                               .arg(color.name(QColor::HexRgb)));
    const QString hex = hexOf(color);
    // The label may not have its final width yet, so at least 80 pixels are assumed when
    // shortening; the tooltip carries the full text.
    text_->setText(text_->fontMetrics().elidedText(hex, Qt::ElideRight, qMax(text_->width(), 80)));
    text_->setToolTip(hex);
}

QString ColorField::hexText() const {
    // Computed from the colour, since the visible label may hold a shortened text.
    return hexOf(color_);
}

QString ColorField::hexOf(const QColor& color) {
    // Padding to eight digits makes the first two the alpha even when it is small. Alpha 0x05 with
    // RGB 1, 2, 3 gives "05010203", and cutting two digits leaves "#010203".
    const QString argb = QStringLiteral("%1").arg(quint32(color.rgba()), 8, 16, QLatin1Char('0'));
    return QStringLiteral("#") + argb.mid(2).toUpper();
}

void ColorField::openDialog() {
    // A cancelled dialog reports nothing. A picked colour goes to the owner, and the field keeps
    // showing the old one until setColor is called.
    if (const std::optional<QColor> picked = pickColor(this, title_, color_)) {
        if (onChanged_) onChanged_(*picked);
    }
}

bool ColorField::eventFilter(QObject* watched, QEvent* event) {
    // Releases on the swatch and the hex text reach box_ too, as plain labels pass mouse events to
    // their parent.
    if ((watched == box_ || watched == labelWidget()) && event->type() == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            openDialog();
            return true;
        }
    }
    return FieldLabel::eventFilter(watched, event);
}

}  // namespace pavexa
