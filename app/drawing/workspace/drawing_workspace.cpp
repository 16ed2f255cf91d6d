/*
 * Ties the form's document, the last drawing and the cards together. A card callback changes
 * document_ or state_, then refresh shows the state in the cards and emits changed. Edits to the
 * form go to document_ first and are copied into state_ from there, so undo, the saved mark and
 * the screen agree. The exports share one ExportJob: each first generates when the drawing is out
 * of date, sets state_.exporting, and is released again in exportFinished.
 */
#include "app/drawing/workspace/drawing_workspace.h"

#include <QApplication>
#include <QDate>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QUuid>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "app/core/failure.h"
#include "app/core/notifier.h"
#include "app/drawing/documents/bom_tables.h"
#include "app/drawing/export/drawing_set.h"
#include "app/drawing/model/pixel_map.h"
#include "app/drawing/model/screen_to_send.h"
#include "app/drawing/workspace/export_job.h"
#include "app/drawing/workspace/form_card.h"
#include "app/drawing/workspace/offer_card.h"
#include "app/drawing/workspace/preview_card.h"
#include "app/drawing/workspace/price_list_dialog.h"
#include "app/drawing/workspace/project_card.h"
#include "app/drawing/workspace/project_file_flow.h"
#include "app/drawing/workspace/stats_card.h"
#include "app/drawing/workspace/view_switch.h"
#include "app/offer/quotation_file.h"
#include "app/pricing/price_list_file.h"
#include "app/pricing/quotation.h"
#include "app/widgets/message_bar.h"
#include "app/widgets/steady_scroll_area.h"
#include "app/widgets/workspace_shortcut.h"

namespace pavexa {

namespace {

// Limits the two columns together, not the page. The page adds a margin of 36 on each side, so
// spare width first appears in a page wider than 1672.
constexpr int kMaxContentWidth = 1600;

// Ctrl+Z and its kin step the form outside text fields; a focused field keeps the key for its own
// undo of what is being typed.
void addUndoShortcut(QWidget* workspace, QKeyCombination keys, std::function<void()> step) {
    // With no focused widget the cast gives null and the step runs. It also matches classes
    // derived from QLineEdit, so their own undo keeps working.
    addWorkspaceShortcut(workspace, keys, workspace, [step = std::move(step)] {
        if (qobject_cast<QLineEdit*>(QApplication::focusWidget())) return;
        step();
    });
}

// A column of cards that scrolls on its own, so scrolling one column never moves the other.
SteadyScrollArea* column(const QString& name, const QList<QWidget*>& cards) {
    // Made without a parent: setWidget below hands it to the scroll area, and the layout makes the
    // cards its children. Whoever places the returned area therefore owns the whole column.
    auto* inner = new QWidget;
    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 16, 0, 40);
    layout->setSpacing(18);
    // The cards keep their own height; the column's spare height stays below them.
    for (QWidget* card : cards) {
        // Maximum makes a card's size hint its greatest height, so a column taller than its cards
        // cannot pull them apart.
        card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        layout->addWidget(card);
    }
    layout->addStretch(1);
    auto* scroll = new SteadyScrollArea;
    scroll->setObjectName(name);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(inner);
    return scroll;
}

}  // namespace

