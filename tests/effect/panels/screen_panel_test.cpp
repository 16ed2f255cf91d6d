// The right column driven as a user would: the screen list and its buttons, the number fields,
// the content, text and slider controls, the free annotation card and the export card.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTest>

#include "app/effect/media/scene_file.h"
#include "app/effect/panels/content_card.h"
#include "app/effect/panels/screen_cards.h"
#include "app/widgets/controls.h"
#include "app/widgets/side_column.h"
#include "testing/case_names.h"
#include "testing/test_support.h"
#include "tests/effect/panels/panels_fixture.h"

namespace pavexa::test {
namespace {

using ScreenPanelTest = EffectPanelsTest;

// Returns a marker text for a missing label, so the caller's comparison fails and prints it
// instead of dereferencing null.
QString labelText(QWidget* root, const QString& name) {
    auto* label = root->findChild<QLabel*>(name);
    return label ? label->text() : QStringLiteral("<none>");
}

// The list counts the screens, and eight disable adding.
TEST_F(ScreenPanelTest, ListCounts) {
    auto* add = named<QAbstractButton>(QStringLiteral("addScreen"));
    // Starts at one because the workspace opens with one screen. Each pass checks first and adds
    // afterwards, so the last pass sees the full list and leaves it alone.
    for (int count = 1; count <= kMaxScreens; ++count) {
        SCOPED_TRACE(count);
        EXPECT_EQ(state().scene().screens.size(), count);
        EXPECT_EQ(labelText(&workspace, QStringLiteral("screenCount")), QStringLiteral("%1 / 8").arg(count));
        EXPECT_EQ(add->isEnabled(), count < kMaxScreens);
        // The default-constructed name makes findChild match by type alone, which is enough for a
        // card that exists once.
        EXPECT_EQ(named<ScreenListCard>({})->screenButtons().size(), count);
        if (count < kMaxScreens) click(add);
    }
    // "复制" still looks usable but adds nothing, and records nothing.
    auto* duplicate = named<QAbstractButton>(QStringLiteral("duplicateScreen"));
    EXPECT_TRUE(duplicate->isEnabled());
    // Read after the loop, so the steps of the added screens don't count against the duplicate
    // button.
    const qsizetype steps = state().document().undoCount();
    click(duplicate);
    EXPECT_EQ(state().scene().screens.size(), kMaxScreens);
    EXPECT_EQ(state().document().undoCount(), steps);
}

// An added screen is centred, selected and listed.
TEST_F(ScreenPanelTest, AddScreen) {
    click(buttonText(QStringLiteral("＋ 添加屏体")));
    const ScreenConfig& added = state().scene().screens.last();
    EXPECT_EQ(added.name, QStringLiteral("屏体 2"));
    // Centred on the default 1920 by 1080 canvas: (1920 - 864) / 2 = 528 and (1080 - 270) / 2 =
    // 405.
    EXPECT_EQ(QRectF(added.x, added.y, added.sw, added.sh), QRectF(528, 405, 864, 270));
    EXPECT_EQ(state().selectedId, added.id);
    // The fields show the new screen at once.
    EXPECT_EQ(field(QStringLiteral("name"))->text(), QStringLiteral("屏体 2"));
    EXPECT_EQ(field(QStringLiteral("x"))->text(), QStringLiteral("528"));
    // The buttons come in the order of the screen list, so index 1 is the screen just added.
    const QList<ChoiceButton*> buttons = named<ScreenListCard>({})->screenButtons();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_FALSE(buttons[0]->selected());
    EXPECT_TRUE(buttons[1]->selected());

    // Pressing a list button selects without an undo step.
    const qsizetype steps = state().document().undoCount();
    click(buttons[0]);
    // The first screen has id 1, and added screens count on from there.
    EXPECT_EQ(state().selectedId, 1);
    EXPECT_EQ(field(QStringLiteral("name"))->text(), QStringLiteral("屏体 1"));
    EXPECT_EQ(state().document().undoCount(), steps);
}

// A duplicate is named a copy, forty pixels off, on top.
TEST_F(ScreenPanelTest, Duplicate) {
    click(buttonText(QStringLiteral("复制")));
    ASSERT_EQ(state().scene().screens.size(), 2);
    const ScreenConfig& original = state().scene().screens[0];
    // Later entries in the list lie above earlier ones, so index 1 puts the copy over its
    // original.
    const ScreenConfig& copy = state().scene().screens[1];
    EXPECT_EQ(copy.name, original.name + QStringLiteral(" 副本"));
    EXPECT_EQ(QPointF(copy.x, copy.y), QPointF(original.x + 40, original.y + 40));
    EXPECT_EQ(state().selectedId, copy.id);
}

// Delete selects the last screen, and deleting the last one hides the screen cards.
TEST_F(ScreenPanelTest, Delete) {
    click(buttonText(QStringLiteral("＋ 添加屏体")));
    click(buttonText(QStringLiteral("＋ 添加屏体")));
    // Picks the middle one of screens 1, 2 and 3. Adding left screen 3 selected, so without this
    // click the delete would take the wrong one.
    click(named<ScreenListCard>({})->screenButtons()[1]);
    ASSERT_EQ(state().selectedId, 2);
    auto* remove = named<QAbstractButton>(QStringLiteral("deleteScreen"));
    click(remove);
    EXPECT_EQ(state().selectedId, 3);
    EXPECT_TRUE(named<PositionCard>({})->isVisible());

    // The first click removes screen 3 and selects screen 1, which the second click then removes.
    // The button acts on the current selection, so no list button is needed in between.
    click(remove);
    click(remove);
    EXPECT_TRUE(state().scene().screens.isEmpty());
    // Screen ids start at 1, which leaves 0 free to mean that nothing is selected.
    EXPECT_EQ(state().selectedId, 0);
    EXPECT_FALSE(named<PositionCard>({})->isVisible());
    EXPECT_FALSE(named<ContentCard>({})->isVisible());
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_FALSE(named<QAbstractButton>(QStringLiteral("duplicateScreen"))->isEnabled());
    EXPECT_EQ(labelText(&workspace, QStringLiteral("screenCount")), QStringLiteral("0 / 8"));
}

// The shape choice lists every shape, the perspective sixth; choosing it is one undo step and the
// footer names it.
TEST_F(ScreenPanelTest, ShapeChoice) {
    auto* shape = named<SelectField>(QStringLiteral("shape"));
    QStringList labels;
    for (int i = 0; i < shape->combo()->count(); ++i)
        labels << shape->combo()->itemText(i);
    EXPECT_EQ(labels,
              (QStringList{QStringLiteral("平面"), QStringLiteral("弧形"), QStringLiteral("折角"),
                           QStringLiteral("圆柱"), QStringLiteral("自由形状"), QStringLiteral("透视")}));
    const qsizetype steps = state().document().undoCount();
    // Setting the index from code does not send activated, which Qt keeps for a choice made by the
    // user. The test sends it by hand, and only after the index is set, so that a handler reading
    // the combo box finds the new entry.
    shape->combo()->setCurrentIndex(5);
    emit shape->combo()->activated(5);
    EXPECT_EQ(selected().shape, ScreenShape::Perspective);
    EXPECT_EQ(state().document().undoCount(), steps + 1);
    // The field's value is the stored word for the shape, not the translated label in the list.
    EXPECT_EQ(shape->value(), QStringLiteral("perspective"));
    EXPECT_TRUE(
        labelText(&workspace, QStringLiteral("EffectFooterStatus")).contains(QStringLiteral(" · 透视 · ")))
        << labelText(&workspace, QStringLiteral("EffectFooterStatus")).toStdString();
}

// One press of a layer button in a stack of three screens with ids 1, 2 and 3.
struct LayerCase {
    const char* name;
    // Index into the screen list before the press, counted from the bottom: 0 is the lowest layer
    // and 2 the top one.
    int selectedIndex;
    const char* button;
    QList<int> order;  // screen ids afterwards
    int steps;         // undo steps recorded
};

// Every case gets its own fixture, so the screen ids start from 1 again each time and the expected
// orders can be written as constants.
class LayerButtons : public EffectPanelsTest, public testing::WithParamInterface<LayerCase> {};

// Move one step, or record nothing at the ends.
TEST_P(LayerButtons, Move) {
    const LayerCase& c = GetParam();
    state().addScreen();
    state().addScreen();
    // Adding selects the newest screen, so the case's own screen has to be selected before the
    // button is pressed.
    state().selectScreen(state().scene().screens[c.selectedIndex].id);
    const qsizetype steps = state().document().undoCount();
    click(named<QWidget>(QString::fromLatin1(c.button)));
    QList<int> order;
    for (const ScreenConfig& s : state().scene().screens)
        order << s.id;
    // Comparing ids rather than positions shows which screens changed places.
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(state().document().undoCount() - steps, c.steps);
}

// Covers both ends and one move away from each. In UpFromBottom screen 1 trades places with screen
// 2, so 1, 2, 3 becomes 2, 1, 3 in one step; in UpAtTop screen 3 has nothing above it, so neither
// the order nor the undo count changes.
INSTANTIATE_TEST_SUITE_P(Ends, LayerButtons,
                         testing::Values(LayerCase{"UpAtTop", 2, "layerUp", {1, 2, 3}, 0},
                                         LayerCase{"DownAtBottom", 0, "layerDown", {1, 2, 3}, 0},
                                         LayerCase{"UpFromBottom", 0, "layerUp", {2, 1, 3}, 1},
                                         LayerCase{"DownFromTop", 2, "layerDown", {1, 3, 2}, 1}),
                         test::ByName());

// Typing into one field is one undo step, and non-numbers change nothing.
TEST_F(ScreenPanelTest, TypingOneStep) {
    const double x = selected().x;
    const qsizetype steps = state().document().undoCount();
    // The field passes through an empty text and "1" before it reads "12"; these states in between
    // must not become undo steps of their own.
    retype(QStringLiteral("x"), QStringLiteral("12"));
    EXPECT_EQ(selected().x, 12);
    typeMore(QStringLiteral("x"), QStringLiteral("0"));
    EXPECT_EQ(selected().x, 120);
    // The second round of typing joins the first because the same field is still being edited.
    EXPECT_EQ(state().document().undoCount() - steps, 1);

    // An independent copy, so the comparison below still has the old values if the typing does
    // change the scene.
    const Scene before = state().scene().copy();
    retype(QStringLiteral("y"), QStringLiteral("abc"));
    EXPECT_EQ(state().scene(), before);
    EXPECT_EQ(field(QStringLiteral("y"))->text(), QStringLiteral("abc"));  // the typed text stays
    EXPECT_EQ(state().document().undoCount() - steps, 1);

    // One undo has to take back both rounds of typing, from 120 past 12 to the value before the
    // first key.
    state().undo();
    EXPECT_EQ(selected().x, x);
}

// Fractional columns round, and clear the grid offsets.
TEST_F(ScreenPanelTest, FractionalColumns) {
    // Gives the column change something to clear; otherwise the check for empty offsets would
    // prove nothing.
    state().changeCurrent([](ScreenConfig& s) { s.gridOffsets.insert(GridNode{1, 1}, {0.1, 0.05}); });
    // Typed key by key, the field reads "2", "2." and then "2.6", and the last of these rounds to
    // 3.
    retype(QStringLiteral("cols"), QStringLiteral("2.6"));
    EXPECT_EQ(selected().cols, 3);
    EXPECT_TRUE(selected().gridOffsets.isEmpty());
}

// Typing a name is one step, until Enter.
TEST_F(ScreenPanelTest, NameTyping) {
    const qsizetype steps = state().document().undoCount();
    // These characters are not ASCII, so the name arrives as one input method commit after the old
    // one is deleted.
    retype(QStringLiteral("name"), QStringLiteral("主屏"));
    EXPECT_EQ(selected().name, QStringLiteral("主屏"));
    EXPECT_EQ(named<ScreenListCard>({})->screenButtons()[0]->text(), QStringLiteral("主屏"));
    // Enter closes the edit, which empties the editing key. The next character typed into the same
    // field therefore opens a second undo step.
    QTest::keyClick(field(QStringLiteral("name")), Qt::Key_Return);
    EXPECT_TRUE(state().editingKey().isEmpty());
    typeMore(QStringLiteral("name"), QStringLiteral("A"));
    EXPECT_EQ(selected().name, QStringLiteral("主屏A"));
    EXPECT_EQ(state().document().undoCount() - steps, 2);
}

// A screen that starts with one loaded medium, and the content buttons pressed on it in turn.
struct ContentCase {
    const char* name;
    const char* shown;  // the kind of the medium the screen shows first
    // Must hold at least one value, since the test compares the final state with the last one.
    QList<QString> presses;
    const char* showsAfter;  // the kind of the medium shown afterwards; empty for none
};

// Puts media straight into the resource table, without dialogs or decoders, so the tests can
// switch between kinds at once instead of waiting for a load.
class MediaAside : public EffectPanelsTest {
  protected:
    // A loaded medium of `kind` ("image" or "video") in the resource table; returns its id.
    int addMedia(const QString& kind) {
        MediaResource media;
        // Taking the id from the state's own counter keeps it apart from the ids of other
        // resources.
        media.id = state().takeResourceId();
        // The result is dereferenced unchecked, so the kind has to be one of the words the content
        // choice knows.
        media.kind = *choiceFromText<ContentKind>(kind);
        media.name = QStringLiteral("现场-") + kind + (kind == QLatin1String("video") ? ".mp4" : ".png");
        // No file is written at this path; the tests only compare it as text.
        media.path = folder.filePath(media.name);
        media.image = QImage(8, 8, QImage::Format_RGB32);
        // The single frame is the still picture itself, which gives a video something to show.
        media.frames = {media.image};
        state().resources.insert(media.id, media);
        return media.id;
    }
    QString shownName() { return hintText(named<QLabel>(QStringLiteral("mediaName"))); }
};

class ContentSwitch : public MediaAside, public testing::WithParamInterface<ContentCase> {};

// A screen keeps the medium of a kind it switches away from, and shows it again on switching
// back; each press is one undo step.
TEST_P(ContentSwitch, KeepsMediaAside) {
    const ContentCase& c = GetParam();
    const int media = addMedia(QString::fromLatin1(c.shown));
    // Kind and medium are set in one change, so the screen is never left with a medium of the
    // wrong kind. The undo count is read afterwards and leaves this preparation out.
    state().changeCurrent([&](ScreenConfig& s) {
        s.content = *choiceFromText<ContentKind>(QString::fromLatin1(c.shown));
        s.mediaId = media;
    });
    const qsizetype steps = state().document().undoCount();
    auto* contentRow = named<ChoiceRow>(QStringLiteral("content"));
    for (const QString& value : c.presses)
        click(contentRow->button(value));
    // A press counts even when it names the kind already in use, so ImageKept expects one step
    // although the content stays the same.
    EXPECT_EQ(state().document().undoCount(), steps + c.presses.size());
    EXPECT_EQ(choiceText(selected().content), c.presses.last());
    // Reads the first character, which is the terminating zero exactly when the case names no
    // kind.
    const bool shows = *c.showsAfter;
    // The test adds a single medium, so the screen shows either that one or none. In ImageToVideo
    // the picture is set aside and there is no video to take its place.
    EXPECT_EQ(selected().mediaId, shows ? std::optional<int>(media) : std::nullopt);
    // The name is compared only for the two kinds that have a media row; text and bars hide it.
    if (c.presses.last() == QLatin1String("image") || c.presses.last() == QLatin1String("video")) {
        EXPECT_EQ(shownName(), shows ? state().resources.value(media).name : QStringLiteral("尚未上传"));
    }
    // The medium stays in the table even while no screen shows it, which is what makes switching
    // back possible without loading it again.
    EXPECT_TRUE(state().resources.contains(media));
}

// The cases go away and back, go away for good, and press the current kind again.
// VideoThroughEveryKind leaves the video, passes three other kinds without it, and must find it
// again on the fourth press.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ContentSwitch,
    testing::Values(ContentCase{"ImageViaText", "image", {"text", "image"}, "image"},
                    ContentCase{"ImageToVideo", "image", {"video"}, ""},
                    ContentCase{"ImageViaVideo", "image", {"video", "image"}, "image"},
                    ContentCase{"ImageKept", "image", {"image"}, "image"},
                    ContentCase{"VideoToBars", "video", {"bars"}, ""},
                    ContentCase{
                        "VideoThroughEveryKind", "video", {"image", "text", "bars", "video"}, "video"},
                    ContentCase{"VideoKept", "video", {"video"}, "video"}),
    test::ByName());

// A screen with both a picture and a video switches between them, a new picture taking the
// place of the old one; undo brings back the one shown before. The scene file holds only the
// medium in use.
TEST_F(MediaAside, PictureAndVideo) {
    // All three media exist from the start; the screen gets them one at a time below.
    const int video = addMedia(QStringLiteral("video"));
    const int picture = addMedia(QStringLiteral("image"));
    const int newer = addMedia(QStringLiteral("image"));
    state().changeCurrent([&](ScreenConfig& s) {
        s.content = ContentKind::Video;
        s.mediaId = video;
    });
    auto* contentRow = named<ChoiceRow>(QStringLiteral("content"));
    // No picture has been set aside yet, so the screen has no medium until the next line gives it
    // one.
    click(contentRow->button(QStringLiteral("image")));
    state().changeCurrent([&](ScreenConfig& s) { s.mediaId = picture; });  // an upload
    click(contentRow->button(QStringLiteral("video")));
    EXPECT_EQ(selected().mediaId, video);
    click(contentRow->button(QStringLiteral("image")));
    EXPECT_EQ(selected().mediaId, picture);
    // Replaces the picture in use. The trip through text that follows shows that the newer one is
    // kept, not the one first set aside.
    state().changeCurrent([&](ScreenConfig& s) { s.mediaId = newer; });
    click(contentRow->button(QStringLiteral("text")));
    click(contentRow->button(QStringLiteral("image")));
    EXPECT_EQ(selected().mediaId, newer);
    click(contentRow->button(QStringLiteral("video")));
    EXPECT_EQ(selected().mediaId, video);
    // Takes back only the last press, the switch from picture to video, so the newer picture shows
    // again.
    click(named<QWidget>(QStringLiteral("EffectUndo")));
    EXPECT_EQ(selected().mediaId, newer);
    // Redo returns to the video, which is then the medium in use when the scene is saved.
    click(named<QWidget>(QStringLiteral("EffectRedo")));
    EXPECT_EQ(shownName(), state().resources.value(video).name);

    dialogs.answer = folder.filePath(QStringLiteral("scene.json"));
    click(named<QWidget>(QStringLiteral("saveScene")));
    // The saved message marks the end of the operation; reading the file before it could find it
    // absent or incomplete.
    ASSERT_TRUE(
        waitUntil([&] { return state().notifier().notice().text.startsWith(QStringLiteral("场景已保存")); }));
    const SceneFile saved = readSceneFile(*dialogs.answer);
    // The scene has one screen, which shows the video. The two pictures are in the resource table
    // but no screen uses them, so they must not be in the file.
    ASSERT_EQ(saved.media.size(), 1);
    EXPECT_EQ(saved.media[0].path, state().resources.value(video).path);
}

// The content rows follow the content kind.
TEST_F(ScreenPanelTest, ContentRows) {
    auto* contentRow = named<ChoiceRow>(QStringLiteral("content"));
    // The rows expected for one content kind. Bars need neither a medium nor a text.
    struct Rows {
        const char* content;
        bool media;
        bool text;
    };
    for (const Rows& rows : {Rows{"image", true, false}, Rows{"video", true, false},
                             Rows{"text", false, true}, Rows{"bars", false, false}}) {
        SCOPED_TRACE(rows.content);
        click(contentRow->button(QString::fromLatin1(rows.content)));
        EXPECT_TRUE(contentRow->button(QString::fromLatin1(rows.content))->selected());
        EXPECT_EQ(named<QWidget>(QStringLiteral("pickMedia"))->isVisible(), rows.media);
        EXPECT_EQ(named<QPlainTextEdit>(QStringLiteral("text"))->isVisible(), rows.text);
        // Following the shape is a text option here, so it comes and goes together with the text
        // area.
        EXPECT_EQ(named<QWidget>(QStringLiteral("followShape"))->isVisible(), rows.text);
        // The zoom applies to all four kinds and must survive every switch.
        EXPECT_TRUE(named<QWidget>(QStringLiteral("contentZoom"))->isVisible());
    }
}

// A font size in percent, the button pressed once, and the size expected after it.
struct FontStepCase {
    double from;
    const char* button;
    double to;
};

class FontSteps : public EffectPanelsTest, public testing::WithParamInterface<FontStepCase> {};

// Stop at one and two hundred.
TEST_P(FontSteps, Stop) {
    state().changeCurrent([](ScreenConfig& s) { s.content = ContentKind::Text; });
    // Sets the size directly, because the odd values 199 and 1 could not be reached from 28 by
    // buttons that move two at a time.
    state().changeCurrent([&](ScreenConfig& s) { s.fontSizePercent = GetParam().from; });
    click(named<QWidget>(QString::fromLatin1(GetParam().button)));
    EXPECT_EQ(selected().fontSizePercent, GetParam().to);
    EXPECT_EQ(labelText(&workspace, QStringLiteral("fontSizeText")),
              QString::number(GetParam().to) + QStringLiteral("%"));
}

// One press moves by 2, as 28 to 30 shows, and the result is held between 1 and 200. From 199 the
// sum would be 201 and becomes 200; from 2 the difference would be 0 and becomes 1.
INSTANTIATE_TEST_SUITE_P(Limits, FontSteps,
                         testing::Values(FontStepCase{199, "fontLarger", 200},
                                         FontStepCase{200, "fontLarger", 200},
                                         FontStepCase{2, "fontSmaller", 1}, FontStepCase{1, "fontSmaller", 1},
                                         FontStepCase{28, "fontLarger", 30}),
                         [](const testing::TestParamInfo<FontStepCase>& info) {
                             // The view compares the characters; comparing the two pointers
                             // directly would depend on how the literals are stored.
                             const bool larger = std::string_view(info.param.button) == "fontLarger";
                             // GoogleTest needs a distinct name for each case, so the direction
                             // and the starting size are joined, as in LargerFrom with 199.
                             return (larger ? "LargerFrom" : "SmallerFrom") +
                                    test::identifier(info.param.from);
                         });

// Sliders show formatted values, and record every move.
TEST_F(ScreenPanelTest, Sliders) {
    state().changeCurrent([](ScreenConfig& s) {
        s.content = ContentKind::Text;
        s.contentZoom = 1.25;
        s.textAngle = -12.5;
        s.fontSizePercent = 28;
    });
    // The zoom is stored as a factor and shown in percent, so 1.25 reads 125%, while the angle is
    // shown in degrees with its sign and fraction.
    EXPECT_EQ(named<SliderRow>(QStringLiteral("contentZoom"))->valueText(), QStringLiteral("125%"));
    EXPECT_EQ(named<SliderRow>(QStringLiteral("textAngle"))->valueText(), QStringLiteral("-12.5°"));
    EXPECT_EQ(labelText(&workspace, QStringLiteral("fontSizeText")), QStringLiteral("28%"));
    EXPECT_EQ(named<QSlider>(QStringLiteral("fontSizePercent"))->value(), 28);

    const qsizetype steps = state().document().undoCount();
    // Triggering the action moves the slider as an arrow key would. One step is 0.01, so two of
    // them take 1.25 to 1.27, compared with a tolerance because the value is a fraction.
    named<SliderRow>(QStringLiteral("contentZoom"))
        ->slider()
        ->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    named<SliderRow>(QStringLiteral("contentZoom"))
        ->slider()
        ->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_NEAR(selected().contentZoom, 1.27, 1e-9);
    named<QSlider>(QStringLiteral("fontSizePercent"))->triggerAction(QAbstractSlider::SliderSingleStepSub);
    // The slider moves by 1, unlike the buttons beside it, which move by 2.
    EXPECT_EQ(selected().fontSizePercent, 27);
    EXPECT_EQ(labelText(&workspace, QStringLiteral("fontSizeText")), QStringLiteral("27%"));
    // Three moves give three steps: two moves in a row on the same slider are not joined, as
    // typing into one field is.
    EXPECT_EQ(state().document().undoCount() - steps, 3);
}

// The speed field is disabled while the text stands still.
TEST_F(ScreenPanelTest, SpeedField) {
    state().changeCurrent([](ScreenConfig& s) { s.content = ContentKind::Text; });
    auto* scroll = named<ChoiceRow>(QStringLiteral("scroll"));
    // Standing still comes twice, so it is reached from both directions, and the backward pass
    // shows that the field is enabled again after being disabled.
    for (const char* mode : {"forward", "fixed", "backward", "fixed"}) {
        SCOPED_TRACE(mode);
        click(scroll->button(QString::fromLatin1(mode)));
        EXPECT_EQ(choiceText(selected().scroll), QString::fromLatin1(mode));
        // Wrapping the mode in a byte array compares its characters instead of its address.
        EXPECT_EQ(field(QStringLiteral("textSpeed"))->isEnabled(), QByteArray(mode) != "fixed");
    }
}

// Typing the display text is one step, and limited to 2000 characters.
TEST_F(ScreenPanelTest, DisplayText) {
    state().changeCurrent([](ScreenConfig& s) { s.content = ContentKind::Text; });
    auto* text = named<QPlainTextEdit>(QStringLiteral("text"));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("欢迎光临"));
    const qsizetype steps = state().document().undoCount();
    text->setFocus();
    // Without this the letters could land before the default text or inside it.
    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(text, QStringLiteral("ab"));
    EXPECT_EQ(selected().text, QStringLiteral("欢迎光临ab"));
    // Two key presses in one round of typing make a single step, as in the line fields.
    EXPECT_EQ(state().document().undoCount() - steps, 1);

