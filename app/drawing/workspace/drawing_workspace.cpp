#include "app/drawing/workspace/drawing_workspace.h"

#include <QDate>
#include <QHBoxLayout>
#include <QUuid>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "app/drawing/documents/bom_tables.h"
#include "app/drawing/export/drawing_set.h"
#include "app/drawing/model/pixel_map.h"
#include "app/drawing/model/screen_to_send.h"
#include "app/drawing/workspace/export_job.h"
#include "app/drawing/workspace/form_card.h"
#include "app/drawing/workspace/preview_card.h"
#include "app/drawing/workspace/project_card.h"
#include "app/drawing/workspace/project_file_flow.h"
#include "app/drawing/workspace/stats_card.h"
#include "app/drawing/workspace/view_switch.h"
#include "app/widgets/message_bar.h"
#include "app/widgets/steady_scroll_area.h"
#include "app/widgets/workspace_shortcut.h"

namespace pavexa {

namespace {

constexpr int kMaxContentWidth = 1600;

}  // namespace

DrawingWorkspace::DrawingWorkspace(QWidget* parent)
    : QWidget(parent),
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
            setPortrait(state_, portrait);
            refresh();
        },
        [this](const QString& id) { selectPreset(id); },
        [this](bool open) {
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
    });
    preview_ = new PreviewCard({
        [this](const QString& view) { switchView(view); },
        [this](int zoom) { setZoom(zoom); },
        [this](const QString& size) {
            state_.pngSize = size;
            refresh();
        },
        [this](const QString& format) { exportAs(format); },
        [this] { exportPixelMap(); },
        [this] { exportDrawingSet(); },
        [this] { exportBom(); },
        [this] { sendToEffect(); },
    });
    stats_ = new StatsCard;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new SteadyScrollArea;
    scroll->setObjectName(QStringLiteral("drawingPage"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(buildPage());
    layout->addWidget(scroll);
    messageBar_ = new MessageBar(this, std::chrono::seconds(5));
    messageBar_->setObjectName(QStringLiteral("messageBar"));
    connect(exportJob_, &ExportJob::finished, this, &DrawingWorkspace::exportFinished);
    connect(projectFiles_, &ProjectFileFlow::savedChanged, this, [this] { refresh(); });
    addWorkspaceShortcut(this, Qt::CTRL | Qt::Key_S, projectFiles_, [this] { projectFiles_->saveProject(); });
    addWorkspaceShortcut(this, Qt::CTRL | Qt::Key_O, projectFiles_, [this] { projectFiles_->openProject(); });

    fillDefaults(state_);
    generate();
}

QWidget* DrawingWorkspace::buildPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("drawingContent"));
    auto* outer = new QHBoxLayout(page);
    outer->setContentsMargins(36, 16, 36, 40);
    auto* content = new QWidget;
    content->setMaximumWidth(kMaxContentWidth);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(22);
    auto* left = new QVBoxLayout;
    left->setSpacing(18);
    left->addWidget(project_);
    left->addWidget(form_);
    left->addStretch(1);
    columns->addLayout(left, 0);
    auto* right = new QVBoxLayout;
    right->setSpacing(18);
    // The cards keep their own height; the column's spare height stays below them.
    for (QWidget* card : {static_cast<QWidget*>(preview_), static_cast<QWidget*>(stats_)}) {
        card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        right->addWidget(card);
    }
    right->addStretch(1);
    columns->addLayout(right, 1);
    // Wider than the content's limit, the spare width goes to both sides: the content is centred.
    outer->addStretch(0);
    outer->addWidget(content, 1, Qt::AlignTop);
    outer->addStretch(0);
    return page;
}

void DrawingWorkspace::refresh(bool results) {
    project_->refresh(state_.project, projectFiles_->path());
    form_->refresh(state_);
    preview_->refresh(state_);
    if (results) stats_->refresh(state_);
    emit changed();
}

void DrawingWorkspace::edit(const QString& key, const QString& text) {
    editField(state_, key, text);
    refresh();
}

bool DrawingWorkspace::generate() {
    const bool generated = pavexa::generate(state_);
    refresh(true);
    return generated;
}

void DrawingWorkspace::switchView(const QString& view) {
    pavexa::switchView(state_, view);
    refresh(true);
}

void DrawingWorkspace::selectPreset(const QString& id) {
    pavexa::selectPreset(state_, id);
    refresh();
}

void DrawingWorkspace::setZoom(int zoom) {
    state_.zoom = zoom;
    refresh();
}

void DrawingWorkspace::restoreDefaults() {
    fillDefaults(state_);
    state_.zoom = 100;
    generate();
    toast(QStringLiteral("已恢复默认参数"));
}

void DrawingWorkspace::putEntries(const FormEntries& entries) {
    setFormEntries(state_, entries);
    generate();
}

void DrawingWorkspace::restoreEntries(const FormEntries& entries) {
    putEntries(entries);
    toast(QStringLiteral("已恢复上次未保存的结构参数"));
}

void DrawingWorkspace::editProject(const QString& key, const QString& text) {
    QString* field = state_.project.find(key);
    if (!field) return;
    *field = text;
    refresh();
}

bool DrawingWorkspace::modified() const {
    return projectFiles_->modified();
}

void DrawingWorkspace::exportAs(const QString& format) {
    if (state_.exporting || exportJob_->running()) return;
    if ((state_.dirty || !state_.model || !state_.doc) && !generate()) return;
    state_.exporting = true;
    refresh();
    exportJob_->start(*state_.doc, format, state_.pngSize.toInt(),
                      exportBaseName(*state_.model, state_.view));
}

void DrawingWorkspace::exportPixelMap() {
    if (state_.exporting || exportJob_->running()) return;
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
    if ((state_.dirty || !state_.model) && !generate()) return;
    state_.exporting = true;
    refresh();
    // The power, data and mains plans of a large screen take a moment; the model is copied.
    exportJob_->startTables(QtConcurrent::run([model = *state_.model, project = state_.project] {
                                return bomTables(model, project);
                            }),
                            exportBaseName(*state_.model, kBomLabel));
}

void DrawingWorkspace::sendToEffect() {
    if ((state_.dirty || !state_.model) && !generate()) return;
    emit screenSent(screenToSend(*state_.model, linkId_));
}

void DrawingWorkspace::exportFinished(const QString& message, bool error) {
    toast(message, error);
    state_.exporting = false;
    refresh();
}

void DrawingWorkspace::toast(const QString& message, bool error) {
    messageBar_->showMessage(message, error);
}

}  // namespace pavexa
