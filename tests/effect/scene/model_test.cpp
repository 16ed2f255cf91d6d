#include <gtest/gtest.h>

#include <QSet>

#include "app/effect/scene/model.h"
#include "testing/case_names.h"

namespace pavexa {
namespace {

struct NumberedScreen {
    int n;
    QString name;
    double x;
    double y;
};

class CreateScreen : public testing::TestWithParam<NumberedScreen> {};

// Numbers and names the screen, and staggers its position by the number.
TEST_P(CreateScreen, Staggered) {
    const NumberedScreen expected = GetParam();
    const ScreenConfig screen = ScreenConfig::create(expected.n);
    EXPECT_EQ(screen.id, expected.n);
    EXPECT_EQ(screen.name, expected.name);
    EXPECT_DOUBLE_EQ(screen.x, expected.x);
    EXPECT_DOUBLE_EQ(screen.y, expected.y);
}

INSTANTIATE_TEST_SUITE_P(Numbers, CreateScreen,
                         testing::Values(NumberedScreen{0, QStringLiteral("屏体 0"), 360, 305},
                                         NumberedScreen{1, QStringLiteral("屏体 1"), 410, 340},
                                         NumberedScreen{3, QStringLiteral("屏体 3"), 510, 410},
                                         NumberedScreen{8, QStringLiteral("屏体 8"), 760, 585}),
                         [](const testing::TestParamInfo<NumberedScreen>& info) {
                             return "Number" + std::to_string(info.param.n);
                         });

// A screen's defaults are the documented ones.
TEST(ScreenDefaults, Documented) {
    const ScreenConfig s = ScreenConfig::create(2);
    EXPECT_EQ(ScreenConfig(), ScreenConfig::create(0));
    EXPECT_EQ(s.sw, 1050);
    EXPECT_EQ(s.sh, 340);
    EXPECT_EQ(s.rotation, 0);
    EXPECT_EQ(s.shape, ScreenShape::Plane);
    EXPECT_EQ(s.bend, 0.4);
    EXPECT_EQ(s.cols, 4);
    EXPECT_EQ(s.rows, 2);
    for (const QPointF& corner : s.corners)
        EXPECT_EQ(corner, QPointF(0, 0));
    EXPECT_TRUE(s.gridOffsets.isEmpty());
    EXPECT_EQ(s.content, ContentKind::Text);
    EXPECT_FALSE(s.mediaId.has_value());
    EXPECT_EQ(s.text, QStringLiteral("欢迎光临"));
    EXPECT_EQ(s.textColor, colorFromHex("#ff3b3b"));
    EXPECT_EQ(s.fontSizePercent, 28);
    EXPECT_EQ(s.textAlign, TextAlign::Center);
    EXPECT_EQ(s.verticalAlign, VerticalAlign::Middle);
    EXPECT_EQ(s.scroll, TextScroll::Fixed);
    EXPECT_EQ(s.textAngle, 0);
    EXPECT_TRUE(s.followShape);
    EXPECT_EQ(s.backgroundColor, colorFromHex("#050505"));
    EXPECT_EQ(s.textSpeed, 60);
    EXPECT_EQ(s.fit, ContentFit::Cover);
    EXPECT_EQ(s.contentZoom, 1);
    EXPECT_EQ(s.opacity, 1);
    EXPECT_EQ(s.brightness, 1);
    EXPECT_EQ(s.border, 12);
    EXPECT_EQ(s.borderColor, colorFromHex("#141a24"));
    EXPECT_TRUE(s.shadow);
    EXPECT_FALSE(s.showDimensions);
    EXPECT_EQ(s.physicalW, 3000);
    EXPECT_EQ(s.physicalH, 1000);
    EXPECT_EQ(s.annotationColor, colorFromHex("#ff5f5f"));
    EXPECT_EQ(s.annotationSize, 24);
    // Nothing known of the real screen until it is typed or sent from the drawing workspace.
    EXPECT_EQ(s.ledW, 0);
    EXPECT_EQ(s.ledH, 0);
    EXPECT_EQ(s.pitchMm, 0);
    EXPECT_TRUE(s.linkId.isEmpty());
    EXPECT_FALSE(s.ledLook);
    EXPECT_EQ(s.viewingDistance, 5);
}

// The default scene holds one screen, numbered one, and no annotations.
TEST(SceneDefaults, OneScreen) {
    const Scene scene;
    EXPECT_EQ(scene.canvasW, 1920);
    EXPECT_EQ(scene.canvasH, 1080);
    EXPECT_FALSE(scene.backgroundId.has_value());
    EXPECT_EQ(scene.baseColor, colorFromHex("#253248"));
    EXPECT_EQ(scene.backgroundFit, ContentFit::Cover);
    EXPECT_EQ(scene.backgroundZoom, 1);
    EXPECT_EQ(scene.backgroundBrightness, 1);
    EXPECT_EQ(scene.ambient, 1);
    ASSERT_EQ(scene.screens.size(), 1);
    EXPECT_EQ(scene.screens[0], ScreenConfig::create(1));
    EXPECT_TRUE(scene.annotations.isEmpty());
}

// The editor keeps copies for undo: whatever is changed in one side must not show in the other.
class SceneCopy : public testing::Test {
  protected:
    void SetUp() override {
        original.screens.append(ScreenConfig::create(2));
        original.screens[0].corners[1] = QPointF(0.2, -0.1);
        original.screens[0].gridOffsets.insert(GridNode{1, 1}, QPointF(0.05, 0.02));
        original.annotations.append(SceneAnnotation{QPointF(1, 2), QPointF(3, 4), QStringLiteral("尺寸标注"),
                                                    colorFromHex("#ff5f5f"), 24});
        snapshot = original;
    }

