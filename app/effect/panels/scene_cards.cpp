/*
 * Builds the sidebar cards that concern the whole scene: file, background, ambient light, canvas
 * size, edit options and help. Controls that alter the scene's look write through changeScene, the
 * grid and handle switches set plain fields of the editor state, and file and media work is handed
 * to their own flows. Where a card overrides refresh() with a body, it copies the state back into
 * its controls, so the state remains the one source of what is shown.
 */
#include "app/effect/panels/scene_cards.h"

#include <QLabel>

#include "app/effect/editor/editor_state.h"
#include "app/effect/editor/panel_texts.h"
#include "app/effect/panels/media_picking.h"
#include "app/effect/panels/scene_file_flow.h"
#include "app/effect/scene/bounds.h"
#include "app/widgets/side_column.h"

namespace pavexa {

namespace {

// Each item's key comes from choiceText, the same function refresh() uses to select the current
// fit, so the two must keep agreeing.
const QList<SelectField::Item> kFitItems{{choiceText(ContentFit::Cover), QStringLiteral("等比铺满")},
                                         {choiceText(ContentFit::Contain), QStringLiteral("完整显示")},
                                         {choiceText(ContentFit::Stretch), QStringLiteral("拉伸填充")}};

// Starts hidden; BackgroundCard::refresh() fills it and shows it while something loads.
QLabel* loadingLabel() {
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("loadingNotice"));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #F5A623; background: transparent; font-size: 11px;"));
    label->hide();
    return label;
}

}  // namespace

// ---- 场景文件 ----

SceneFileCard::SceneFileCard(EditorState& state, SceneFileFlow& sceneFiles)
    : StateCard(state, QStringLiteral("场景文件")) {
    // The buttons hold a reference to the flow, which therefore has to outlive this card.
    auto* save = new SideButton(QStringLiteral("保存场景"), [&sceneFiles] { sceneFiles.saveScene(); });
    save->setObjectName(QStringLiteral("saveScene"));
    open_ = new SideButton(QStringLiteral("打开场景"), [&sceneFiles] { sceneFiles.openScene(); });
    open_->setObjectName(QStringLiteral("openScene"));
    addChild(evenRow({save, open_}));
    addChild(hint(QStringLiteral("Ctrl + S 保存场景，Ctrl + O 打开场景；素材按文件路径保存。")));
}

void SceneFileCard::refresh() {
    // Opening is off during a video export, when SceneFileFlow would ignore the request anyway.
    // Saving stays available because it writes from a copy of the scene.
    open_->setEnabled(!state_.recording);
}

// ---- 场景背景 ----

BackgroundCard::BackgroundCard(EditorState& state) : StateCard(state, QStringLiteral("场景背景")) {
    auto* upload =
        new SideButton(QStringLiteral("＋ 上传背景图片"), [this] { pickBackground(state_); },
                       {.background = QColor(0x10, 0x18, 0x28), .foreground = QColor(0x3D, 0x8B, 0xFD)});
    upload->setObjectName(QStringLiteral("pickBackground"));
    addChild(upload);
    name_ = hint({});
    name_->setObjectName(QStringLiteral("backgroundName"));
    addChild(name_);
    loading_ = loadingLabel();
    addChild(loading_);
    baseColor_ = new ColorField(QStringLiteral("底色"), state.scene().baseColor, [this](const QColor& color) {
        state_.changeScene([color](Scene& scene) { scene.baseColor = color; });
    });
    addChild(baseColor_);
    auto* remove = new SideButton(QStringLiteral("移除背景"), [this] {
        // The mask was painted for this photo, so it is cleared in the same change as the
        // background id. Clearing the id alone would leave it to cover whatever photo comes next.
        state_.changeScene([](Scene& scene) {
            scene.backgroundId.reset();
            scene.foregroundMask = ForegroundMask();
        });
    });
    remove->setObjectName(QStringLiteral("removeBackground"));
    addChild(remove);
    fit_ = new SelectField(QStringLiteral("背景填充"), kFitItems, choiceText(state.scene().backgroundFit),
                           whenChosen<ContentFit>([this](ContentFit fit) {
                               state_.changeScene([fit](Scene& scene) { scene.backgroundFit = fit; });
                           }));
    addChild(fit_);
    // The range runs from a fifth of the size to three times it, in steps of a hundredth.
    zoom_ = new SliderRow(QStringLiteral("背景缩放"), {0.2, 3, 0.01}, [this](double value) {
        state_.changeScene([value](Scene& scene) { scene.backgroundZoom = value; });
    });
    zoom_->setObjectName(QStringLiteral("backgroundZoom"));
    addChild(zoom_);
    brightness_ = new SliderRow(QStringLiteral("背景亮度"), {0.1, 2, 0.01}, [this](double value) {
        state_.changeScene([value](Scene& scene) { scene.backgroundBrightness = value; });
    });
    brightness_->setObjectName(QStringLiteral("backgroundBrightness"));
    addChild(brightness_);
    // Runs after the last control is made, because refresh() dereferences the card's members.
    refresh();
}

