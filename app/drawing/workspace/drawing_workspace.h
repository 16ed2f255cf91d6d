#pragma once

#include <QString>
#include <QWidget>

#include "app/core/sent_screen.h"
#include "app/drawing/model/form.h"
#include "app/drawing/model/form_document.h"
#include "app/pricing/price_list.h"

class QScrollArea;

namespace pavexa {

class ExportJob;
class FormCard;
class MessageBar;
class OfferCard;
class PriceListDialog;
class Notifier;
struct Notice;
class PreviewCard;
class ProjectCard;
class ProjectFileFlow;
class StatsCard;

// The structure drawing workspace: the project card over the parameter form on the left, the
// preview with its view switch, zoom and exports on the right, the statistics under it, and a
// message bar. The form's entries live in a FormDocument, changed only through its named edits
// with an undo history; the workspace shows them with the last model and the shown document
// (DrawingState), and the cards only show that state and report the user's actions back here.
// Ctrl+S and Ctrl+O save and open the project while the workspace is shown; Ctrl+Z and Ctrl+Y
// (Ctrl+Shift+Z) undo and redo outside text fields, which keep their own undo.
class DrawingWorkspace : public QWidget {
    Q_OBJECT
  public:
    explicit DrawingWorkspace(QWidget* parent = nullptr);

    const DrawingState& state() const { return state_; }

    // The flows behind the controls, also reachable by scripts and tests.
    bool generate();
    void switchView(ViewId view);
    void selectPreset(const QString& id);
    void setZoom(int zoom);
    void restoreDefaults();
    // Puts entries into the form and the project card as one undo step and generates.
    void putEntries(const FormEntries& entries);
    // Puts entries a lost run left behind back into the form and generates; they stay unsaved.
    void restoreEntries(const FormEntries& entries);
    // The user typed `text` into the project card's field of `key` ("name", "customer", ...).
    void editProject(const QString& key, const QString& text);
    // The form differs from the project last saved or opened (or from a fresh form before either).
    bool modified() const { return document_.modified(); }
    const FormDocument& document() const { return document_; }
    // `entries` are the project on disk now (after a save or an open).
    void markSaved(const FormEntries& entries);
    // Steps the form back or forth, shows the entries and generates; false when there is no step.
    bool undo();
    bool redo();
    // The longer side of a PNG export, one of pngSizeChoices().
    void setPngSize(const QString& size);
    // Exports the shown view as "svg", "png" or "pdf"; does nothing while an export runs.
    void exportAs(const QString& format);
    // Exports the screen's pixel map as PNG; does nothing while an export runs.
    void exportPixelMap();
    // Exports the drawing set as one PDF, dated today; does nothing while an export runs.
    void exportDrawingSet();
    // Exports the bill of materials with the steel cut list as XLSX or CSV; does nothing while an
    // export runs.
    void exportBom();
    // The price list that prices quotations and proposals: the one kept in the per-user data
    // folder, read at start, or the example prices.
    const PriceList& prices() const { return prices_; }
    // Keeps `list` as the one in use, in the per-user data folder; false (with the failure shown)
    // when it cannot be written, and the list in use stays.
    bool setPrices(const PriceList& list);
    // "价格表": opens the dialog over the workspace; "保存" keeps its list through setPrices.
    void editPrices();
    // The open price list dialog, if any.
    PriceListDialog* priceDialog() const { return priceDialog_; }
    // "导出报价单": the quotation of the design at the prices in use, as XLSX or PDF by the chosen
    // name; does nothing while an export runs.
    void exportQuotation();
    // "导出方案书": generates when the inputs changed, then asks the frame through
    // proposalRequested, as the proposal joins both workspaces.
    void requestProposal();
    // Hands the current design to the effect workspace through screenSent, generating first
    // when the inputs changed; stops silently when that fails, as an export does.
    void sendToEffect();
    // The link every send of this workspace carries, made once per run.
    const QString& linkId() const { return linkId_; }
    Notifier* notifier() const { return notifier_; }

    ProjectFileFlow* projectFiles() const { return projectFiles_; }
    ProjectCard* projectCard() const { return project_; }
    FormCard* formCard() const { return form_; }
    PreviewCard* previewCard() const { return preview_; }
    StatsCard* statsCard() const { return stats_; }
    OfferCard* offerCard() const { return offer_; }
    MessageBar* messageBar() const { return messageBar_; }

  signals:
    // The entries, the project card or the saved state may have changed.
    void changed();
    // The user sent the design; the frame places it in the effect workspace.
    void screenSent(const pavexa::SentScreen& screen);
    // The user asked for the proposal; the model is generated.
    void proposalRequested();

  private:
    QWidget* buildPage();
    void edit(const QString& key, const QString& text);
    // Shows the document's entries in the form after one of its edits; marks the inputs changed.
    void showEntries();
    void exportFinished(const Notice& notice);
    // Shows the state again; the statistics only when the model or the view may have changed.
    void refresh(bool results = false);

    DrawingState state_;
    FormDocument document_;
    Notifier* notifier_;
    ProjectFileFlow* projectFiles_;
    ProjectCard* project_;
    FormCard* form_;
    PreviewCard* preview_;
    StatsCard* stats_;
    OfferCard* offer_;
    PriceListDialog* priceDialog_ = nullptr;
    PriceList prices_;
    MessageBar* messageBar_;
    ExportJob* exportJob_;
    QString linkId_;
};

}  // namespace pavexa
