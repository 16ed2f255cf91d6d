#include <gtest/gtest.h>

#include <cmath>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include "app/drawing/model/form_field.h"
#include "app/drawing/workspace/form_card.h"
#include "app/drawing/workspace/preview_area.h"
#include "app/drawing/workspace/preview_card.h"
#include "app/drawing/workspace/stats_card.h"
#include "app/widgets/collapsible_section.h"
#include "testing/form_entries.h"
#include "testing/test_support.h"
#include "tests/drawing/workspace/workspace_driver.h"

namespace pavexa {
namespace {

const QString kGenerated = QStringLiteral("● 已生成");
const QString kChanged = QStringLiteral("● 参数已修改，待生成");
const QString kCountMessage = QStringLiteral("行数、列数和横管数应为 1–200 的整数。");

class Workspace : public testing::Test {
  protected:
    test::WorkspaceDriver ui;

    PreviewArea* area() { return ui.workspace().previewCard()->area(); }
    FormCard* form() { return ui.workspace().formCard(); }
    PreviewCard* preview() { return ui.workspace().previewCard(); }
    // The zoom label's text for the percentage the area shows.
    QString shownZoomText() { return QString::number(std::lround(area()->shownPercent())) + u'%'; }
    // The document shows whole inside the area, as large as fits one way.
    void expectFits() {
        const QRectF box = area()->documentBox();
        EXPECT_TRUE(QRectF(area()->rect()).contains(box));
        EXPECT_TRUE(std::abs(box.width() - (area()->width() - 16)) < 1 ||
                    std::abs(box.height() - (area()->height() - 16)) < 1);
        EXPECT_EQ(preview()->zoomLabel()->text(), shownZoomText());
    }
    const StatRow* resolutionRow() {
        for (const StatRow& row : ui.workspace().statsCard()->rows())
            if (row.id == StatId::resolution) return &row;
        return nullptr;
    }
};

// The first show holds the defaults and the combined diagram.
TEST_F(Workspace, FirstShow) {
    EXPECT_EQ(ui.fieldText("gap"), "50.0");
    EXPECT_EQ(ui.fieldText("cols"), "22");
    EXPECT_EQ(ui.fieldText("mw"), "320.0");
    EXPECT_EQ(ui.fieldText("vtubes"), "");
    EXPECT_EQ(ui.editor("cols")->placeholderText(), "1.0 – 200.0");
    EXPECT_EQ(ui.presetShown(), "P1.86 — 320×160mm");
    EXPECT_TRUE(form()->landscapeButton()->isChecked());
    ASSERT_TRUE(area()->doc());
    EXPECT_EQ(area()->doc()->width(), 1600);  // the combined view
    EXPECT_TRUE(area()->doc()->isSameDocument(*ui.state().doc));
    EXPECT_EQ(ui.statusText(), kGenerated);
    EXPECT_EQ(ui.formError(), "");
    EXPECT_FALSE(ui.workspace().statsCard()->rows().isEmpty());
    EXPECT_EQ(ui.workspace().statsCard()->weightLabel()->text(), "144.7 kg");
}

// Every row of the form's table is shown: found by its key, labelled with its label and unit,
// with its range as placeholder where the row shows it, holding its default, and what is typed
// into it reaches the form's text of that row.
TEST_F(Workspace, FieldsByKey) {
    for (const FormField& field : formFields()) {
        SCOPED_TRACE(field.key.toStdString());
        QLineEdit* editor = ui.editor(field.key);
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(form()->field(field.key), nullptr);
        EXPECT_NE(form()->field(field.key)->findChild<QLabel*>(), nullptr);
        QStringList labels;
        for (const QLabel* label : form()->field(field.key)->findChildren<QLabel*>())
            labels << label->text();
        EXPECT_TRUE(labels.contains(NumberField::labelWithUnit(field.label, field.unit)))
            << labels.join(u'|').toStdString();
        const bool shown = field.range && field.range->shown;
        EXPECT_EQ(editor->placeholderText(),
                  shown ? NumberField::rangePlaceholder(field.range->low, field.range->high) : QString());
        EXPECT_EQ(editor->text(), ui.state().texts.*field.text);
        const QString text = test::acceptedText(field);
        ui.type(field.key, text);
        EXPECT_EQ(ui.state().texts.*field.text, text);
    }
}

// Typing a module size makes the preset custom, and a preset writes its size.
TEST_F(Workspace, PresetAndModuleSize) {
    ui.type("mw", "330");
    EXPECT_EQ(ui.presetShown(), "自定义模组尺寸");
    EXPECT_EQ(ui.statusText(), kChanged);
    EXPECT_EQ(ui.state().texts.mw, "330");
    EXPECT_TRUE(area()->doc());  // the last diagram stays until the next generation

    ui.choosePreset("P4.0 — 256×256mm");
    EXPECT_EQ(ui.fieldText("mw"), "256.0");
    EXPECT_EQ(ui.fieldText("mh"), "256.0");
    EXPECT_EQ(ui.presetShown(), "P4.0 — 256×256mm");  // writing the sizes is no edit
    ui.pressGenerate();
    EXPECT_EQ(ui.statusText(), kGenerated);
    EXPECT_EQ(ui.state().model->moduleW, 256);
}

// Choosing a custom module size opens the advanced section.
TEST_F(Workspace, CustomOpensAdvanced) {
    EXPECT_FALSE(form()->advancedSection()->isOpen());
    EXPECT_FALSE(form()->field("mw")->isVisible());
    ui.choosePreset("自定义模组尺寸");
    EXPECT_TRUE(form()->advancedSection()->isOpen());
    EXPECT_TRUE(form()->field("mw")->isVisible());
    EXPECT_EQ(ui.fieldText("mw"), "320.0");  // the texts stay
}

// A cleared count shows its message in the form and the preview, over the last drawing and its
// figures, which stay.
TEST_F(Workspace, ClearedCount) {
    const QList<StatRow> rows = ui.workspace().statsCard()->rows();
    ui.type("cols", "");
    EXPECT_EQ(ui.formError(), "");  // nothing is reported before generating
    ui.pressGenerate();
    EXPECT_EQ(ui.formError(), kCountMessage);
    ASSERT_TRUE(area()->doc());
    EXPECT_EQ(area()->doc()->width(), 1600);
    EXPECT_EQ(area()->error(), kCountMessage);
    EXPECT_EQ(ui.statusText(), kChanged);
    EXPECT_EQ(ui.workspace().statsCard()->rows(), rows);
    EXPECT_TRUE(ui.workspace().statsCard()->weightLabel()->isVisible());
    EXPECT_TRUE(ui.workspace().statsCard()->isVisible());

    ui.type("cols", "22");
    EXPECT_EQ(ui.formError(), "");  // an edit clears the message
    ui.pressGenerate();
    EXPECT_TRUE(area()->doc());
}

// An unreadable or blank vertical tube count means one more than the columns.
TEST_F(Workspace, AutoVtubes) {
    for (const QString& text : {QStringLiteral("abc"), QStringLiteral("  ")}) {
        ui.type("vtubes", "5");
        ui.pressGenerate();
        ASSERT_EQ(ui.state().model->vtubes, 5);
        ui.type("vtubes", text);
        ui.pressGenerate();
        EXPECT_EQ(ui.formError(), "");
        ASSERT_TRUE(ui.state().model);
        EXPECT_EQ(ui.state().model->vtubes, 23) << text.toStdString();
    }
}

// Invalid power inputs fail only the power view.
TEST_F(Workspace, InvalidPower) {
    ui.type("loadPercent", "120");
    ui.pressGenerate();
    EXPECT_EQ(ui.statusText(), kGenerated);  // the structure views do not use the power inputs
    EXPECT_FALSE(form()->powerSection()->isOpen());

    ui.pressView("power");
    const QString powerMessage = ui.state().error;
    EXPECT_TRUE(powerMessage.startsWith("负载比例")) << powerMessage.toStdString();
    EXPECT_EQ(area()->error(), powerMessage);
    EXPECT_FALSE(area()->doc());
    EXPECT_TRUE(form()->powerSection()->isOpen());
    EXPECT_TRUE(form()->field("loadPercent")->isVisible());
    EXPECT_EQ(ui.statusText(), kChanged);
    // The structure of the kept model is still summed up.
    EXPECT_FALSE(ui.workspace().statsCard()->rows().isEmpty());
    EXPECT_EQ(ui.workspace().statsCard()->rows().first().label, "模组排列");

    ui.pressGenerate();
    EXPECT_EQ(ui.formError(), powerMessage);
    EXPECT_EQ(area()->error(), powerMessage);
    EXPECT_TRUE(ui.workspace().statsCard()->isVisible());

    ui.type("loadPercent", "80");
    ui.pressGenerate();
    EXPECT_EQ(ui.formError(), "");
    ASSERT_TRUE(area()->doc());
    EXPECT_EQ(ui.workspace().statsCard()->rows().first().label, "电源数量");
    EXPECT_EQ(preview()->legendLabel()->text(), "绿色：电源　紫色：按实际模组位置计算的支路");
}

// Switching views draws the new view and makes it fit again.
TEST_F(Workspace, SwitchingViews) {
    ui.click(preview()->zoomInButton());
    ui.pressView("steel");
    EXPECT_EQ(ui.state().zoom, kFitZoom);
    EXPECT_EQ(preview()->zoomLabel()->text(), shownZoomText());
    ASSERT_TRUE(area()->doc());
    EXPECT_EQ(area()->doc()->width(), 820);
    EXPECT_EQ(preview()->exportHintLabel()->text(), "钢结构图 · 白色背景 · SVG 矢量图片");

    // Changed inputs are generated before the new view is drawn.
    ui.type("cols", "10");
    ui.pressView("modules");
    EXPECT_EQ(ui.statusText(), kGenerated);
    EXPECT_EQ(ui.state().model->params.cols, 10);
}

// The zoom buttons step through 10 % to 800 % of the drawing's own size, greyed at the ends, and
// "适应" shows the whole drawing again. A drawing larger than the area scrolls both ways; its
// picture is painted off the UI thread and, that large, holds only the part in view and around it.
TEST_F(Workspace, Zoom) {
    QPushButton* out = preview()->zoomOutButton();
    QPushButton* in = preview()->zoomInButton();
    const double docWidth = area()->doc()->width();
    EXPECT_EQ(ui.state().zoom, kFitZoom);
    expectFits();
    while (out->isEnabled())
        ui.click(out);
    EXPECT_EQ(ui.state().zoom, 10);
    EXPECT_EQ(preview()->zoomLabel()->text(), "10%");
    EXPECT_TRUE(in->isEnabled());
    EXPECT_NEAR(area()->documentBox().width(), docWidth / 10, 1);
    for (const int percent : {25, 50, 75, 100, 150, 200, 300, 400, 600, 800}) {
        ui.click(in);
        EXPECT_EQ(ui.state().zoom, percent);
    }
    EXPECT_FALSE(in->isEnabled());
    EXPECT_EQ(preview()->zoomLabel()->text(), "800%");
    EXPECT_NEAR(area()->documentBox().width(), docWidth * 8, 1);
    EXPECT_GT(area()->verticalBar()->maximum(), 0);
    EXPECT_GT(area()->horizontalBar()->maximum(), 0);
    const auto pictureShown = [this] {
        area()->repaint();
        return area()->pictureSize().width() > 0 &&
               area()->pictureSize().width() <= 3 * area()->width() * area()->devicePixelRatioF();
    };
    EXPECT_TRUE(test::waitUntil(pictureShown));
    ui.click(preview()->fitButton());
    EXPECT_EQ(ui.state().zoom, kFitZoom);
    expectFits();
    const auto pictureFits = [this] {
        area()->repaint();
        return std::abs(area()->pictureSize().width() - area()->documentBox().width()) <= 1;
    };
    EXPECT_TRUE(test::waitUntil(pictureFits));
}

// "适应" shows every view whole, the tall power and data views of a large screen included.
TEST_F(Workspace, FitShowsWholeView) {
    ui.type("cols", "60");
    ui.type("rows", "40");
    ui.pressGenerate();
    for (const DrawView& view : drawViews()) {
        SCOPED_TRACE(view.key.toStdString());
        ui.pressView(view.key);
        ui.click(preview()->zoomInButton());
        ui.click(preview()->fitButton());
        ASSERT_TRUE(area()->doc());
        expectFits();
    }
}

// Restoring the defaults brings back the fields, the zoom and the diagram.
TEST_F(Workspace, RestoreDefaults) {
    ui.type("cols", "");
    ui.type("gap", "10");
    ui.chooseMounting(true);
    ui.click(preview()->zoomInButton());
    ui.pressGenerate();
    ASSERT_EQ(ui.formError(), kCountMessage);  // refused: the drawing before stays
    ASSERT_TRUE(ui.state().portrait);

    ui.click(form()->restoreButton());
    EXPECT_EQ(ui.fieldText("cols"), "22");
    EXPECT_EQ(ui.fieldText("gap"), "50.0");
    EXPECT_TRUE(form()->landscapeButton()->isChecked());
    EXPECT_EQ(ui.state().zoom, kFitZoom);
    EXPECT_EQ(ui.statusText(), kGenerated);
    EXPECT_EQ(ui.formError(), "");
    EXPECT_TRUE(area()->doc());
    EXPECT_EQ(ui.messageShown(), "已恢复默认参数");
    EXPECT_FALSE(ui.messageIsError());
}

// Sections open and close on their headers.
TEST_F(Workspace, Sections) {
    CollapsibleSection* power = form()->powerSection();
    QTest::mouseClick(power->header(), Qt::LeftButton);
    EXPECT_TRUE(ui.state().powerOpen);
    EXPECT_TRUE(power->isOpen());
    QTest::mouseClick(power->header(), Qt::LeftButton);
    EXPECT_FALSE(ui.state().powerOpen);
    EXPECT_FALSE(form()->field("moduleWatts")->isVisible());
}

// The materials fields sit in their own section, closed at first, with their defaults.
TEST_F(Workspace, MaterialsSection) {
    CollapsibleSection* materials = form()->materialsSection();
    EXPECT_FALSE(materials->isOpen());
    EXPECT_FALSE(form()->field("kerf")->isVisible());
    QTest::mouseClick(materials->header(), Qt::LeftButton);
    EXPECT_TRUE(ui.state().materialsOpen);
    for (const char* key : {"spareRate", "stockLength", "kerf"}) {
        EXPECT_TRUE(form()->field(key)->isVisible()) << key;
        EXPECT_TRUE(materials->isAncestorOf(form()->field(key))) << key;
    }
    EXPECT_EQ(ui.fieldText("spareRate"), "3.0");
    EXPECT_EQ(ui.fieldText("stockLength"), "6000.0");
    EXPECT_EQ(ui.fieldText("kerf"), "3.0");
    // Not a drawing input: a bad value leaves the drawing to be made.
    ui.type("kerf", "3mm");
    ui.pressGenerate();
    EXPECT_EQ(ui.statusText(), kGenerated);
    EXPECT_EQ(ui.formError(), "");
}

}  // namespace
}  // namespace pavexa

