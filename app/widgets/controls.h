#pragma once

#include <QColor>
#include <QFrame>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "app/core/choice.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QVBoxLayout;

namespace pavexa {

// The labelled form controls both workspaces build their panels from. They keep no value of
// their own: the owner passes the value in, gets each change through a callback, and then
// sets the new value back (or not). Setting a value never calls the callback.

// A rounded card with a title row and its children stacked below, each at full width.
class PanelCard : public QFrame {
    Q_OBJECT
  public:
    explicit PanelCard(const QString& title, QWidget* trailing = nullptr, QWidget* parent = nullptr);
    void addChild(QWidget* child);
    QVBoxLayout* childLayout() const { return children_; }
    QLabel* titleLabel() const { return title_; }

  private:
    QLabel* title_;
    QVBoxLayout* children_;
};

// A label above its editor and an optional hint below.
class FieldLabel : public QWidget {
    Q_OBJECT
  public:
    FieldLabel(const QString& label, QWidget* child, const QString& hint = {}, QWidget* parent = nullptr);
    void setLabel(const QString& label);
    void setHint(const QString& hint);
    QString labelText() const;
    QString hintText() const;
    QLabel* labelWidget() const { return label_; }

  private:
    QLabel* label_;
    QLabel* hint_;
};

// A one-line text field for free text such as a name, reporting the raw text of every edit.
class TextField : public FieldLabel {
    Q_OBJECT
  public:
    TextField(const QString& label, std::function<void(const QString&)> onChanged, const QString& hint = {},
              QWidget* parent = nullptr);

    QLineEdit* editor() const { return edit_; }
    QString text() const;
    // Replaces the text without reporting it (the owner is the one setting it).
    void setText(const QString& text);

  private:
    QLineEdit* edit_;
};

// A text field for a number, with its unit and range shown; it reports the raw text of every
// edit and parses nothing.
class NumberField : public TextField {
    Q_OBJECT
  public:
    struct Options {
        QString hint;
        QString unit;
        std::optional<double> min;
        std::optional<double> max;
        bool enabled = true;
    };
    NumberField(const QString& label, std::function<void(const QString&)> onChanged, const Options& options,
                QWidget* parent = nullptr);

    void setEnabledField(bool enabled);

    static QString labelWithUnit(const QString& label, const QString& unit);
    // "1.0 – 200.0" when both bounds are given, else empty.
    static QString rangePlaceholder(std::optional<double> min, std::optional<double> max);
};

// A drop-down choice among (value, display text) items.
class SelectField : public FieldLabel {
    Q_OBJECT
  public:
    using Item = Choice;
    SelectField(const QString& label, const QList<Item>& items, const QString& value,
                std::function<void(const QString&)> onChanged, QWidget* parent = nullptr);

    QComboBox* combo() const { return combo_; }
    QString value() const;
    void setValue(const QString& value);
    void setItems(const QList<Item>& items, const QString& value);

  private:
    QComboBox* combo_;
    std::function<void(const QString&)> onChanged_;
};

// A label with the caller's formatted value text, over a slider that snaps to `step`.
class SliderRow : public QWidget {
    Q_OBJECT
  public:
    struct Range {
        double min = 0;
        double max = 1;
        double step = 0.01;
    };
    SliderRow(const QString& label, const Range& range, std::function<void(double)> onChanged,
              QWidget* parent = nullptr);

    // Shows `value` (clamped into the range for the thumb) and its text; reports nothing.
    void setValue(double value, const QString& valueText);
    void setRange(const Range& range);

    int divisions() const;
    // The value the thumb position stands for.
    double valueAt(int position) const;
    QSlider* slider() const { return slider_; }
    QString valueText() const;

    // round((max - min) / step), half away from zero, at least 1.
    static int divisionsFor(const Range& range);

  private:
    int positionFor(double value) const;

    Range range_;
    double value_ = 0;
    QLabel* label_;
    QLabel* valueLabel_;
    QSlider* slider_;
    std::function<void(double)> onChanged_;
};

// A check box with its label; a click anywhere on the row toggles.
class CheckRow : public QWidget {
    Q_OBJECT
  public:
    CheckRow(const QString& label, bool value, std::function<void(bool)> onChanged,
             QWidget* parent = nullptr);
    void setValue(bool value);
    bool value() const { return value_; }
    QCheckBox* box() const { return box_; }
    QLabel* label() const { return label_; }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool value_;
    QCheckBox* box_;
    QLabel* label_;
    std::function<void(bool)> onChanged_;
};

// Colours of a SideButton; unset ones take the theme's input fill and soft text.
struct SideButtonLook {
    std::optional<QColor> background;
    std::optional<QColor> foreground;
    bool primary = false;
};

// A raised side-panel button; without an action it is shown disabled.
class SideButton : public QPushButton {
    Q_OBJECT
  public:
    using Look = SideButtonLook;
    SideButton(const QString& label, std::function<void()> onPressed, const Look& look = {},
               QWidget* parent = nullptr);
    void setOnPressed(std::function<void()> onPressed);
    void setLook(const Look& look);

  private:
    std::function<void()> onPressed_;
};

// A colour swatch with its "#RRGGBB" text; a click opens the colour dialog.
class ColorField : public FieldLabel {
    Q_OBJECT
  public:
    ColorField(const QString& label, const QColor& color, std::function<void(const QColor&)> onChanged,
               QWidget* parent = nullptr);
    void setColor(const QColor& color);
    QColor color() const { return color_; }
    QString hexText() const;

    // "#" + the six upper-case hex digits of red, green and blue; alpha is not shown.
    static QString hexOf(const QColor& color);
    // Opens the dialog; runs the event loop until it closes.
    void openDialog();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QString title_;
    QColor color_;
    QWidget* box_;
    QLabel* swatch_;
    QLabel* text_;
    std::function<void(const QColor&)> onChanged_;
};

}  // namespace pavexa
