/*
 * Builds the card that chooses what the selected screen shows and how it looks, and keeps its rows
 * in step with the editor state. Callbacks from the choice rows, sliders and text field write to
 * EditorState; refresh() reads the current screen back, shows the rows that suit its content kind
 * and fills them. Since both directions meet in the same widgets, the code blocks signals or
 * compares values where a write from refresh or from the card itself could pass for user input.
 * The constructor must create every widget before its closing refresh().
 */
#include "app/effect/panels/content_card.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

#include "app/effect/editor/editor_state.h"
#include "app/effect/editor/panel_texts.h"
#include "app/effect/panels/media_picking.h"
#include "app/widgets/side_column.h"
#include "app/widgets/theme.h"
#include "app/widgets/wheel_guard.h"

namespace pavexa {

namespace {

// Counted as QString::size() does, in UTF-16 units, so a character outside the basic plane, such
// as most emoji, takes two.
constexpr int kMaxTextLength = 2000;
const QColor kChoiceText(0xBE, 0xD0, 0xE8);

// The ids come from choiceText(), the same function refresh() uses to select an item, so the two
// cannot drift apart.
const QList<SelectField::Item> kFitItems{{choiceText(ContentFit::Cover), QStringLiteral("等比铺满")},
                                         {choiceText(ContentFit::Contain), QStringLiteral("完整显示")},
                                         {choiceText(ContentFit::Stretch), QStringLiteral("拉伸")}};

QLabel* groupLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setFont(theme::font(11));
    label->setStyleSheet(QStringLiteral("color: #8A98B0; background: transparent;"));
    return label;
}

// Stacks the widgets in one box, whose layout makes them its children. Hiding the box hides them
// all, which is how refresh() switches whole groups of rows. The margins are zero so that the rows
// line up with those added to the card directly.
QWidget* column(const QList<QWidget*>& widgets) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    return box;
}

}  // namespace

ContentCard::ContentCard(EditorState& state) : StateCard(state, QStringLiteral("屏内内容")) {
    // whenChosen turns the chosen id back into a ContentKind before the callback runs. This goes
    // through setContent() and not changeCurrent(), unlike the plain settings below.
    content_ =
        new ChoiceRow({{choiceText(ContentKind::Image), QStringLiteral("图片")},
                       {choiceText(ContentKind::Video), QStringLiteral("视频")},
                       {choiceText(ContentKind::Text), QStringLiteral("文字")},
                       {choiceText(ContentKind::Bars), QStringLiteral("彩条")}},
                      whenChosen<ContentKind>([this](ContentKind content) { state_.setContent(content); }),
                      {.idleText = kChoiceText});
    content_->setObjectName(QStringLiteral("content"));
    addChild(content_);
    // The order of the addChild calls is the order of the rows. Media and text rows both exist
    // from the start; refresh() only shows or hides them, so switching the content kind builds
    // nothing.
    mediaRows_ = buildMediaRows();
    addChild(mediaRows_);

    textColor_ = new ColorField(QStringLiteral("文字颜色"), {}, [this](const QColor& color) {
        state_.changeCurrent([color](ScreenConfig& screen) { screen.textColor = color; });
    });
    backgroundColor_ = new ColorField(QStringLiteral("背景颜色"), {}, [this](const QColor& color) {
        state_.changeCurrent([color](ScreenConfig& screen) { screen.backgroundColor = color; });
    });
    // The two colours share a row but not their visibility: refresh() hides the text colour for
    // content other than text, while the background colour stays.
    addChild(evenRow({textColor_, backgroundColor_}));

    textRows_ = buildTextRows();
    addChild(textRows_);

    // The three sliders from here on apply to every content kind, so refresh() sets them outside
    // its media and text branches.
    zoom_ = new SliderRow(QStringLiteral("内容缩放"), {0.2, 3, 0.01}, [this](double value) {
        state_.changeCurrent([value](ScreenConfig& screen) { screen.contentZoom = value; });
    });
    zoom_->setObjectName(QStringLiteral("contentZoom"));
    opacity_ = new SliderRow(QStringLiteral("画面不透明度"), {0, 1, 0.01}, [this](double value) {
        state_.changeCurrent([value](ScreenConfig& screen) { screen.opacity = value; });
    });
    opacity_->setObjectName(QStringLiteral("opacity"));
    brightness_ = new SliderRow(QStringLiteral("亮度"), {0.1, 2, 0.01}, [this](double value) {
        state_.changeCurrent([value](ScreenConfig& screen) { screen.brightness = value; });
    });
    brightness_->setObjectName(QStringLiteral("brightness"));
    addChild(zoom_);
    addChild(opacity_);
    addChild(brightness_);

    // Shown for text only, together with the hint below it. Both are children of the card rather
    // than of textRows_, so refresh() has to hide each of them separately.
    followShape_ = new CheckRow(QStringLiteral("画面变形（跟随屏体）"), true, [this](bool on) {
        state_.changeCurrent([on](ScreenConfig& screen) { screen.followShape = on; });
    });
    followShape_->setObjectName(QStringLiteral("followShape"));
    addChild(followShape_);
    followHint_ =
        hint(QStringLiteral("开启：文字随曲面、四角及网格变形；关闭：文字保持平面，并自动缩小至屏体轮廓内。"
                            "滚动文字按所选方向循环进出。"));
    addChild(followHint_);
    refresh();
}

