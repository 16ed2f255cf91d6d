/*
 * Builds and paints the title bar and turns mouse input on it into calls on the actions it was
 * given. The constructor creates the children from left to right and ends with setTab(0), which
 * fills in the title and styles the switch. State comes in through setTab(), setMaximized() and
 * setUpdateState(); clicks and drags go out through `actions_`, where an empty function is
 * skipped. Each resize chooses the compact or the full layout, and `compact_` is read again on a
 * tab change so that a hidden subtitle stays hidden.
 */
#include "app/frame/title_bar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <cmath>

#include "app/core/version.h"
#include "app/frame/title_icons.h"
#include "app/widgets/theme.h"

namespace pavexa {

namespace {

// Indexed by tab, like the two arrays below: the same index, 0 or 1, must mean the same workspace
// in all three, and setTab() does not check the range.
const QString kWorkspaceTitles[2] = {QStringLiteral("钢结构绘图工具"), QStringLiteral("效果图视频工具")};
const QString kWorkspaceSubtitles[2] = {QStringLiteral("参数化绘图 · 本地图片导出"),
                                        QStringLiteral("场景合成 · 多屏编辑 · 本地导出")};
const QString kSwitchLabels[2] = {QStringLiteral("绘图工具"), QStringLiteral("效果图视频工具")};

// Takes the font by value, so the caller's font keeps its own spacing. AbsoluteSpacing adds the
// amount in pixels after each character rather than scaling it.
QFont spaced(QFont font, qreal spacing) {
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return font;
}

}  // namespace

// The two-span product title with its subtitle line, painted so the letter spacing is exact.
class TitleText : public QWidget {
  public:
    // Mouse events fall through to the bar beneath, so the window can be dragged by its title.
    explicit TitleText(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

    void set(const QString& title, const QString& subtitle, bool showSubtitle) {
        title_ = title;
        subtitle_ = subtitle;
        showSubtitle_ = showSubtitle;
        // The size hint depends on the text and on the subtitle being shown, so the layout has to
        // ask again; update() covers the case where the size stays the same and only the words
        // change.
        updateGeometry();
        update();
    }
    QString title() const { return title_; }
    QString subtitle() const { return subtitle_; }
    bool subtitleShown() const { return showSubtitle_; }

    // Uses the same fonts as paintEvent(), so a change to either font reaches both the measured
    // width and the painted text.
    QSize sizeHint() const override {
        const QFontMetricsF titleMetrics(titleFont());
        const qreal titleWidth = titleMetrics.horizontalAdvance(QStringLiteral("LED ") + title_);
        // A hidden subtitle counts as zero width, so in compact mode the title alone decides how
        // much room is taken.
        const qreal subtitleWidth =
            showSubtitle_ ? QFontMetricsF(subtitleFont()).horizontalAdvance(subtitle_) : 0;
        // Rounds up and adds 2 pixels so fractional glyph widths are not cut off at the right
        // edge.
        return {int(std::ceil(qMax(titleWidth, subtitleWidth))) + 2, 44};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QFont font = titleFont();
        const QFontMetricsF metrics(font);
        // The extra 1 is the gap between the two lines. With a 20-pixel title line and a 13-pixel
        // subtitle the block is 34 high, so in a widget 44 high it starts at 5.
        const qreal blockHeight =
            metrics.height() + (showSubtitle_ ? QFontMetricsF(subtitleFont()).height() + 1 : 0);
        const qreal top = (height() - blockHeight) / 2;
        // drawText() with a point takes the baseline, not the top of the text, hence the added
        // ascent.
        const qreal baseline = top + metrics.ascent();
        painter.setFont(font);
        painter.setPen(theme::kPrimary);
        const QString led = QStringLiteral("LED ");
        painter.drawText(QPointF(0, baseline), led);
        painter.setPen(theme::kText);
        // The second span starts where the first one's advance ends; the trailing space in "LED "
        // supplies the gap between the two colours.
        painter.drawText(QPointF(metrics.horizontalAdvance(led), baseline), title_);
        if (showSubtitle_) {
            const QFont small = subtitleFont();
            painter.setFont(small);
            painter.setPen(theme::kHintText);
            painter.drawText(QPointF(0, top + metrics.height() + 1 + QFontMetricsF(small).ascent()),
                             subtitle_);
        }
    }

  private:
    static QFont titleFont() { return spaced(theme::font(17, QFont::Bold), 0.4); }
    static QFont subtitleFont() { return spaced(theme::font(10.5), 1.2); }

    QString title_;
    QString subtitle_;
    bool showSubtitle_ = true;
};

TitleBar::TitleBar(Actions actions, QWidget* parent) : QWidget(parent), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("TitleBar"));
    setFixedHeight(kHeight);
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(24, 0, 24, 0);
    layout_->setSpacing(0);