    text->selectAll();
    // Replaces the whole selection in one insertion, as a paste would, so the limit has to cut a
    // long text and not just refuse further keys.
    text->insertPlainText(QString(2100, QLatin1Char('x')));
    EXPECT_EQ(selected().text.size(), 2000);
    // The editor is cut together with the stored text, so what the user sees matches what the
    // screen holds.
    EXPECT_EQ(text->toPlainText().size(), 2000);
}

// The mode buttons arm one annotation, and clearing is one step.
TEST_F(ScreenPanelTest, ModeButtons) {
    auto* modes = named<ChoiceRow>(QStringLiteral("annotationMode"));
    click(modes->button(QStringLiteral("vertical")));
    EXPECT_EQ(state().annotationMode, QStringLiteral("vertical"));
    EXPECT_TRUE(modes->button(QStringLiteral("vertical"))->selected());
    click(modes->button(QStringLiteral("vertical")));  // pressing it again keeps it armed
    EXPECT_EQ(state().annotationMode, QStringLiteral("vertical"));

    // Adds an annotation directly so that there is something to clear. The count is read after it,
    // which leaves only the clearing to be measured.
    state().changeScene([](Scene& scene) {
        scene.annotations.append({{10, 10}, {200, 10}, QStringLiteral("3 m"), Qt::red, 24});
    });
    const qsizetype steps = state().document().undoCount();
    click(buttonText(QStringLiteral("清空自定义标注")));
    EXPECT_TRUE(state().scene().annotations.isEmpty());
    EXPECT_EQ(state().document().undoCount() - steps, 1);

    // The annotation text is kept for the canvas and limited to 80 characters.
    retype(QStringLiteral("annotationText"), QString(90, QLatin1Char('m')));
    // The text is held among the editor's field values and not in the scene; of the 90 characters
    // typed, the first 80 remain.
    EXPECT_EQ(state().field(QStringLiteral("annotationText")), QString(80, QLatin1Char('m')));
}