// Returns the upload button, the loading line, the media name and the fit choice as one box. The
// two hints start empty and get their text from refresh().
QWidget* ContentCard::buildMediaRows() {
    auto* upload = new SideButton(QStringLiteral("＋ 上传屏内素材"), [this] { pickMedia(state_); },
                                  {.foreground = theme::kPrimary});
    upload->setObjectName(QStringLiteral("pickMedia"));
    mediaName_ = hint({});
    mediaName_->setObjectName(QStringLiteral("mediaName"));
    mediaLoading_ = hint({});
    mediaLoading_->setObjectName(QStringLiteral("mediaLoading"));
    fit_ = new SelectField(QStringLiteral("填充方式"), kFitItems, choiceText(ContentFit::Cover),
                           whenChosen<ContentFit>([this](ContentFit fit) {
                               state_.changeCurrent([fit](ScreenConfig& screen) { screen.fit = fit; });
                           }));
    return column({upload, mediaLoading_, mediaName_, fit_});
}

// Creates the text rows and returns them in one box. buildAlignRows() and buildFontSizeRow() must
// run before the list at the end is put together, because they set align_, verticalAlign_, scroll_
// and fontSlider_, which the list reads.
QWidget* ContentCard::buildTextRows() {
    text_ = new QPlainTextEdit;
    text_->setObjectName(QStringLiteral("text"));
    // Tab moves on to the next field instead of typing a tab character into the text.
    text_->setTabChangesFocus(true);
    text_->setFont(theme::font(12));
    text_->setStyleSheet(theme::styled(QStringLiteral("QPlainTextEdit { background: %1; border: 1px solid %2;"
                                                      " border-radius: 7px; padding: 2px 4px; color: %3; }"
                                                      "QPlainTextEdit:focus { border: 1.4px solid %4; }"),
                                       {theme::kInputFill, theme::kDivider, theme::kText, theme::kPrimary}));
    // Room for three lines plus 16 pixels for padding and border: a line spacing of 18 gives 3 *
    // 18 + 16 = 70. The font must be set before this, since the height is measured from it.
    text_->setFixedHeight(text_->fontMetrics().lineSpacing() * 3 + 16);
    // The filter sees a key press before the text field handles it, which eventFilter() needs to
    // end the undo step ahead of the line break.
    text_->installEventFilter(this);
    connect(text_, &QPlainTextEdit::textChanged, this, &ContentCard::textTyped);
    textField_ = new FieldLabel(QStringLiteral("显示文字"), text_, lengthCounter(0, kMaxTextLength));
    buildAlignRows();
    speed_ = numberField(QStringLiteral("滚动速度 / px·s⁻¹"), QStringLiteral("textSpeed"),
                         [this](const QString& text) { state_.setNum(QStringLiteral("textSpeed"), text); },
                         {.min = 0, .max = 600});
    QWidget* sizeRow = buildFontSizeRow();
    angle_ = new SliderRow(QStringLiteral("水平角度"), {-180, 180, 0.5}, [this](double value) {
        state_.changeCurrent([value](ScreenConfig& screen) { screen.textAngle = value; });
    });
    angle_->setObjectName(QStringLiteral("textAngle"));

    return column(
        {textField_, groupLabel(QStringLiteral("水平对齐")), align_, groupLabel(QStringLiteral("垂直对齐")),
         verticalAlign_, groupLabel(QStringLiteral("滚动特效")), scroll_, speed_, sizeRow, fontSlider_,
         hint(QStringLiteral("字号百分比以屏体高度为基准；文字放不下时自动缩小，多行文字支持换行。")),
         angle_});
}