// The order of the steps matters. The cards must exist before buildPage places them, the message
// bar must be connected before the price list can report a failure, and the prices must be set
// before the first generate, whose refresh passes them to the offer card. ProjectFileFlow gets the
// workspace while the card pointers are still unset.
DrawingWorkspace::DrawingWorkspace(QWidget* parent)
    : QWidget(parent),
      notifier_(new Notifier(this)),
      projectFiles_(new ProjectFileFlow(*this)),
      exportJob_(new ExportJob(this)),
      linkId_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    setObjectName(QStringLiteral("DrawingWorkspace"));
    projectFiles_->setObjectName(QStringLiteral("ProjectFileFlow"));
    project_ = new ProjectCard({
        [this](const QString& key, const QString& text) { editProject(key, text); },
        [this] { projectFiles_->saveProject(); },
        [this] { projectFiles_->openProject(); },
    });
    form_ = new FormCard({
        [this](const QString& key, const QString& text) { edit(key, text); },
        [this](bool portrait) {
            // A change of direction only shows the new entries. The drawing stays as it was until
            // generate runs, from the button or from an export that finds the inputs changed.
            if (document_.setPortrait(portrait)) showEntries();
        },
        [this](const QString& id) { selectPreset(id); },
        [this](bool open) {
            // The open flags live in state_ because refresh sets every section from it; a section
            // opened without recording it here would fall shut at the next refresh.
            state_.powerOpen = open;
            refresh();
        },
        [this](bool open) {
            state_.advancedOpen = open;
            refresh();
        },
        [this](bool open) {
            state_.dataOpen = open;
            refresh();
        },
        [this](bool open) {
            state_.materialsOpen = open;
            refresh();
        },
        [this] { generate(); },
        [this] { restoreDefaults(); },
        [this](bool open) {
            state_.arcOpen = open;
            refresh();
        },
        [this](ArcBend bend) {
            if (document_.chooseBend(bend)) showEntries();
        },
    });
    preview_ = new PreviewCard({
        [this](ViewId view) { switchView(view); },
        [this](int zoom) { setZoom(zoom); },
        [this](const QString& size) { setPngSize(size); },
        [this](const QString& format) { exportAs(format); },
        [this] { exportPixelMap(); },
        [this] { exportDrawingSet(); },
        [this] { exportBom(); },
        [this] { sendToEffect(); },
    });
    stats_ = new StatsCard;
    offer_ = new OfferCard(
        {[this] { editPrices(); }, [this] { exportQuotation(); }, [this] { requestProposal(); }});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildPage());
    // The notifier keeps the time; the bar only shows what it holds.
    messageBar_ = new MessageBar(this, std::chrono::milliseconds(0));
    messageBar_->setObjectName(QStringLiteral("messageBar"));
    connect(notifier_, &Notifier::changed, messageBar_, [this] {
        const Notice& notice = notifier_->notice();
        // An empty text is how the notifier says that there is nothing left to show.
        if (notice.text.isEmpty())
            messageBar_->dismiss();
        else
            messageBar_->showMessage(notice.text, notice.error);
    });
    connect(exportJob_, &ExportJob::finished, this, &DrawingWorkspace::exportFinished);
    // Saving changes no entry, but the project card shows the file's path and listeners of changed
    // may read modified(), so both need a refresh.
    connect(projectFiles_, &ProjectFileFlow::savedChanged, this, [this] { refresh(); });
    addWorkspaceShortcut(this, Qt::CTRL | Qt::Key_S, projectFiles_, [this] { projectFiles_->saveProject(); });
    addWorkspaceShortcut(this, Qt::CTRL | Qt::Key_O, projectFiles_, [this] { projectFiles_->openProject(); });
    addUndoShortcut(this, Qt::CTRL | Qt::Key_Z, [this] { undo(); });
    addUndoShortcut(this, Qt::CTRL | Qt::Key_Y, [this] { redo(); });
    addUndoShortcut(this, Qt::CTRL | Qt::SHIFT | Qt::Key_Z, [this] { redo(); });

    fillDefaults(state_);
    // Laid over the defaults, so that the form starts with exactly what the document holds and the
    // first edit compares like with like.
    setFormEntries(state_, document_.entries());
    try {
        prices_ = loadUserPriceList();
    } catch (...) {
        // A broken list must not price an offer unnoticed: the examples say what they are.
        prices_ = examplePrices();
        notifier_->notify(
            QStringLiteral("价格表无法读取，暂用示例价格：") + failureText(std::current_exception()), true);
    }
    generate();
}

// Lays out two columns, a form of fixed width and results that take the remaining width. Parents
// come from the layouts, so the page owns the cards once this returns.
QWidget* DrawingWorkspace::buildPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("drawingContent"));
    auto* outer = new QHBoxLayout(page);
    outer->setContentsMargins(36, 0, 36, 0);
    auto* content = new QWidget;
    content->setMaximumWidth(kMaxContentWidth);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(22);
    // The form scrolls in its own column while the preview beside it stays in view.
    SteadyScrollArea* form = column(QStringLiteral("drawingForm"), {project_, offer_, form_});
    form->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The always visible bar takes its own width beside the cards, so it is added to theirs: cards
    // asking for 340 and a bar of 12 make a column of 352. Without it the bar would cover the
    // right edge, as sideways scrolling is off.
    form->setFixedWidth(form->widget()->sizeHint().width() + form->verticalScrollBar()->sizeHint().width());
    columns->addWidget(form, 0);
    columns->addWidget(column(QStringLiteral("drawingResults"), {preview_, stats_}), 1);
    // Wider than the content's limit, the spare width goes to both sides: the content is centred.
    outer->addStretch(0);
    // The content alone has a stretch, so it grows first and the spacers get what its limit leaves
    // over. In a page 2000 wide, 1928 lie inside the margins, the content takes 1600 and 164 go to
    // each side.
    outer->addWidget(content, 1);
    outer->addStretch(0);
    return page;
}

