/*
 * Lays out a dialog from the texts it is given: a heading, one label per paragraph and a
 * right-aligned button row. The constructor does all the work but does not show the dialog; the
 * caller connects to accepted() and calls show().
 */
#include "app/frame/update_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/widgets/theme.h"

namespace pavexa {

namespace {

constexpr int kBodyWidth = 360;

// Titles and notes come from the update manifest, another party's text: never read as markup.
QLabel* plainLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Wrapped text needs a known width to work out its height, so the fixed width lets the dialog grow
// downwards with long notes. The text can be selected for copying.
QLabel* paragraph(const QString& text) {
    auto* label = plainLabel(text);
    label->setWordWrap(true);
    label->setFixedWidth(kBodyWidth);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setFont(theme::font(13));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kSoftText.name()));
    return label;
}

}  // namespace

UpdateDialog::UpdateDialog(QWidget* parent, const QString& title, const QStringList& paragraphs,
                           const QString& rejectText, const QString& acceptText)
    : QDialog(parent) {
    setWindowTitle(title);
    setModal(true);
    // The dialog must be created with new, and a pointer to it must not be used after it has
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* heading = plainLabel(title);
    heading->setFont(theme::font(16, QFont::Bold));
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kText.name()));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(10);
    layout->addWidget(heading);
    for (const QString& text : paragraphs)
        layout->addWidget(paragraph(text));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    // An empty text leaves this button out; Escape still rejects the dialog.
    if (!rejectText.isEmpty()) {
        auto* reject = new QPushButton(rejectText);
        // Keeps this button from becoming the default when it takes the focus, so Enter stays with
        // the accepting one.
        reject->setAutoDefault(false);
        reject->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; }"
                                             "QPushButton:hover { background: %2; }")
                                  .arg(theme::kLabelText.name(), theme::kDivider.name()));
        connect(reject, &QPushButton::clicked, this, &QDialog::reject);
        buttons->addWidget(reject);
    }
    auto* accept = new QPushButton(acceptText);
    accept->setDefault(true);
    connect(accept, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(accept);
    layout->addSpacing(6);
    layout->addLayout(buttons);
}

}  // namespace pavexa