    Scene original;
    Scene snapshot;
};

// A copy is equal to its source.
TEST_F(SceneCopy, EqualsSource) {
    EXPECT_EQ(original.copy(), original);
}

// Changes to the copy leave the source alone.
TEST_F(SceneCopy, CopyChanged) {
    Scene copy = original.copy();
    copy.screens[0].corners[0] = QPointF(0.1, 0);
    copy.screens[0].gridOffsets.insert(GridNode{1, 1}, QPointF(9, 9));
    copy.screens[0].gridOffsets.insert(GridNode{2, 0}, QPointF(1, 1));
    copy.screens[1].text = QStringLiteral("变");
    copy.screens.removeLast();
    copy.annotations[0].end = QPointF(50, 50);
    copy.annotations.append(SceneAnnotation{});
    EXPECT_EQ(original, snapshot);
}

// Changes to the source leave the copy alone.
TEST_F(SceneCopy, SourceChanged) {
    const Scene copy = original.copy();
    original.screens[0].corners[2] = QPointF(0.3, 0.3);
    original.screens[0].gridOffsets.clear();
    original.annotations[0].start = QPointF(-1, -1);
    EXPECT_EQ(copy, snapshot);
}

// The corners of the copy are its own.
TEST(ScreenCopy, OwnCorners) {
    const ScreenConfig source = ScreenConfig::create(1);
    ScreenConfig copy = source.copy();
    copy.corners[0] = QPointF(0.1, 0);
    EXPECT_EQ(source.corners[0], QPointF(0, 0));
}

// Keep the order of first insertion, and look up by node.
TEST(GridOffsets, OrderAndLookUp) {
    GridOffsets offsets;
    offsets.insert(GridNode{2, 1}, QPointF(0.1, 0));
    offsets.insert(GridNode{0, 0}, QPointF(0, 0.2));
    offsets.insert(GridNode{2, 1}, QPointF(0.3, 0));
    EXPECT_EQ(offsets.nodes(), (QList<GridNode>{{2, 1}, {0, 0}}));
    EXPECT_EQ(offsets.value({2, 1}), QPointF(0.3, 0));
    EXPECT_FALSE(offsets.value({1, 2}).has_value());
    offsets.remove({2, 1});
    EXPECT_EQ(offsets.nodes(), (QList<GridNode>{{0, 0}}));
    offsets.remove({7, 7});
    EXPECT_EQ(offsets.size(), 1);
}

// Every choice enum: its table names each value once, in declaration order, and a text read
// back gives the value it was written from.
template <typename Choice>
class ChoiceTable : public testing::Test {};

using SceneChoices =
    testing::Types<ScreenShape, ContentKind, TextAlign, VerticalAlign, TextScroll, ContentFit>;
TYPED_TEST_SUITE(ChoiceTable, SceneChoices);

TYPED_TEST(ChoiceTable, NamesEveryValueOnceAndReadsItBack) {
    QSet<QString> texts;
    int next = 0;
    for (const ChoiceText<TypeParam>& choice : kChoiceTexts<TypeParam>) {
        EXPECT_EQ(static_cast<int>(choice.value), next++);
        const QString text = choiceText(choice.value);
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(texts.contains(text)) << text.toStdString();
        texts.insert(text);
        EXPECT_EQ(choiceFromText<TypeParam>(text), choice.value) << text.toStdString();
    }
}

TYPED_TEST(ChoiceTable, KnowsNoOtherText) {
    const QString first = choiceText(TypeParam{});
    for (const QString& text : {QString(), first.toUpper(), QLatin1Char(' ') + first,
                                first + QLatin1Char(' '), QStringLiteral("circle")})
        EXPECT_FALSE(choiceFromText<TypeParam>(text).has_value()) << text.toStdString();
    EXPECT_TRUE(choiceText(static_cast<TypeParam>(99)).isEmpty());
}

struct HexCase {
    const char* text;
    int alpha, red, green, blue;
};

class ColorFromHex : public testing::TestWithParam<HexCase> {};

// Reads the alpha and colour channels.
TEST_P(ColorFromHex, Channels) {
    const HexCase c = GetParam();
    const QColor color = colorFromHex(QString::fromLatin1(c.text));
    ASSERT_TRUE(color.isValid());
    EXPECT_EQ(color.alpha(), c.alpha);
    EXPECT_EQ(color.red(), c.red);
    EXPECT_EQ(color.green(), c.green);
    EXPECT_EQ(color.blue(), c.blue);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ColorFromHex,
    testing::Values(HexCase{"#141a24", 255, 0x14, 0x1a, 0x24}, HexCase{"#FF3B3B", 255, 0xff, 0x3b, 0x3b},
                    HexCase{"253248", 255, 0x25, 0x32, 0x48}, HexCase{"#80112233", 0x80, 0x11, 0x22, 0x33},
                    // Anything but six digits is read after "FF00".
                    HexCase{"#abcd", 255, 0, 0xab, 0xcd}),
    [](const testing::TestParamInfo<HexCase>& info) { return test::identifier(info.param.text); });

// A text that is not hexadecimal gives an invalid colour.
TEST(ColorFromHexText, NotHex) {
    for (const char* text : {"", "#", "#zzzzzz", "#12345678901234567"})
        EXPECT_FALSE(colorFromHex(QString::fromLatin1(text)).isValid()) << text;
}

}  // namespace
}  // namespace pavexa