void BackgroundCard::refresh() {
    const Scene& scene = state_.scene();
    // The scene may name a background the table does not hold, for example when a scene file's
    // picture was not found. Both that case and no background at all end at constEnd(), and the
    // label then asks for a photo.
    const auto background =
        scene.backgroundId ? state_.resources.constFind(*scene.backgroundId) : state_.resources.constEnd();
    setHintText(name_, background != state_.resources.constEnd()
                           ? background->name
                           : QStringLiteral("纯色画布 · 请选择现场照片作为背景"));
    setTextIfChanged(loading_, loadingText(state_.loadingCount));
    // The count covers every load in the editor, so this notice also appears when a screen's video
    // is being read.
    loading_->setVisible(state_.loadingCount > 0);
    showColor(baseColor_, scene.baseColor);
    fit_->setValue(choiceText(scene.backgroundFit));
    showSlider(zoom_, scene.backgroundZoom, QStringLiteral("backgroundZoom"));
    showSlider(brightness_, scene.backgroundBrightness, QStringLiteral("backgroundBrightness"));
}

// ---- 环境 ----

AmbientCard::AmbientCard(EditorState& state) : StateCard(state, QStringLiteral("环境")) {
    // The limits come from the shared ambient range, so the slider cannot offer a level outside
    // it.
    ambient_ = new SliderRow(
        QStringLiteral("环境亮度"), {kAmbientLevels.minimum, kAmbientLevels.maximum, 0.01},
        [this](double value) { state_.changeScene([value](Scene& scene) { scene.ambient = value; }); });
    ambient_->setObjectName(QStringLiteral("ambient"));
    addChild(ambient_);
    refresh();
}

void AmbientCard::refresh() {
    showSlider(ambient_, state_.scene().ambient, QStringLiteral("ambient"));
}

// ---- 画布尺寸 ----

CanvasSizeCard::CanvasSizeCard(EditorState& state) : StateCard(state, QStringLiteral("画布尺寸")) {
    // Typing only keeps the text; the button applies both fields at once.
    auto keep = [this](const QString& key) {
        // The inner lambda owns a copy of the key and of `this`, so it stays valid after `keep`
        // goes out of scope at the end of the constructor.
        return [this, key](const QString& text) { state_.setFieldText(key, text); };
    };
    auto* width = numberField(QStringLiteral("宽 / px"), QStringLiteral("canvasW"),
                              keep(QStringLiteral("canvasW")), {.min = 320, .max = 3840});
    auto* height = numberField(QStringLiteral("高 / px"), QStringLiteral("canvasH"),
                               keep(QStringLiteral("canvasH")), {.min = 240, .max = 3840});
    addChild(evenRow({width, height}));
    // Until this is pressed, the typed texts wait in the editor state and the scene keeps its
    // size.
    auto* apply = new SideButton(QStringLiteral("应用画布尺寸"), [this] { state_.applyCanvasSize(); });
    apply->setObjectName(QStringLiteral("applyCanvasSize"));
    addChild(apply);
    addChild(hint(QStringLiteral("画布调整后按比例缩放现有屏体及标注")));
}

// ---- 编辑选项 ----

EditOptionsCard::EditOptionsCard(EditorState& state) : StateCard(state, QStringLiteral("编辑选项")) {
    // The grid and handle switches bypass changeScene, as they set how the editor draws and not
    // what the scene contains. That is why each asks for the repaint itself.
    grid_ = new CheckRow(QStringLiteral("显示并编辑控制网格"), state.gridEdit, [this](bool on) {
        state_.gridEdit = on;
        state_.repaint();
    });
    grid_->setObjectName(QStringLiteral("gridEdit"));
    addChild(grid_);
    handles_ = new CheckRow(QStringLiteral("显示选中屏体控制点"), state.showHandles, [this](bool on) {
        state_.showHandles = on;
        state_.repaint();
    });
    handles_->setObjectName(QStringLiteral("showHandles"));
    addChild(handles_);
    addChild(hint(QStringLiteral("拖动屏体移动；拖动四角调整透视。开启网格后，可单独拖动网格节点。")));
    reset_ = new SideButton(QStringLiteral("重置当前屏体变形"), [this] { state_.resetShape(); });
    reset_->setObjectName(QStringLiteral("resetShape"));
    addChild(reset_);
    refresh();
}

void EditOptionsCard::refresh() {
    grid_->setValue(state_.gridEdit);
    handles_->setValue(state_.showHandles);
    // Resetting needs a selected screen; without one the button is greyed out.
    reset_->setEnabled(state_.current() != nullptr);
}

// ---- 操作提示 ----

HelpCard::HelpCard(EditorState& state) : StateCard(state, QStringLiteral("操作提示")) {
    addChild(
        hint(QStringLiteral("点击画面选择屏体；右侧修改当前屏体。\n"
                            "Ctrl + Z 撤销，Ctrl + Y 重做。\n"
                            "选中屏体后按方向键微调，Shift 加速。\n"
                            "Delete 删除屏体，Esc 取消标注。")));
}

}  // namespace pavexa
