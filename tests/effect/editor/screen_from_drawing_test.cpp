// Screens sent from the drawing workspace: placed new, or updating the one sent before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "app/core/failure.h"
#include "app/effect/editor/screen_from_drawing.h"
#include "testing/case_names.h"
#include "testing/printers.h"

namespace pavexa {
namespace {

SentScreen design(double physicalW = 7040, double physicalH = 3840,
                  const QString& linkId = QStringLiteral("run-a")) {
    SentScreen sent;
    sent.linkId = linkId;
    sent.name = QStringLiteral("%1×%2mm P1.86").arg(physicalW).arg(physicalH);
    sent.physicalW = physicalW;
    sent.physicalH = physicalH;
    sent.ledW = qint64(std::llround(physicalW / 1.86));
    sent.ledH = qint64(std::llround(physicalH / 1.86));
    sent.pitchMm = 1.86;
    return sent;
}

QPointF centre(const ScreenConfig& screen) {
    return {screen.x + screen.sw / 2, screen.y + screen.sh / 2};
}

// The sent values arrive unchanged.
void expectSentFields(const ScreenConfig& screen, const SentScreen& sent) {
    EXPECT_EQ(screen.name, sent.name);
    EXPECT_EQ(screen.linkId, sent.linkId);
    EXPECT_EQ(screen.physicalW, sent.physicalW);
    EXPECT_EQ(screen.physicalH, sent.physicalH);
    EXPECT_EQ(screen.ledW, sent.ledW);
    EXPECT_EQ(screen.ledH, sent.ledH);
    EXPECT_EQ(screen.pitchMm, sent.pitchMm);
}

struct BoxCase {
    const char* name;
    double canvasW, canvasH;
    double physicalW, physicalH;
};

class NewScreenBox : public testing::TestWithParam<BoxCase> {};

// A new screen keeps the display area's aspect ratio, fills 60 % of the canvas on its limiting
// side and no more on the other, and sits in the canvas centre.
TEST_P(NewScreenBox, FitsCentred) {
    const BoxCase& c = GetParam();
    EditorState state;
    state.changeScene([&c](Scene& scene) {
        scene.canvasW = c.canvasW;
        scene.canvasH = c.canvasH;
    });
    sendScreen(state, design(c.physicalW, c.physicalH));
    const ScreenConfig& screen = state.scene().screens.last();
    EXPECT_NEAR(screen.sw / screen.sh, c.physicalW / c.physicalH, 1e-9);
    const double widthShare = screen.sw / c.canvasW;
    const double heightShare = screen.sh / c.canvasH;
    EXPECT_NEAR(std::max(widthShare, heightShare), kSentScreenCanvasShare, 1e-9);
    EXPECT_LE(std::min(widthShare, heightShare), kSentScreenCanvasShare + 1e-9);
    EXPECT_NEAR(centre(screen).x(), c.canvasW / 2, 1e-9);
    EXPECT_NEAR(centre(screen).y(), c.canvasH / 2, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, NewScreenBox,
                         testing::Values(BoxCase{"wide design", 1920, 1080, 7040, 3840},
                                         BoxCase{"tall design", 1920, 1080, 1600, 3200},
                                         BoxCase{"square design", 1920, 1080, 1000, 1000},
                                         BoxCase{"tall canvas", 1080, 1920, 7040, 3840},
                                         BoxCase{"banner", 3840, 240, 20000, 500}),
                         test::ByName());

class SendScreen : public testing::Test {
  protected:
    EditorState state;

    const ScreenConfig* find(int id) const {
        for (const ScreenConfig& screen : state.scene().screens)
            if (screen.id == id) return &screen;
        return nullptr;
    }
};

// A first send adds a selected screen with colour bars and its dimensions, numbered onward, and
// says so; the panels' fields show it, even the one being typed into.
TEST_F(SendScreen, NewScreen) {
    state.beginEdit(QStringLiteral("name"));
    const SentScreen sent = design();
    const int id = sendScreen(state, sent);
    ASSERT_EQ(state.scene().screens.size(), 1);
    const ScreenConfig& screen = state.scene().screens.last();
    EXPECT_EQ(id, 2);
    EXPECT_EQ(screen.id, 2);
    EXPECT_EQ(state.selectedId, 2);
    expectSentFields(screen, sent);
    EXPECT_EQ(screen.content, ContentKind::Bars);
    EXPECT_TRUE(screen.showDimensions);
    EXPECT_EQ(screen.shape, ScreenShape::Plane);
    EXPECT_EQ(state.nextScreenId, 3);
    EXPECT_EQ(state.field(QStringLiteral("name")), sent.name);
    EXPECT_EQ(state.field(QStringLiteral("ledW")), QStringLiteral("3785"));
    EXPECT_EQ(state.field(QStringLiteral("pitchMm")), QStringLiteral("1.86"));
    EXPECT_EQ(state.notifier().notice().text, QStringLiteral("已从绘图工具添加屏体：") + sent.name);
    EXPECT_FALSE(state.notifier().notice().error);
}

struct CurveCase {
    const char* name;
    double arcDegrees;
    bool convex;
    ScreenShape shape;
    double bend;
};

class SentCurve : public testing::TestWithParam<CurveCase> {};

// A curved design arrives curved: inward as 弧形, outward as 圆柱, bent by the share of a half
// circle it turns through, fully from a half circle on; a flat one arrives flat.
TEST_P(SentCurve, NewScreenShape) {
    const CurveCase& c = GetParam();
    EditorState state;
    SentScreen sent = design();
    sent.arcDegrees = c.arcDegrees;
    sent.convex = c.convex;
    sendScreen(state, sent);
    const ScreenConfig& screen = state.scene().screens.last();
    EXPECT_EQ(screen.shape, c.shape);
    EXPECT_NEAR(screen.bend, c.bend, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, SentCurve,
                         testing::Values(CurveCase{"flat", 0, false, ScreenShape::Plane, 0.4},
                                         CurveCase{"concave 60", 60, false, ScreenShape::Curve, 1.0 / 3},
                                         CurveCase{"concave half circle", 180, false, ScreenShape::Curve, 1},
                                         CurveCase{"convex 18", 18, true, ScreenShape::Cylinder, 0.1},
                                         CurveCase{"convex 300", 300, true, ScreenShape::Cylinder, 1}),
                         test::ByName());

struct PlaceCase {
    const char* name;
    std::function<void(EditorState&)> before;
    QList<int> ids;  // the screens' ids afterwards, bottom to top; the sent one is 0
};

class NewScreenPlace : public testing::TestWithParam<PlaceCase> {};

// A new screen takes the place of the untouched default screen the scene starts with, which would
// otherwise stay hidden under it, and goes on top of screens the user has touched or added.
TEST_P(NewScreenPlace, ReplacesOnlyUntouchedDefault) {
    const PlaceCase& c = GetParam();
    EditorState state;
    if (c.before) c.before(state);
    const int sent = sendScreen(state, design());
    QList<int> ids;
    for (const ScreenConfig& screen : state.scene().screens)
        ids << (screen.id == sent ? 0 : screen.id);
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(state.selectedId, sent);
    EXPECT_FALSE(std::count(c.ids.cbegin(), c.ids.cend(), sent));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewScreenPlace,
    testing::Values(
        PlaceCase{"untouched default", {}, {0}},
        PlaceCase{"renamed default", [](EditorState& s) { s.editName(QStringLiteral("门头")); }, {1, 0}},
        PlaceCase{"default moved and back",
                  [](EditorState& s) {
                      s.setNum(QStringLiteral("x"), QStringLiteral("10"));
                      s.setNum(QStringLiteral("x"), QStringLiteral("410"));
                  },
                  {0}},
        PlaceCase{"added screen over the default", [](EditorState& s) { s.addScreen(); }, {0, 2}},
        PlaceCase{"default deleted", [](EditorState& s) { s.deleteSelected(); }, {0}},
        PlaceCase{"eight screens with the default among them",
                  [](EditorState& s) {
                      while (s.scene().screens.size() < kMaxScreens)
                          s.addScreen();
                  },
                  {0, 2, 3, 4, 5, 6, 7, 8}}),
    test::ByName());

// Sending is one undo step: undo restores the scene as it was, redo brings the screen back.
TEST_F(SendScreen, OneUndoStep) {
    sendScreen(state, design());
    const Scene before = state.scene().copy();
    const qsizetype steps = state.document().undoCount();
    sendScreen(state, design(8000, 3000));  // the update
    EXPECT_EQ(state.document().undoCount(), steps + 1);
    const Scene updated = state.scene().copy();
    state.undo();
    EXPECT_TRUE(state.scene() == before);
    state.undo();
    EXPECT_EQ(state.scene().screens.size(), 1);
    EXPECT_EQ(state.selectedId, 1);
    state.redo();
    state.redo();
    EXPECT_TRUE(state.scene() == updated);
}

// Sending the same design again updates its screen: same id and place in the list, the same
// centre, rotation, shape and content, the box of the new aspect ratio at the scale the user
// gave it; the sent fields are the new ones.
TEST_F(SendScreen, UpdatesLinked) {
    const int id = sendScreen(state, design(7040, 3840));
    state.selectScreen(id);
    // The user fits it to a wall: half again as large, elsewhere, turned, in perspective, with a
    // video, dimensions hidden.
    state.changeCurrent([](ScreenConfig& screen) {
        screen.sw *= 1.5;
        screen.sh *= 1.5;
        screen.x = 300;
        screen.y = 200;
        screen.rotation = 12;
        screen.shape = ScreenShape::Perspective;
        screen.corners[1] = QPointF(0.05, 0.1);
        screen.content = ContentKind::Video;
        screen.mediaId = 3;
        screen.showDimensions = false;
    });
    const ScreenConfig fitted = *find(id);
    const double pixelsPerMm = fitted.sw / fitted.physicalW;
    state.addScreen();  // another screen selected in between

    const SentScreen wider = design(8320, 3840);
    EXPECT_EQ(sendScreen(state, wider), id);
    ASSERT_EQ(state.scene().screens.size(), 2);
    const ScreenConfig& updated = state.scene().screens[0];
    EXPECT_EQ(updated.id, id);
    EXPECT_EQ(state.selectedId, id);
    expectSentFields(updated, wider);
    EXPECT_NEAR(updated.sw, 8320 * pixelsPerMm, 1e-9);
    EXPECT_NEAR(updated.sh, 3840 * pixelsPerMm, 1e-9);
    EXPECT_NEAR(centre(updated).x(), centre(fitted).x(), 1e-9);
    EXPECT_NEAR(centre(updated).y(), centre(fitted).y(), 1e-9);
    EXPECT_EQ(updated.rotation, 12);
    EXPECT_EQ(updated.shape, ScreenShape::Perspective);
    EXPECT_EQ(updated.corners, fitted.corners);
    EXPECT_EQ(updated.content, ContentKind::Video);
    EXPECT_EQ(updated.mediaId, 3);
    EXPECT_FALSE(updated.showDimensions);
    EXPECT_EQ(state.notifier().notice().text, QStringLiteral("已按绘图工具更新屏体：") + wider.name);
}

// An update leaves the shape the user chose; a screen still flat takes the curve its design
// has gained.
TEST_F(SendScreen, UpdateCurve) {
    SentScreen sent = design();
    const int id = sendScreen(state, sent);
    sent.arcDegrees = 90;
    sendScreen(state, sent);
    EXPECT_EQ(find(id)->shape, ScreenShape::Curve);
    EXPECT_NEAR(find(id)->bend, 0.5, 1e-9);
    state.selectScreen(id);
    state.changeCurrent([](ScreenConfig& screen) {
        screen.shape = ScreenShape::Fold;
        screen.bend = 0.2;
    });
    sent.arcDegrees = 120;
    sent.convex = true;
    sendScreen(state, sent);
    EXPECT_EQ(find(id)->shape, ScreenShape::Fold);
    EXPECT_EQ(find(id)->bend, 0.2);
}

// A linked screen whose physical size says nothing of its scale (typed to 0) takes the fitted
// box of a new one, about its own centre.
TEST_F(SendScreen, UpdateWithoutScale) {
    const int id = sendScreen(state, design());
    state.changeCurrent([](ScreenConfig& screen) {  // the sent screen is selected
        screen.physicalW = 0;
        screen.x += 100;
    });
    const QPointF kept = centre(*find(id));
    sendScreen(state, design(1000, 1000));
    const ScreenConfig& updated = *find(id);
    EXPECT_NEAR(updated.sh, kSentScreenCanvasShare * state.scene().canvasH, 1e-9);
    EXPECT_NEAR(updated.sw, updated.sh, 1e-9);
    EXPECT_NEAR(centre(updated).x(), kept.x(), 1e-9);
    EXPECT_NEAR(centre(updated).y(), kept.y(), 1e-9);
}

// Once its screen is deleted, or for another design, a send makes a new screen; a copy of the
// sent screen is not linked, so the original is the one updated.
TEST_F(SendScreen, WhichScreenIsLinked) {
    const int first = sendScreen(state, design());
    state.duplicate();
    const int copy = state.selectedId;
    EXPECT_TRUE(find(copy)->linkId.isEmpty());
    EXPECT_EQ(sendScreen(state, design(5000, 2000)), first);
    EXPECT_EQ(find(copy)->physicalW, 7040);

    const int other = sendScreen(state, design(7040, 3840, QStringLiteral("run-b")));
    EXPECT_NE(other, first);
    EXPECT_EQ(state.scene().screens.size(), 3);

    state.selectScreen(first);
    state.deleteSelected();
    const int again = sendScreen(state, design());
    EXPECT_NE(again, first);
    EXPECT_EQ(state.scene().screens.size(), 3);
    EXPECT_EQ(state.scene().screens.last().id, again);
}

// With eight screens, none linked and none an untouched default, the send is refused with the
// scene's message and nothing changes; with eight where one is linked it updates that one.
TEST_F(SendScreen, EightScreens) {
    state.editName(QStringLiteral("门头"));
    for (int i = 0; i < kMaxScreens; ++i)
        state.addScreen();
    ASSERT_EQ(state.scene().screens.size(), kMaxScreens);
    const Scene before = state.scene().copy();
    const qsizetype steps = state.document().undoCount();
    const int selected = state.selectedId;
    try {
        sendScreen(state, design());
        ADD_FAILURE() << "an eighth screen was not refused";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.message(), QStringLiteral("最多只能有 8 个屏体"));
    }
    EXPECT_TRUE(state.scene() == before);
    EXPECT_EQ(state.document().undoCount(), steps);
    EXPECT_EQ(state.selectedId, selected);
    EXPECT_EQ(state.nextScreenId, before.screens.last().id + 1);

    state.changeScene([](Scene& scene) { scene.screens[3].linkId = QStringLiteral("run-a"); });
    EXPECT_EQ(sendScreen(state, design()), state.scene().screens[3].id);
    EXPECT_EQ(state.scene().screens.size(), kMaxScreens);
}

// While a video export runs the scene is not touched.
TEST_F(SendScreen, DuringVideoExport) {
    state.recording = true;
    const Scene before = state.scene().copy();
    EXPECT_THROW(sendScreen(state, design()), Failure);
    EXPECT_TRUE(state.scene() == before);
    EXPECT_FALSE(state.document().canUndo());
}

}  // namespace
}  // namespace pavexa