// The two running flags and the state each export button should have under them.
struct ExportButtonsCase {
    const char* name;
    bool recording;
    bool exportingPng;
    bool pngEnabled;
    bool videoEnabled;
};

class ExportButtons : public EffectPanelsTest, public testing::WithParamInterface<ExportButtonsCase> {};

// Are enabled by the running exports.
TEST_P(ExportButtons, Enabled) {
    // Only the flags are set and no export is started, so the test sees how the buttons react
    // without writing a file.
    state().recording = GetParam().recording;
    state().exportingPng = GetParam().exportingPng;
    // Has the panels show the flags set above before the buttons are examined.
    state().repaint();
    EXPECT_EQ(named<QWidget>(QStringLiteral("exportPng"))->isEnabled(), GetParam().pngEnabled);
    EXPECT_EQ(named<QWidget>(QStringLiteral("exportVideo"))->isEnabled(), GetParam().videoEnabled);
    // Clears both flags again, so the workspace is not torn down claiming an export that never
    // ran.
    state().recording = false;
    state().exportingPng = false;
}

// Recording blocks both buttons, while a picture export blocks only its own.
INSTANTIATE_TEST_SUITE_P(Flags, ExportButtons,
                         testing::Values(ExportButtonsCase{"Idle", false, false, true, true},
                                         ExportButtonsCase{"Recording", true, false, false, false},
                                         ExportButtonsCase{"ExportingPng", false, true, false, true}),
                         test::ByName());

// Export choices are editor options, without undo.
TEST_F(ScreenPanelTest, ExportChoices) {
    const qsizetype steps = state().document().undoCount();
    auto* resolution = named<SelectField>(QStringLiteral("exportResolution"));
    EXPECT_EQ(resolution->value(), QStringLiteral("1920"));
    // As with the shape choice, the index is set first and the user's signal is sent by hand.
    resolution->combo()->setCurrentIndex(0);
    emit resolution->combo()->activated(0);
    EXPECT_EQ(state().exportResolution, QStringLiteral("scene"));
    auto* format = named<SelectField>(QStringLiteral("exportFormat"));
    format->combo()->setCurrentIndex(1);
    emit format->combo()->activated(1);
    EXPECT_EQ(state().exportFormat, QStringLiteral("webm"));
    // The count was read before both choices, so neither of them may have recorded a step.
    EXPECT_EQ(state().document().undoCount(), steps);
}

}  // namespace
}  // namespace pavexa::test