// The three choice rows of the text: horizontal and vertical alignment and scrolling.
void ContentCard::buildAlignRows() {
    // One helper serves three enum types: Choice is deduced from the member pointer passed as the
    // second argument. The pointer is captured by value and names the ScreenConfig member the
    // callback writes, so a new row needs only its items and a member.
    auto choices = [this]<typename Choice>(const QList<ChoiceRow::Item>& items,
                                           Choice ScreenConfig::*member) {
        return new ChoiceRow(
            items, whenChosen<Choice>([this, member](Choice value) {
                state_.changeCurrent([member, value](ScreenConfig& screen) { screen.*member = value; });
            }));
    };
    align_ = choices({{choiceText(TextAlign::Left), QStringLiteral("左对齐")},
                      {choiceText(TextAlign::Center), QStringLiteral("居中")},
                      {choiceText(TextAlign::Right), QStringLiteral("右对齐")},
                      {choiceText(TextAlign::Justify), QStringLiteral("两端对齐")}},
                     &ScreenConfig::textAlign);
    align_->setObjectName(QStringLiteral("textAlign"));
    verticalAlign_ = choices({{choiceText(VerticalAlign::Top), QStringLiteral("顶部")},
                              {choiceText(VerticalAlign::Middle), QStringLiteral("居中")},
                              {choiceText(VerticalAlign::Bottom), QStringLiteral("底部")}},
                             &ScreenConfig::verticalAlign);
    verticalAlign_->setObjectName(QStringLiteral("verticalAlign"));
    scroll_ = choices({{choiceText(TextScroll::Fixed), QStringLiteral("固定")},
                       {choiceText(TextScroll::Forward), QStringLiteral("向前滚动循环")},
                       {choiceText(TextScroll::Backward), QStringLiteral("向后滚动循环")}},
                      &ScreenConfig::scroll);
    scroll_->setObjectName(QStringLiteral("scroll"));
}

// The font size as "−  28%  +" over its slider (the slider goes into the column by itself).
QWidget* ContentCard::buildFontSizeRow() {
    auto* sizeRow = new QWidget;
    auto* sizeLayout = new QHBoxLayout(sizeRow);
    sizeLayout->setContentsMargins(0, 0, 0, 0);
    sizeLayout->setSpacing(8);
    sizeLayout->addWidget(groupLabel(QStringLiteral("字号")), 1);
    // The buttons go through fontStep() with steps of 2, while the slider below sets the
    // percentage itself. The number between them is not changed here; it follows in refresh().
    QPushButton* smaller = signButton(false, [this] { state_.fontStep(-2); });
    smaller->setObjectName(QStringLiteral("fontSmaller"));
    fontSize_ = new QLabel;
    fontSize_->setObjectName(QStringLiteral("fontSizeText"));
    fontSize_->setFont(theme::font(12));
    fontSize_->setAlignment(Qt::AlignCenter);
    // Keeps the buttons in place while the number changes between one and more digits, as long as
    // it fits this width.
    fontSize_->setMinimumWidth(44);
    fontSize_->setStyleSheet(
        theme::styled(QStringLiteral("color: %1; background: transparent;"), {theme::kPrimary}));
    QPushButton* larger = signButton(true, [this] { state_.fontStep(2); });
    larger->setObjectName(QStringLiteral("fontLarger"));
    sizeLayout->addWidget(smaller);
    sizeLayout->addWidget(fontSize_);
    sizeLayout->addWidget(larger);

    fontSlider_ = new PanelSlider(Qt::Horizontal);
    fontSlider_->setObjectName(QStringLiteral("fontSizePercent"));
    fontSlider_->setRange(1, 200);  // 199 steps of one percent
    // actionTriggered comes from user actions such as dragging, keys or the wheel, not from the
    // setValue() in refresh(), so showing a value never edits the screen. Qt emits it before
    // value() is updated, which is why the handler reads sliderPosition().
    connect(fontSlider_, &QSlider::actionTriggered, this, [this](int) {
        const int value = fontSlider_->sliderPosition();
        state_.changeCurrent([value](ScreenConfig& screen) { screen.fontSizePercent = value; });
    });
    return sizeRow;
}