namespace pavexa {
namespace {

// The data view opens its section, draws the cabling and adds the layer's statistics; a plan
// that cannot be cabled fails only this view.
TEST_F(Workspace, DataView) {
    EXPECT_FALSE(form()->dataSection()->isOpen());
    ui.pressView("data");
    EXPECT_TRUE(form()->dataSection()->isOpen());
    EXPECT_TRUE(form()->field("cardPxW")->isVisible());
    ASSERT_TRUE(area()->doc());
    EXPECT_EQ(preview()->legendLabel()->text(), "深色框：接收卡　彩色线：网口级联走线");
    EXPECT_EQ(preview()->exportHintLabel()->text(), "LED数据连接图 · 白色背景 · SVG 矢量图片");
    const QList<StatRow> rows = ui.workspace().statsCard()->rows();
    ASSERT_EQ(rows.size(), 25);
    EXPECT_EQ(rows[15], (StatRow{"接收卡数量", "40", "张", StatId::cards}));

    ui.type("portMbps", "100");
    ui.pressGenerate();
    const QString message = QStringLiteral("单张接收卡带载 221880 px，超过单网口容量 69444 px。");
    EXPECT_EQ(ui.formError(), message);
    EXPECT_EQ(area()->error(), message);
    ui.pressView("power");
    EXPECT_EQ(ui.formError(), "");
    EXPECT_TRUE(area()->doc());
}

struct BadInput {
    const char* key;
    const char* text;
    const char* message;
};

class DataFields : public Workspace, public testing::WithParamInterface<BadInput> {};

// Bad input in a data or mains field keeps the last drawing until the next generation, which
// then shows the field's message.
TEST_P(DataFields, Message) {
    ASSERT_TRUE(area()->doc());
    const DrawDoc before = *area()->doc();
    ui.type(GetParam().key, GetParam().text);
    ASSERT_TRUE(area()->doc());
    EXPECT_TRUE(area()->doc()->isSameDocument(before));
    EXPECT_EQ(ui.statusText(), kChanged);
    ui.pressGenerate();
    EXPECT_EQ(ui.formError(), QString::fromUtf8(GetParam().message));
    EXPECT_EQ(area()->error(), QString::fromUtf8(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, DataFields,
    testing::Values(BadInput{"cardPxW", "15", "接收卡带载宽高应为 16–4096 的整数。"},
                    BadInput{"cardPxH", "", "接收卡带载宽高应为 16–4096 的整数。"},
                    BadInput{"portMbps", "abc", "网口带宽须大于 0，且不超过 10000Mbps。"},
                    BadInput{"frameRate", "241", "帧率应为 24–240Hz。"},
                    BadInput{"bitDepth", "9", "灰度位深应为 8、10 或 12 位。"},
                    BadInput{"portsPerSender", "0", "每台发送卡网口数应为 1–64 的整数。"},
                    BadInput{"mainsVoltage", "50", "市电电压应为 100–480V。"},
                    BadInput{"breakerAmps", "0", "空开额定电流须大于 0，且不超过 250A。"},
                    BadInput{"derate", "120", "回路负载上限须大于 0，且不超过 100%。"},
                    BadInput{"phases", "2", "市电相数应为 1 或 3。"},
                    BadInput{"averagePercent", "-1", "平均功耗比例应为 0–100%。"},
                    BadInput{"hoursPerDay", "25", "每日使用时长应为 0–24 小时。"},
                    BadInput{"bitDepth", "Infinity", "参数 bitDepth 应为整数，Infinity 不是有限的数。"}),
    [](const testing::TestParamInfo<BadInput>& info) {
        return std::string(info.param.key) + std::to_string(info.index);
    });

// A custom module of 500 × 500 mm with 128 × 128 pixels, typed into the form: the pitch follows,
// and the resolution row names the screen's pixels.
TEST_F(Workspace, CustomModulePixels) {
    ui.type("mw", "500");
    ui.type("mh", "500");
    ui.type("pxW", "128");
    ui.type("pxH", "128");
    ui.type("cols", "4");
    ui.type("rows", "2");
    EXPECT_EQ(ui.fieldText("pitch"), "3.91");
    EXPECT_EQ(ui.presetShown(), QStringLiteral("自定义模组尺寸"));
    ui.pressGenerate();
    const StatRow* resolution = resolutionRow();
    ASSERT_NE(resolution, nullptr);
    EXPECT_EQ(resolution->value, "512×256");
    EXPECT_EQ(resolution->unit, "px");
    // A typed pitch sets the pixels from the module's size.
    ui.type("pitch", "2.5");
    EXPECT_EQ(ui.fieldText("pxW"), "200");
    EXPECT_EQ(ui.fieldText("pxH"), "200");
    ui.pressGenerate();
    EXPECT_EQ(resolutionRow()->value, "800×400");
}

}  // namespace
}  // namespace pavexa
