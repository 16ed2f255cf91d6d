/*
 * Builds the preview card's controls once and afterwards writes the drawing state into them
 * through refresh(). Clicks and the area's zoom requests leave through actions_; the card does not
 * alter the state itself, so a view or zoom changes on screen when refresh() brings the new state.
 * The zoom text and buttons are the exception in their source: showZoom() reads them from the
 * preview area, which alone knows the fitting percentage. The controls that refresh() and
 * showZoom() write to are made in the constructor, by viewRow() and exportBlock() among others.
 */
#include "app/drawing/workspace/preview_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/drawing/workspace/export_job.h"
#include "app/drawing/workspace/preview_area.h"
#include "app/widgets/card_parts.h"
#include "app/widgets/theme.h"
#include "app/widgets/zoom_steps.h"

namespace pavexa {

namespace {

// The plain and the shown style share radius and padding, so a view button keeps its shape when it
// is selected.
const QString kViewStyle = theme::styled(QStringLiteral("QPushButton { background: transparent; color: %1; "
                                                        "border: none; border-radius: 7px; padding: 0 12px; }"
                                                        "QPushButton:hover { background: %2; }"),
                                         {theme::kLabelText, theme::kHoverFill});
const QString kShownViewStyle = theme::styled(
    QStringLiteral(
        "QPushButton { background: %1; color: %2; border: none; border-radius: 7px; padding: 0 12px; }"),
    {theme::kButtonFill, theme::kSelectedText});
const QString kZoomStyle = theme::styled(
    QStringLiteral(
        "QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 7px; padding: 0 8px; }"
        "QPushButton:disabled { color: %4; }"),
    {theme::kInputFill, theme::kSoftText, theme::kDivider, theme::kDisabledText});
const QString kPdfStyle =
    theme::styled(QStringLiteral("QPushButton { background: %1; color: %2; }"
                                 "QPushButton:hover { background: %3; }"
                                 "QPushButton:disabled { background: %4; color: %5; }"),
                  {theme::kPdfFill, Qt::white, theme::kPdfHover, theme::kDivider, theme::kHintText});
// Outlined: it leads to the other workspace rather than to a file.
const QString kSendStyle = theme::styled(
    QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 7px; }"
                   "QPushButton:hover { background: %4; }"),
    {theme::kInputFill, theme::kSelectedText, theme::kPrimary, theme::kHoverFill});

// Restyling makes Qt polish the widget again, which is slow; only do it on a change.
void restyle(QWidget* widget, const QString& styleSheet) {
    if (widget->styleSheet() != styleSheet) widget->setStyleSheet(styleSheet);
}

// The minimum width suits the single signs; a longer text can still widen its button.
QPushButton* zoomButton(const QString& text) {
    auto* button = new QPushButton(text);
    button->setStyleSheet(kZoomStyle);
    button->setFixedHeight(28);
    button->setMinimumWidth(32);
    return button;
}

}  // namespace

PreviewCard::PreviewCard(Actions actions, QWidget* parent)
    : PanelCard(QString(), nullptr, parent), actions_(std::move(actions)) {
    titleLabel()->hide();
    status_ = styledLabel(QString(), 11, theme::kLabelText);
    status_->setObjectName(QStringLiteral("previewStatus"));
    addChild(cardHeader(CardIcon::Map, QStringLiteral("图纸预览"), status_));
    // Comes before the area is connected, because the area's signal runs showZoom(), which writes
    // to the zoom label and buttons made here.
    addChild(viewRow());
    area_ = new PreviewArea;
    // The area does not zoom by itself on Ctrl+wheel. The request takes the same callback as the
    // zoom buttons, and the new value comes back through refresh().
    connect(area_, &PreviewArea::zoomWanted, this, [this](int percent) { actions_.setZoom(percent); });
    // Covers changes that happen without a refresh, such as a resize that alters the fitting
    // percentage.
    connect(area_, &PreviewArea::shownPercentChanged, this, &PreviewCard::showZoom);
    addChild(area_);

    auto* legendRow = new QWidget;
    auto* legendLayout = new QHBoxLayout(legendRow);
    legendLayout->setContentsMargins(0, 0, 0, 0);
    legend_ = styledLabel(QString(), 11, theme::kLabelText);
    legendLayout->addWidget(legend_, 1);
    legendLayout->addWidget(styledLabel(QStringLiteral("单位：mm"), 11, theme::kLabelText));
    addChild(legendRow);

    addChild(divider());
    addChild(exportBlock());
}

