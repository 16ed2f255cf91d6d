#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

namespace pavexa {

// One modal dialog of the update flow: a title, paragraphs of body text and one or two buttons.
// The window title is the title text, so that people, screen readers and scripts can find the
// dialog by it. The optional first button rejects; the last one accepts. The dialog deletes
// itself when closed.
class UpdateDialog : public QDialog {
    Q_OBJECT
  public:
    UpdateDialog(QWidget* parent, const QString& title, const QStringList& paragraphs,
                 const QString& rejectText, const QString& acceptText);
};

}  // namespace pavexa