// Runs on every change of the field, typed or set by code. It first enforces the length limit,
// then updates the counter, and passes the text on only when it differs from the state.
void ContentCard::textTyped() {
    QString text = text_->toPlainText();
    if (text.size() > kMaxTextLength) {
        // Past the limit the typed text is cut, keeping the caret where it was.
        const int caret = std::min(text_->textCursor().position(), kMaxTextLength);
        // If 30 characters are pasted at the end of 1990, the text is 2020 long and the caret, at
        // 2020, moves to 2000. With the caret at 10 in an overlong text, it stays at 10 and the
        // tail is cut.
        text.truncate(kMaxTextLength);
        // Without the blocker setPlainText() would emit textChanged and enter this method again.
        // It lasts to the end of this block, so it covers the caret as well; setPlainText() puts
        // the caret at the start, hence the restoring below.
        const QSignalBlocker quiet(text_);
        text_->setPlainText(text);
        QTextCursor cursor = text_->textCursor();
        cursor.setPosition(caret);
        text_->setTextCursor(cursor);
    }
    // Done before the comparison, so the counter is also right when the text was set by code.
    textField_->setHint(lengthCounter(int(text.size()), kMaxTextLength));
    // The editor writing its own text into the field is no typing.
    if (text == state_.field(QStringLiteral("text"))) return;
    state_.editText(text);
}

bool ContentCard::eventFilter(QObject* watched, QEvent* event) {
    // The type is checked before the cast, because only a key event may be read as a QKeyEvent.
    if (watched == text_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter completes this run of typing (the next edit is a new undo step) and still breaks
        // the line, since the display text has several lines.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) state_.endEdit();
    }
    // The key is not consumed here; unless the base class takes it, the text field still receives
    // it and breaks the line.
    return StateCard::eventFilter(watched, event);
}

// Copies the current screen into the widgets. Without one it returns at once and leaves the last
// values standing. Media and text rows are filled only while they are shown, so hidden ones may
// hold old values until their kind is chosen again.
void ContentCard::refresh() {
    const ScreenConfig* screen = state_.current();
    if (!screen) return;
    const bool media = showsMedia(*screen);
    const bool text = screen->content == ContentKind::Text;
    content_->setValue(choiceText(screen->content));
    mediaRows_->setVisible(media);
    if (media) {
        // A screen without a media id and an id that isn't in the resources both end at
        // constEnd(), so one comparison covers them. A resource still loading shows no name
        // either; the loading line speaks for it.
        const auto resource =
            screen->mediaId ? state_.resources.constFind(*screen->mediaId) : state_.resources.constEnd();
        setHintText(mediaName_, resource != state_.resources.constEnd() && !resource->loading
                                    ? resource->name
                                    : QStringLiteral("尚未上传"));
        fit_->setValue(choiceText(screen->fit));
        const std::optional<int> percent = loadingPercent(*screen, state_.resources);
        // The text is set only when there is a percentage; otherwise the line is hidden, and what
        // it last said doesn't matter.
        if (percent) setHintText(mediaLoading_, loadingMediaText(*percent));
        mediaLoading_->setVisible(percent.has_value());
    }
    textColor_->setVisible(text);
    showColor(textColor_, screen->textColor);
    showColor(backgroundColor_, screen->backgroundColor);
    textRows_->setVisible(text);
    followShape_->setVisible(text);
    followHint_->setVisible(text);
    if (text) {
        align_->setValue(choiceText(screen->textAlign));
        verticalAlign_->setValue(choiceText(screen->verticalAlign));
        scroll_->setValue(choiceText(screen->scroll));
        // Fixed text doesn't scroll, so its speed cannot be edited, but the stored number is kept
        // for when scrolling is chosen again.
        speed_->setEnabledField(screen->scroll != TextScroll::Fixed);
        setTextIfChanged(fontSize_, formatOutput(QStringLiteral("fontSizePercent"), screen->fontSizePercent));
        // During a drag the handle belongs to the user; setting it from the state could pull it
        // from under the pointer. The label above is updated even then.
        if (!fontSlider_->isSliderDown()) {
            const QSignalBlocker quiet(fontSlider_);
            // std::clamp lets NaN through, and rounding NaN to an integer has no defined value, so
            // a size that isn't finite is shown as 1. A finite one is limited and rounded: 250
            // gives 200 and 28.4 gives 28. Only the slider is limited this way; the screen keeps
            // its own number.
            const double percent = std::isfinite(screen->fontSizePercent) ? screen->fontSizePercent : 1;
            fontSlider_->setValue(int(std::lround(std::clamp(percent, 1.0, 200.0))));
        }
        showSlider(angle_, screen->textAngle, QStringLiteral("textAngle"));
        followShape_->setValue(screen->followShape);
    }
    // Not tied to the content kind, so these are set on each refresh that has a screen.
    showSlider(zoom_, screen->contentZoom, QStringLiteral("contentZoom"));
    showSlider(opacity_, screen->opacity, QStringLiteral("opacity"));
    showSlider(brightness_, screen->brightness, QStringLiteral("brightness"));
}

}  // namespace pavexa