QWidget* PreviewCard::viewRow() {
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (const DrawView& view : drawViews()) {
        auto* button = new QPushButton(view.button);
        button->setObjectName(QStringLiteral("view-") + view.key);
        button->setFixedHeight(30);
        button->setCursor(Qt::PointingHandCursor);
        // The id is captured by value, since the loop's reference is gone by the time of a click.
        connect(button, &QPushButton::clicked, this, [this, id = view.id] { actions_.switchView(id); });
        // Stored by key so that refresh() can find the button of the view in the state.
        views_.insert(view.key, button);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    zoomOut_ = zoomButton(QStringLiteral("−"));
    zoomText_ = styledLabel(QString(), 12, theme::kSoftText);
    zoomText_->setMinimumWidth(44);
    zoomText_->setAlignment(Qt::AlignCenter);
    zoomIn_ = zoomButton(QStringLiteral("＋"));
    fit_ = zoomButton(QStringLiteral("适应"));
    connect(zoomOut_, &QPushButton::clicked, this, [this] { stepZoom(-1); });
    connect(zoomIn_, &QPushButton::clicked, this, [this] { stepZoom(1); });
    // Passes the fitting mode itself rather than a percentage, so the drawing goes on following
    // the area's size.
    connect(fit_, &QPushButton::clicked, this, [this] { actions_.setZoom(kFitZoom); });
    // The list's type is spelled out because a label and push buttons have no common type to
    // deduce.
    for (QWidget* widget : std::initializer_list<QWidget*>{zoomOut_, zoomText_, zoomIn_, fit_})
        layout->addWidget(widget);
    return line;
}

QWidget* PreviewCard::exportBlock() {
    auto* block = new QWidget;
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(styledLabel(QStringLiteral("导出当前图纸"), 12, theme::kSoftText, QFont::DemiBold));
    exportHint_ = styledLabel(QString(), 11, theme::kHintText);
    titles->addWidget(exportHint_);
    top->addLayout(titles, 1);
    pngSize_ = new SelectField(
        QString(), pngSizeChoices(), QStringLiteral("4800"),
        [this](const QString& size) { actions_.setPngSize(size.isEmpty() ? QStringLiteral("4800") : size); });
    pngSize_->setObjectName(QStringLiteral("pngSize"));
    pngSize_->labelWidget()->hide();
    pngSize_->setFixedWidth(130);
    top->addWidget(pngSize_, 0, Qt::AlignVCenter);
    layout->addLayout(top);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    for (const char* format : {"svg", "png", "pdf"}) {
        // One lower-case key serves as the object name's ending, the key in exports_ and the
        // argument of exportAs(): "svg" gives the text "↓ 导出 SVG" and the name "export-svg".
        const QString key = QString::fromLatin1(format);
        auto* button = new QPushButton(QStringLiteral("↓ 导出 ") + key.toUpper());
        button->setObjectName(QStringLiteral("export-") + key);
        button->setMinimumHeight(34);
        if (key == QLatin1String("pdf")) button->setStyleSheet(kPdfStyle);
        connect(button, &QPushButton::clicked, this, [this, key] { actions_.exportAs(key); });
        exports_.insert(key, button);
        buttons->addWidget(button, 1);
    }
    auto* pixelMap = new QPushButton(QStringLiteral("导出像素图"));
    pixelMap->setObjectName(QStringLiteral("export-pixelmap"));
    pixelMap->setMinimumHeight(34);
    pixelMap->setToolTip(QStringLiteral("按整屏分辨率逐点生成 PNG，供制作播放内容"));
    connect(pixelMap, &QPushButton::clicked, this, [this] { actions_.exportPixelMap(); });
    // This button and the next two have callbacks of their own, but they join exports_ as well, so
    // that refresh() disables them together with the format buttons.
    exports_.insert(QStringLiteral("pixelmap"), pixelMap);
    buttons->addWidget(pixelMap, 1);
    auto* drawingSet = new QPushButton(QStringLiteral("导出图纸集"));
    drawingSet->setObjectName(QStringLiteral("export-set"));
    drawingSet->setMinimumHeight(34);
    drawingSet->setToolTip(QStringLiteral("封面、全部视图和表格，A3 横向带图框标题栏的一份 PDF"));
    connect(drawingSet, &QPushButton::clicked, this, [this] { actions_.exportDrawingSet(); });
    exports_.insert(QStringLiteral("set"), drawingSet);
    buttons->addWidget(drawingSet, 1);
    auto* bom = new QPushButton(QStringLiteral("导出物料清单"));
    bom->setObjectName(QStringLiteral("export-bom"));
    bom->setMinimumHeight(34);
    bom->setToolTip(QStringLiteral("物料清单与钢管下料单，XLSX 或 CSV"));
    connect(bom, &QPushButton::clicked, this, [this] { actions_.exportBom(); });
    exports_.insert(QStringLiteral("bom"), bom);
    buttons->addWidget(bom, 1);
    // Not an export: it writes no file, so it stays enabled while one runs.
    send_ = new QPushButton(QStringLiteral("发送到效果图"));
    send_->setObjectName(QStringLiteral("send-effect"));
    send_->setMinimumHeight(34);
    send_->setStyleSheet(kSendStyle);
    send_->setToolTip(QStringLiteral("把当前设计作为屏体放到效果图场景中；再次发送会更新同一屏体"));
    connect(send_, &QPushButton::clicked, this, [this] { actions_.sendToEffect(); });
    buttons->addWidget(send_, 1);
    layout->addLayout(buttons);
    return block;
}

// Can be called for any change of state, however small: it writes every control again, and
// restyle() and the area's setters skip the costly work where nothing differs.
void PreviewCard::refresh(const DrawingState& state) {
    status_->setText(state.dirty ? QStringLiteral("● 参数已修改，待生成") : QStringLiteral("● 已生成"));
    restyle(status_, QStringLiteral("color: %1; background: transparent;")
                         .arg(theme::css(state.dirty ? theme::kSecondary : theme::kSuccess)));
    for (auto it = views_.cbegin(); it != views_.cend(); ++it)
        restyle(it.value(), it.key() == drawView(state.view).key ? kShownViewStyle : kViewStyle);

    // The zoom goes first, while the area still holds the document the user pointed at, so the
    // point under the pointer is measured on that drawing. setDoc() then lays out a changed
    // document at the new zoom and keeps the scroll position of an unchanged one.
    area_->setZoom(state.zoom);
    area_->setDoc(state.doc);
    area_->setError(state.error);
    // Called directly because the area's setZoom() changes the percentage without sending
    // shownPercentChanged.
    showZoom();

    // Power and data have legends of their own; all other views share the last text.
    legend_->setText(state.view == ViewId::power
                         ? QStringLiteral("绿色：电源　紫色：按实际模组位置计算的支路")
                     : state.view == ViewId::data ? QStringLiteral("深色框：接收卡　彩色线：网口级联走线")
                                                  : QStringLiteral("模组 / 包边　结构管　尺寸标注"));
    exportHint_->setText(drawView(state.view).label + QStringLiteral(" · 白色背景 · SVG 矢量图片"));
    pngSize_->setValue(state.pngSize);
    // All exports wait while one runs, whichever button started it.
    for (QPushButton* button : exports_)
        button->setEnabled(!state.exporting);
}

// Shows the percentage in effect, not the zoom in the state, which may be the fitting mode: a
// fitting scale of 0.688 reads 69%. A zoom button is disabled when there is no further step in its
// direction.
void PreviewCard::showZoom() {
    const double shown = area_->shownPercent();
    zoomText_->setText(QString::number(std::lround(shown)) + QLatin1Char('%'));
    zoomOut_->setEnabled(nextZoomPercent(shown, -1).has_value());
    zoomIn_->setEnabled(nextZoomPercent(shown, 1).has_value());
}

// Steps from the exact percentage on screen, not the rounded text, so leaving the fitting mode
// continues from the size the user sees. Without a further step nothing is called.
void PreviewCard::stepZoom(int direction) {
    if (const std::optional<int> next = nextZoomPercent(area_->shownPercent(), direction))
        actions_.setZoom(*next);
}

}  // namespace pavexa
