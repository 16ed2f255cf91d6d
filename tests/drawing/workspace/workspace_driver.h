#pragma once

#include <QString>

#include <memory>

#include "app/drawing/workspace/drawing_workspace.h"

class QLineEdit;
class QAbstractButton;

namespace pavexa::test {

// Drives a shown drawing workspace as a user would: typing into fields found by their form key,
// choosing from the selects, pressing buttons.
class WorkspaceDriver {
  public:
    WorkspaceDriver();
    ~WorkspaceDriver();

    DrawingWorkspace& workspace() { return *workspace_; }
    const DrawingState& state() const { return workspace_->state(); }

    QLineEdit* editor(const QString& key) const;
    QString fieldText(const QString& key) const;
    // Replaces the field's text by typing, as after selecting all of it; Chinese comes from the
    // input method.
    void type(const QString& key, const QString& text);
    void choosePreset(const QString& label);
    void choosePngSize(const QString& label);
    // Clicks "▥ 竖装" or "▤ 横装" where a radio button takes clicks: its mark and text.
    void chooseMounting(bool portrait);
    void click(QAbstractButton* button);
    void pressGenerate();
    void pressView(const QString& view);
    void pressExport(const QString& format);

    QString presetShown() const;
    QString statusText() const;
    QString formError() const;     // empty while hidden
    QString messageShown() const;  // empty while no message is showing
    bool messageIsError() const;
    // Waits until a running export has ended; false when it did not within the time.
    bool waitForExport() const;

  private:
    std::unique_ptr<DrawingWorkspace> workspace_;
};

}  // namespace pavexa::test
