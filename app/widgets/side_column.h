#pragma once

#include <QColor>
#include <QLabel>
#include <QLayout>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <functional>

#include "app/widgets/theme.h"

class QScrollArea;
class QVBoxLayout;

namespace pavexa {

// Building blocks of the effect workspace's two side columns.

// A side column: a fixed-width scroll area on #202B43 whose content stacks its children at full
// width with a 14 px inset at both sides and 20 px below. Add children to `content()`.
class Sidebar : public QWidget {
    Q_OBJECT
  public:
    Sidebar(int width, QWidget* parent = nullptr);
    QVBoxLayout* content() const { return content_; }
    QScrollArea* scrollArea() const { return scroll_; }
    // Closes the column: what follows the last child is empty room.
    void finish();

  private:
    QScrollArea* scroll_;
    QVBoxLayout* content_;
};

// The heading of a column: its title in blue at the left and a small spaced tag at the right.
QWidget* sideTitle(const QString& title, const QString& tag);

// A small explanatory text (10 px, #5E6A80, airy lines) that wraps.
QLabel* hint(const QString& text);
// Replaces the text of a hint; hintText reads it back as plain text.
void setHintText(QLabel* hint, const QString& text);
QString hintText(const QLabel* hint);

// Sets a label's text only when it differs (a relayout per repaint would be wasted).
void setTextIfChanged(QLabel* label, const QString& text);

// A compact button of a choice group; `selected` shows it highlighted. `idleText` is the text
// colour when not selected; `keepIdleText` keeps that colour when selected too.
class ChoiceButton : public QPushButton {
    Q_OBJECT
  public:
    struct Look {
        QColor idleText = theme::kSoftText;
        bool keepIdleText = false;
    };
    ChoiceButton(const QString& label, std::function<void()> onPressed, const Look& look,
                 QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool selected() const { return selected_; }

  private:
    void applyLook();

    Look look_;
    bool selected_ = false;
};

// choiceButton(selected, label, onPressed) with the default look.
ChoiceButton* choiceButton(bool selected, const QString& label, std::function<void()> onPressed);

// A row of equally wide choice buttons, one per (value, label), the one equal to the current
// value highlighted.
class ChoiceRow : public QWidget {
    Q_OBJECT
  public:
    struct Item {
        QString value;
        QString label;
    };
    ChoiceRow(const QList<Item>& items, std::function<void(const QString&)> onChosen,
              const ChoiceButton::Look& look = {}, QWidget* parent = nullptr);
    void setValue(const QString& value);
    ChoiceButton* button(const QString& value) const;

  private:
    QList<std::pair<QString, ChoiceButton*>> buttons_;
};

// A layout that places its items left to right and wraps onto further lines.
class FlowLayout : public QLayout {
  public:
    FlowLayout(QWidget* parent, int spacing);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

  private:
    int place(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
    int gap_;
};

// A small square button with a drawn minus or plus sign.
QPushButton* signButton(bool plus, std::function<void()> onPressed);

// Widgets side by side, equally wide.
QWidget* evenRow(const QList<QWidget*>& widgets, int spacing = 8);

}  // namespace pavexa
