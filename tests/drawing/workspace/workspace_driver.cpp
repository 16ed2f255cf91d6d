/*
 * Drives a real, shown drawing workspace for tests by acting on its widgets and reading back what
 * they display. Actions find their widget through the workspace's cards or by object name, then
 * type, click or choose. Failed lookups in the typing, choosing and clicking helpers are recorded
 * as test failures. Readers take text from the widgets, while the export wait polls the workspace
 * state.
 */
#include "tests/drawing/workspace/workspace_driver.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/drawing/workspace/form_card.h"
#include "app/drawing/workspace/preview_card.h"
#include "app/widgets/message_bar.h"
#include "testing/test_support.h"
#include "testing/typing.h"

namespace pavexa::test {

namespace {

void choose(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text);
    // A fatal assertion returns from this function only, so the calling test runs on with the old
    // choice.
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    // QComboBox emits activated for user choices only, not for setCurrentIndex, so it is emitted
    // by hand.
    emit combo->activated(index);
}

}  // namespace

WorkspaceDriver::WorkspaceDriver() : workspace_(std::make_unique<DrawingWorkspace>()) {
    workspace_->resize(1280, 900);
    workspace_->show();
    QCoreApplication::processEvents();
}

WorkspaceDriver::~WorkspaceDriver() = default;

QLineEdit* WorkspaceDriver::editor(const QString& key) const {
    return workspace_->findChild<QLineEdit*>(key);
}

QString WorkspaceDriver::fieldText(const QString& key) const {
    QLineEdit* field = editor(key);
    // A missing field yields a text naming the key, so a comparison fails readably instead of
    // crashing.
    return field ? field->text() : QStringLiteral("<no field %1>").arg(key);
}

void WorkspaceDriver::type(const QString& key, const QString& text) {
    QLineEdit* field = editor(key);
    ASSERT_NE(field, nullptr) << key.toStdString();
    replaceText(field, text);
}

void WorkspaceDriver::choosePreset(const QString& label) {
    choose(workspace_->formCard()->presetSelect()->combo(), label);
}

void WorkspaceDriver::choosePngSize(const QString& label) {
    choose(workspace_->previewCard()->pngSizeSelect()->combo(), label);
}

void WorkspaceDriver::chooseMounting(bool portrait) {
    FormCard* form = workspace_->formCard();
    QRadioButton* button = portrait ? form->portraitButton() : form->landscapeButton();
    // A radio button reacts only on its indicator and label, which the default click at the
    // widget's centre can miss when it is stretched wide.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

void WorkspaceDriver::click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

void WorkspaceDriver::pressGenerate() {
    click(workspace_->formCard()->generateButton());
}

void WorkspaceDriver::pressView(const QString& view) {
    click(workspace_->previewCard()->viewButton(view));
}

void WorkspaceDriver::pressExport(const QString& format) {
    click(workspace_->previewCard()->exportButton(format));
}

QString WorkspaceDriver::presetShown() const {
    return workspace_->formCard()->presetSelect()->combo()->currentText();
}

QString WorkspaceDriver::statusText() const {
    return workspace_->previewCard()->statusLabel()->text();
}

QString WorkspaceDriver::formError() const {
    QLabel* error = workspace_->formCard()->errorLabel();
    // isVisible is also false while a parent is hidden, so an error counts only when really on
    // screen.
    return error->isVisible() ? error->text() : QString();
}

QString WorkspaceDriver::messageShown() const {
    MessageBar* bar = workspace_->messageBar();
    return bar->isVisible() ? bar->text() : QString();
}

bool WorkspaceDriver::messageIsError() const {
    return workspace_->messageBar()->isError();
}

bool WorkspaceDriver::waitForExport() const {
    // The condition already holds when no export is running, so start the export first.
    return waitUntil([this] { return !workspace_->state().exporting; }, std::chrono::seconds(60));
}

}  // namespace pavexa::test