    auto* icon = new QLabel;
    icon->setFixedSize(34, 34);
    // Scaled to device pixels and then fitted back into the 34-pixel label: at a ratio of 1.5 the
    // pixmap is scaled to 51 pixels, which keeps the icon sharp.
    icon->setPixmap(QPixmap(QStringLiteral(":/assets/images/app-icon.png"))
                        .scaled(34 * devicePixelRatioF(), 34 * devicePixelRatioF(), Qt::KeepAspectRatio,
                                Qt::SmoothTransformation));
    icon->setScaledContents(true);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout_->addWidget(icon);
    layout_->addSpacing(12);
    title_ = new TitleText(this);
    layout_->addWidget(title_);
    // This stretch and the one after the switch share the free width equally, which places the
    // switch midway between the left and right groups.
    layout_->addStretch(1);
    layout_->addWidget(buildSwitch());
    layout_->addStretch(1);
    recentButton_ = buildRecentButton();
    layout_->addWidget(recentButton_);
    layout_->addSpacing(12);
    status_ = buildStatus();
    layout_->addWidget(status_);
    // Kept as a member, like `updateGap_`, because applyCompact() changes its width later; the
    // layout owns the item.
    statusGap_ = new QSpacerItem(12, 1, QSizePolicy::Fixed, QSizePolicy::Minimum);
    layout_->addItem(statusGap_);
    updateButton_ = new WindowButton(TitleIcon::DownloadTray, updateTooltip(false, 0), [this] {
        if (actions_.checkUpdate) actions_.checkUpdate();
    });
    layout_->addWidget(updateButton_);
    updateGap_ = new QSpacerItem(20, 1, QSizePolicy::Fixed, QSizePolicy::Minimum);
    layout_->addItem(updateGap_);
    minimizeButton_ = new WindowButton(TitleIcon::Minimize, QStringLiteral("最小化"), [this] {
        if (actions_.minimize) actions_.minimize();
    });
    maximizeButton_ = new WindowButton(TitleIcon::Maximize, QStringLiteral("最大化"), [this] {
        if (actions_.toggleMaximize) actions_.toggleMaximize();
    });
    closeButton_ = new WindowButton(TitleIcon::Close, QStringLiteral("关闭"), [this] {
        if (actions_.close) actions_.close();
    });
    layout_->addWidget(minimizeButton_);
    layout_->addWidget(maximizeButton_);
    layout_->addWidget(closeButton_);
    // Must come after the title and the switch buttons exist, since setTab() uses both without a
    // null check.
    setTab(0);
}

// Returns the capsule without a parent; adding it to the bar's layout gives it one. The buttons
// are stored in `switchButtons_` for styleSwitch().
QWidget* TitleBar::buildSwitch() {
    auto* capsule = new QFrame;
    capsule->setObjectName(QStringLiteral("WorkspaceSwitch"));
    capsule->setFixedHeight(40);
    // The selector names the object, so the border and fill apply to the capsule and not to the
    // buttons inside it.
    capsule->setStyleSheet(theme::styled(
        QStringLiteral("#WorkspaceSwitch { background: %1; border: 1px solid %2; border-radius: 9px; }"),
        {theme::kInputFill, theme::kDivider}));
    auto* row = new QHBoxLayout(capsule);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(0);
    for (int index = 0; index < 2; ++index) {
        auto* button = new QPushButton(kSwitchLabels[index]);
        button->setFont(theme::font(12.5));
        button->setCursor(Qt::PointingHandCursor);
        // A click leaves the keyboard focus where it was in the workspace.
        button->setFocusPolicy(Qt::NoFocus);
        // A click only reports the index. The highlight moves when setTab() is called, so a switch
        // that is refused leaves the bar unchanged.
        connect(button, &QPushButton::clicked, this, [this, index] {
            if (actions_.selectTab) actions_.selectTab(index);
        });
        row->addWidget(button);
        switchButtons_[index] = button;
    }
    return capsule;
}

QPushButton* TitleBar::buildRecentButton() {
    auto* button = new QPushButton(QStringLiteral("最近打开"));
    button->setObjectName(QStringLiteral("RecentButton"));
    button->setFont(theme::font(12.5));
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    // The zero-width menu indicator hides the arrow that a push button draws once it has a menu.
    button->setStyleSheet(theme::styled(
        QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                       " border-radius: 6px; padding: 6px 12px; }"
                       "QPushButton:hover { color: %3; } QPushButton::menu-indicator { width: 0; }"),
        {theme::kLabelText, theme::kDivider, theme::kText}));
    return button;
}

QWidget* TitleBar::buildStatus() {
    auto* group = new QWidget;
    // Applies to the children as well, so a press on the status text reaches the bar and can start
    // a drag.
    group->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* dot = new QLabel;
    dot->setFixedSize(6, 6);
    // A radius of 3 on a 6-pixel square gives a round dot.
    dot->setStyleSheet(
        theme::styled(QStringLiteral("background: %1; border-radius: 3px;"), {theme::kSuccess}));
    row->addWidget(dot);
    row->addSpacing(8);
    auto* offline = new QLabel(QStringLiteral("离线工作台 "));
    offline->setFont(theme::font(11.5));
    offline->setStyleSheet(theme::styled(QStringLiteral("color: %1;"), {theme::kLabelText}));
    auto* version = new QLabel(QStringLiteral("v") + QString::fromLatin1(kCurrentVersion));
    version->setObjectName(QStringLiteral("VersionLabel"));
    version->setFont(theme::font(11.5));
    version->setStyleSheet(theme::styled(QStringLiteral("color: %1;"), {theme::kHintText}));
    row->addWidget(offline);
    row->addWidget(version);
    return group;
}