// Every call emits changed, even for a new zoom or an opened section, so a listener must compare
// for itself. A slot that leads back here would recurse without end.
void DrawingWorkspace::refresh(bool results) {
    project_->refresh(state_.project, projectFiles_->path());
    form_->refresh(state_);
    preview_->refresh(state_);
    offer_->refresh(prices_, state_.exporting);
    if (results) stats_->refresh(state_);
    emit changed();
}

void DrawingWorkspace::edit(const QString& key, const QString& text) {
    if (document_.editField(key, text)) showEntries();
}

// All entries are copied, not just the edited one, so an edit that touches several fields shows
// completely.
void DrawingWorkspace::showEntries() {
    setFormEntries(state_, document_.entries());
    refresh();
}

void DrawingWorkspace::markSaved(const FormEntries& entries) {
    document_.markSaved(entries);
    refresh();
}

bool DrawingWorkspace::undo() {
    // The result tells whether a step was made, not whether the drawing succeeded: generate may
    // still fail on the restored entries, and its result is dropped.
    if (!document_.undo()) return false;
    setFormEntries(state_, document_.entries());
    generate();
    return true;
}

bool DrawingWorkspace::redo() {
    if (!document_.redo()) return false;
    setFormEntries(state_, document_.entries());
    generate();
    return true;
}

// The namespace is spelled out because the member of the same name hides the free function. The
// refresh runs on failure too, so that the form can show the error. Callers dereference
// state_.model straight after a true result, and exportAs also state_.doc, so true must mean that
// both are set.
bool DrawingWorkspace::generate() {
    const bool generated = pavexa::generate(state_);
    refresh(true);
    return generated;
}

void DrawingWorkspace::switchView(ViewId view) {
    pavexa::switchView(state_, view);
    refresh(true);
}

void DrawingWorkspace::selectPreset(const QString& id) {
    // When the document does not take the choice, nothing is shown again and the advanced section
    // stays as it is.
    if (!document_.selectPreset(id)) return;
    if (id == kCustomPreset) state_.advancedOpen = true;  // the module size fields come into view
    showEntries();
}

void DrawingWorkspace::setZoom(int zoom) {
    // Zoom goes into the state without passing through the document, so it makes no undo step and
    // leaves the project unmodified.
    state_.zoom = zoom;
    refresh();
}

void DrawingWorkspace::restoreDefaults() {
    // The project card names the job, not its parameters: it stays.
    FormEntries defaults = defaultFormEntries();
    defaults.project = document_.entries().project;
    document_.replace(defaults);
    setFormEntries(state_, document_.entries());
    state_.zoom = kFitZoom;
    generate();
    notifier_->notify(QStringLiteral("已恢复默认参数"));
}

// With the old model and document dropped, a failed generate leaves nothing to export: the next
// export finds no model, tries again and stops. Undo and restoreDefaults keep the last drawing
// instead.
void DrawingWorkspace::putEntries(const FormEntries& entries) {
    document_.replace(entries);
    setFormEntries(state_, document_.entries());
    // Another design: a drawing of the one before must not stand for it.
    state_.model.reset();
    state_.doc.reset();
    generate();
}

void DrawingWorkspace::restoreEntries(const FormEntries& entries) {
    putEntries(entries);
    notifier_->notify(QStringLiteral("已恢复上次未保存的结构参数"));
}

void DrawingWorkspace::editProject(const QString& key, const QString& text) {
    // Going through showEntries here would mark the inputs as changed, and typing a customer's
    // name would make the next export generate again.
    if (!document_.editProject(key, text)) return;
    // The project card is no drawing input: the drawing stays as generated.
    state_.project = document_.entries().project;
    refresh();
}

void DrawingWorkspace::setPngSize(const QString& size) {
    // Kept as the choice's text and turned into a number only in exportAs: "4800" becomes a longer
    // side of 4800.
    state_.pngSize = size;
    refresh();
}

void DrawingWorkspace::exportAs(const QString& format) {
    // state_.exporting covers exports begun by this workspace until their notice has arrived;
    // running() also covers a job started from elsewhere.
    if (state_.exporting || exportJob_->running()) return;
    // An export must show what the form says. After an unapplied edit this generates first, and a
    // failure ends the export before anything is marked as running. With an unchanged form and
    // both results at hand, the drawing is used as it is.
    if ((state_.dirty || !state_.model || !state_.doc) && !generate()) return;
    state_.exporting = true;
    // Shown before the work starts, so the cards know of the export while it runs.
    refresh();
    exportJob_->start(*state_.doc, format, state_.pngSize.toInt(),
                      exportBaseName(*state_.model, drawView(state_.view).label));
}

