/*
 * Builds three side panel cards that edit the selected screen's border and shadow, its dimension
 * lines, and the annotations drawn on the canvas. Data runs in a circle: a widget's callback
 * writes to the shared EditorState, and refresh() copies the state back into the widgets held as
 * members. Each constructor creates those widgets first and calls refresh() last, because
 * refresh() uses them without a null check.
 */
#include "app/effect/panels/annotation_cards.h"

#include "app/effect/editor/editor_state.h"
#include "app/widgets/side_column.h"

namespace pavexa {

namespace {

constexpr int kMaxAnnotationText = 80;

// The callback holds the state by reference, so the state must outlive the field, but it holds its
// own copy of the key, since callers pass a temporary.
std::function<void(const QString&)> typedInto(EditorState& state, const QString& key) {
    return [&state, key](const QString& text) { state.setNum(key, text); };
}

}  // namespace

// ---- 包边与阴影 ----

BorderCard::BorderCard(EditorState& state) : StateCard(state, QStringLiteral("包边与阴影")) {
    // The key is given twice: once to the field itself and once to the callback that stores what
    // is typed. The field isn't kept as a member, so this card's refresh() doesn't touch it.
    NumberField* border = numberField(QStringLiteral("包边 / px"), QStringLiteral("border"),
                                      typedInto(state, QStringLiteral("border")));
    color_ = new ColorField(QStringLiteral("包边颜色"), {}, [this](const QColor& color) {
        state_.changeCurrent([color](ScreenConfig& screen) { screen.borderColor = color; });
    });
    addChild(evenRow({border, color_}));
    shadow_ = new CheckRow(QStringLiteral("显示屏体投影"), true, [this](bool on) {
        state_.changeCurrent([on](ScreenConfig& screen) { screen.shadow = on; });
    });
    shadow_->setObjectName(QStringLiteral("shadow"));
    addChild(shadow_);
    refresh();
}

// With no screen selected the widgets keep what they last showed.
void BorderCard::refresh() {
    const ScreenConfig* screen = state_.current();
    if (!screen) return;
    showColor(color_, screen->borderColor);
    shadow_->setValue(screen->shadow);
}

// ---- 标注设置 ----

DimensionCard::DimensionCard(EditorState& state) : StateCard(state, QStringLiteral("标注设置  每屏独立")) {
    // The false is only a starting value; refresh() at the end of the constructor replaces it when
    // a screen is selected.
    show_ = new CheckRow(QStringLiteral("显示屏体尺寸标注"), false, [this](bool on) {
        state_.changeCurrent([on](ScreenConfig& screen) { screen.showDimensions = on; });
    });
    show_->setObjectName(QStringLiteral("showDimensions"));
    addChild(show_);
    addChild(evenRow({numberField(QStringLiteral("实际宽 / mm"), QStringLiteral("physicalW"),
                                  typedInto(state, QStringLiteral("physicalW"))),
                      numberField(QStringLiteral("实际高 / mm"), QStringLiteral("physicalH"),
                                  typedInto(state, QStringLiteral("physicalH")))}));
    // The colour starts empty for the same reason. The inner callback captures the colour by value
    // and changes just this one member of the screen.
    color_ = new ColorField(QStringLiteral("标注颜色"), {}, [this](const QColor& color) {
        state_.changeCurrent([color](ScreenConfig& screen) { screen.annotationColor = color; });
    });
    addChild(evenRow({color_, numberField(QStringLiteral("字号 / px"), QStringLiteral("annotationSize"),
                                          typedInto(state, QStringLiteral("annotationSize")))}));
    addChild(hint(QStringLiteral("物理尺寸仅用于标注，不改变画面中的屏体大小。")));
    refresh();
}

// Sets the check row and the colour only; the three number fields are not held by the card.
void DimensionCard::refresh() {
    const ScreenConfig* screen = state_.current();
    if (!screen) return;
    show_->setValue(screen->showDimensions);
    showColor(color_, screen->annotationColor);
}

// ---- 自定义标注 ----

CustomAnnotationCard::CustomAnnotationCard(EditorState& state)
    : StateCard(state, QStringLiteral("自定义标注")) {
    // The text is only kept here; the canvas reads it when a line is started.
    addChild(textField(
        QStringLiteral("标注文字"), QStringLiteral("annotationText"), kMaxAnnotationText,
        [this](const QString& text) { state_.setFieldText(QStringLiteral("annotationText"), text); }));
    // A click arms a mode in the state rather than changing a screen. The ids must equal the
    // values of annotationMode, because refresh() selects the choice by that string.
    modes_ = new ChoiceRow({{QStringLiteral("horizontal"), QStringLiteral("＋ 横向")},
                            {QStringLiteral("vertical"), QStringLiteral("＋ 纵向")},
                            {QStringLiteral("free"), QStringLiteral("＋ 自由")}},
                           [this](const QString& mode) { state_.armAnnotation(mode); },
                           {.idleText = QColor(0xBE, 0xD0, 0xE8), .keepIdleText = true});
    modes_->setObjectName(QStringLiteral("annotationMode"));
    addChild(modes_);
    auto* clear = new SideButton(QStringLiteral("清空自定义标注"), [this] { state_.clearAnnotations(); });
    clear->setObjectName(QStringLiteral("clearAnnotations"));
    addChild(clear);
    hint_ = hint({});
    addChild(hint_);
    refresh();
}

// Needs no selected screen, since the mode belongs to the editor state. An empty mode means that
// nothing is armed: it equals none of the three ids, and the hint then asks for a direction.
void CustomAnnotationCard::refresh() {
    modes_->setValue(state_.annotationMode);
    setHintText(hint_, state_.annotationMode.isEmpty()
                           ? QStringLiteral("选择方向后，在画布按住并拖到终点。")
                           : QStringLiteral("标注模式：在画布拖动绘制，Esc 取消。"));
}

}  // namespace pavexa