// `tab_` has to be set before styleSwitch(), which reads it to find the selected button. `tab`
// must be 0 or 1.
void TitleBar::setTab(int tab) {
    tab_ = tab;
    title_->set(kWorkspaceTitles[tab], kWorkspaceSubtitles[tab], !compact_);
    styleSwitch();
}

void TitleBar::styleSwitch() {
    for (int index = 0; index < 2; ++index) {
        const bool selected = index == tab_;
        // The selected button gets the same colour for rest and hover, so only the other one
        // reacts to the pointer.
        switchButtons_[index]->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px;"
                           " padding: 8px 16px; font-size: 12.5px; }"
                           "QPushButton:hover { color: %3; }")
                .arg(selected ? theme::css(theme::kButtonFill) : QStringLiteral("transparent"),
                     theme::css(selected ? theme::kSelectedText : theme::kLabelText),
                     theme::css(selected ? theme::kSelectedText : theme::kSoftText)));
    }
}

// The icon shows what the next click will do, not the present state: a maximized window offers to
// restore.
void TitleBar::setMaximized(bool maximized) {
    maximizeButton_->setIcon(maximized ? TitleIcon::Restore : TitleIcon::Maximize,
                             maximized ? QStringLiteral("向下还原") : QStringLiteral("最大化"));
}

// Turns a fraction into a whole percentage: 0.456 becomes 45.6 and then 46. NaN and infinity show
// as 0, because converting them to an integer is undefined. When not busy, the progress is
// ignored.
QString TitleBar::updateTooltip(bool busy, double progress) {
    if (!busy) return QStringLiteral("检查更新");
    const double percent = std::isfinite(progress) ? std::round(progress * 100) : 0;
    return QStringLiteral("正在检查更新（") + QString::number(qint64(percent)) + QStringLiteral("%）");
}

void TitleBar::setUpdateState(bool busy, double progress) {
    updateButton_->setIcon(busy ? TitleIcon::CircularArrows : TitleIcon::DownloadTray,
                           updateTooltip(busy, progress));
}

bool TitleBar::subtitleShown() const {
    return title_->subtitleShown();
}
bool TitleBar::statusShown() const {
    // Tests the widget's own hidden flag, so the answer is right even before the bar itself has
    // been shown; isVisible() would be false then.
    return !status_->isHidden();
}
QString TitleBar::titleText() const {
    return QStringLiteral("LED ") + title_->title();
}
QString TitleBar::subtitleText() const {
    return title_->subtitle();
}

// Swaps between the two layouts and returns early when the wanted one is already in place, so most
// resizes do no layout work.
void TitleBar::applyCompact(bool compact) {
    if (compact == compact_ && layout_->contentsMargins().left() == (compact ? 14 : 24)) return;
    compact_ = compact;
    const int margin = compact ? 14 : 24;
    layout_->setContentsMargins(margin, 0, margin, 0);
    status_->setHidden(compact);
    statusGap_->changeSize(compact ? 4 : 12, 1, QSizePolicy::Fixed, QSizePolicy::Minimum);
    updateGap_->changeSize(compact ? 4 : 20, 1, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // Passes the current texts back in, so only the visibility of the subtitle changes.
    title_->set(title_->title(), title_->subtitle(), !compact);
    // Changing the size of a spacer does not notify its layout; without this the old gaps would
    // stay in its cache.
    layout_->invalidate();
}

void TitleBar::resizeEvent(QResizeEvent* event) {
    // A width of 1149 is compact and 1150 is not.
    applyCompact(width() < kCompactBelow);
    QWidget::resizeEvent(event);
}

void TitleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), theme::kWindow);
    // The divider takes the bottom pixel row, y = 63 at the fixed height of 64.
    painter.fillRect(QRect(0, height() - 1, width(), 1), theme::kDivider);
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
    // Remembers where a left press began; the drag starts only once the pointer has moved far
    // enough, so a plain click does not move the window.
    if (event->button() == Qt::LeftButton) pressPos_ = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void TitleBar::mouseMoveEvent(QMouseEvent* event) {
    // The distance is horizontal plus vertical: with a start distance of 10, a move of 6 across
    // and 4 down is enough.
    if (pressPos_ && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - *pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared before the call, so one press starts at most one drag even if the release never
        // arrives here.
        pressPos_.reset();
        if (actions_.startDrag) actions_.startDrag();
    }
    QWidget::mouseMoveEvent(event);
}

void TitleBar::mouseReleaseEvent(QMouseEvent* event) {
    pressPos_.reset();
    QWidget::mouseReleaseEvent(event);
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base handler called below forwards to mousePressEvent(), so the second press of a double
    // click is recorded as a possible drag start too.
    if (event->button() == Qt::LeftButton && actions_.toggleMaximize) actions_.toggleMaximize();
    QWidget::mouseDoubleClickEvent(event);
}

}  // namespace pavexa