void DrawingWorkspace::exportPixelMap() {
    if (state_.exporting || exportJob_->running()) return;
    // The pixel map is made from the model alone, so a missing drawing document is no reason to
    // generate.
    if ((state_.dirty || !state_.model) && !generate()) return;
    state_.exporting = true;
    refresh();
    // Drawn and encoded on a worker: a 7680 x 4320 map takes long enough to be seen.
    exportJob_->start(pixelMapPng(*state_.model), QStringLiteral("png"),
                      exportBaseName(*state_.model, kPixelMapLabel));
}

void DrawingWorkspace::exportDrawingSet() {
    if (state_.exporting || exportJob_->running()) return;
    if ((state_.dirty || !state_.model) && !generate()) return;
    state_.exporting = true;
    refresh();
    // Every view is drawn on the worker: the power and data views of a large screen take a while.
    exportJob_->start(renderDrawingSet(state_.project, *state_.model, QDate::currentDate()),
                      QStringLiteral("pdf"), drawingSetBaseName(*state_.model),
                      QStringLiteral("图纸集已保存："));
}

void DrawingWorkspace::exportBom() {
    if (state_.exporting || exportJob_->running()) return;
    // Tables need the model but no drawn view, so state_.doc is not asked for.
    if ((state_.dirty || !state_.model) && !generate()) return;
    state_.exporting = true;
    refresh();
    // The power, data and mains plans of a large screen take a moment; the model is copied.
    exportJob_->startTables(QtConcurrent::run([model = *state_.model, project = state_.project] {
                                return bomTables(model, project);
                            }),
                            exportBaseName(*state_.model, kBomLabel));
}

bool DrawingWorkspace::setPrices(const PriceList& list) {
    try {
        // Written first and taken over afterwards: if writing throws, prices_ still matches what
        // the offer card shows.
        saveUserPriceList(list);
    } catch (...) {
        notifier_->notify(QStringLiteral("价格表保存失败：") + failureText(std::current_exception()), true);
        return false;
    }
    prices_ = list;
    refresh();
    notifier_->notify(QStringLiteral("价格表已保存"));
    return true;
}

void DrawingWorkspace::editPrices() {
    // A pointer that is not null means the dialog is still open, so a second request brings it
    // forward instead of losing its edits to a new one.
    if (priceDialog_) return priceDialog_->raise();
    priceDialog_ = new PriceListDialog(prices_, this);
    priceDialog_->setAttribute(Qt::WA_DeleteOnClose);
    // The signal arrives while the dialog still exists, so its list can be read through the
    // pointer.
    connect(priceDialog_, &QDialog::accepted, this, [this] { setPrices(priceDialog_->priceList()); });
    // The dialog deletes itself on closing. Without this reset the next call would raise a deleted
    // dialog.
    connect(priceDialog_, &QObject::destroyed, this, [this] { priceDialog_ = nullptr; });
    // Returns at once, so the result comes only through the connections above, which must be made
    // first.
    priceDialog_->open();
}

void DrawingWorkspace::exportQuotation() {
    if (state_.exporting || exportJob_->running()) return;
    if ((state_.dirty || !state_.model) && !generate()) return;
    state_.exporting = true;
    refresh();
    SaveDialogRequest request =
        saveDialogRequest(QStringLiteral("xlsx"), quotationBaseName(*state_.model), false);
    request.typeLabel = QStringLiteral("XLSX 表格");
    request.otherTypes = {{QStringLiteral("PDF 文档"), QStringLiteral("pdf")}};
    // The kind of file is known once the user has named it; the bytes are made on the worker.
    exportJob_->startNamed(
        request,
        [model = *state_.model, prices = prices_, project = state_.project,
         date = QDate::currentDate()](const QString& path) {
            // Only the chosen path can tell whether the output is allowed, so the check sits here;
            // a refusal throws before any bytes are made. The model, prices, project and date are
            // copies from the moment of the request, so later edits do not reach this file.
            if (const QString refusal = quoteOutputRefusal(path); !refusal.isEmpty())
                throw Failure::badInput(refusal);
            return quotationFileBytes(model, prices, project, date, path);
        },
        QStringLiteral("报价单已保存："));
}

void DrawingWorkspace::requestProposal() {
    // Waits for no running export, since it hands nothing to the job.
    if ((state_.dirty || !state_.model) && !generate()) return;
    emit proposalRequested();
}

void DrawingWorkspace::sendToEffect() {
    if ((state_.dirty || !state_.model) && !generate()) return;
    emit screenSent(screenToSend(*state_.model, linkId_));
}

// The job has already cleared its own flag when this is called. Clearing state_.exporting as well
// lets the next export through, whether this one was saved, cancelled or failed.
void DrawingWorkspace::exportFinished(const Notice& notice) {
    notifier_->notify(notice.text, notice.error);
    state_.exporting = false;
    refresh();
}

}  // namespace pavexa
