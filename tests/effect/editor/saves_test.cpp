// Whatever the editor holds can be saved and opened again: every number it computes stays finite
// and within the range scene files accept.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <climits>
#include <cmath>
#include <random>

#include "app/effect/editor/editor_state.h"
#include "app/effect/editor/screen_from_drawing.h"
#include "app/effect/media/scene_file.h"
#include "testing/printers.h"

namespace pavexa {
namespace {

// Saves the scene and opens it again; the opened scene must equal it. No media is loaded in these
// tests, so the scene names no media id that opening would renumber.
void expectReopens(const Scene& scene) {
    SceneFile opened;
    // A scene file that is refused arrives as a thrown Failure. Catching it here puts its message
    // into the test result. FAIL() returns from this helper alone, so a caller that wants to stop
    // has to check for the failure itself.
    try {
        opened =
            parseSceneFile(sceneFileJson(scene, {}, QStringLiteral("/scenes")), QStringLiteral("/scenes"));
    } catch (const Failure& failure) {
        FAIL() << failure.message().toStdString();
    }
    // Compared with == inside EXPECT_TRUE, so a mismatch is reported without printing two whole
    // scenes.
    EXPECT_TRUE(opened.scene == scene);
}

// Keys that setNum takes for a screen. A numeric field missing here is not reached by the random
// typing, and since keys are picked by index, changing the list also changes the edits the fixed
// seed leads to.
const QStringList kNumberKeys{QStringLiteral("x"),
                              QStringLiteral("y"),
                              QStringLiteral("sw"),
                              QStringLiteral("sh"),
                              QStringLiteral("rotation"),
                              QStringLiteral("cols"),
                              QStringLiteral("rows"),
                              QStringLiteral("physicalW"),
                              QStringLiteral("physicalH"),
                              QStringLiteral("border"),
                              QStringLiteral("annotationSize"),
                              QStringLiteral("textSpeed"),
                              QStringLiteral("ledW"),
                              QStringLiteral("ledH"),
                              QStringLiteral("pitchMm"),
                              QStringLiteral("viewingDistance")};

// Random edits through the editor's own operations, extremes included, each followed by a save
// that must open again.
TEST(EditorSaves, RandomEdits) {
    EditorState state;
    // The fixed seed repeats the same edits on each run, so a failing step can be reproduced. The
    // standard leaves the distributions' algorithms open, so another standard library may give
    // another sequence.
    std::mt19937 random(20250611);
    // The list must not be empty, because the range from 0 to size - 1 would then be invalid.
    const auto pick = [&random](const QStringList& texts) {
        return texts[std::uniform_int_distribution<qsizetype>(0, texts.size() - 1)(random)];
    };
    const auto number = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    // Mixes values at and just past the bound of 1000000, both signs of zero, texts that are
    // refused, and 1e-320, which is so small that a double holds it with reduced precision, yet is
    // not zero.
    const QStringList typed{QStringLiteral("1e308"),   QStringLiteral("-1e308"),  QStringLiteral("1e-320"),
                            QStringLiteral("-1e-320"), QStringLiteral("0"),       QStringLiteral("-0"),
                            QStringLiteral("1000000"), QStringLiteral("1000001"), QStringLiteral("1e12"),
                            QStringLiteral("-2.5"),    QStringLiteral("abc"),     QStringLiteral("inf"),
                            QStringLiteral("nan"),     QStringLiteral("37.25")};
    // Valid and refused sides are mixed: 240 is a good height but too narrow a width, 319
    // likewise, and x is no number at all.
    const QStringList sides{QStringLiteral("320"),  QStringLiteral("3840"), QStringLiteral("240"),
                            QStringLiteral("1920"), QStringLiteral("319"),  QStringLiteral("x")};
    // Points on the canvas, far off it, and at the ends of what doubles hold.
    const auto point = [&]() -> QPointF {
        switch (random() % 3) {
            case 0:
                return {number(0, 3840), number(0, 3840)};
            case 1:
                return {number(-1e7, 1e7), number(-1e7, 1e7)};
            default:
                return {number(-1e308, 1e308), number(-1e308, 1e308)};
        }
    };

    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        // Typing and pointer gestures have two cases of ten each, so they come up about twice as
        // often as each of the others.
        switch (random() % 10) {
            case 0:
            case 1:
                // The result is ignored on purpose: a refused text must leave a scene that can be
                // saved just as an accepted one does.
                state.setNum(pick(kNumberKeys), pick(typed));
                break;
            case 2:
                state.setFieldText(QStringLiteral("canvasW"), pick(sides));
                state.setFieldText(QStringLiteral("canvasH"), pick(sides));
                state.applyCanvasSize();
                break;
            case 3:
            case 4: {
                // Must be set before the handles are computed, since it decides whether they are
                // grid nodes or corners.
                state.gridEdit = random() % 2 == 0;
                if (random() % 4 == 0) state.armAnnotation(pick({"horizontal", "vertical", "free"}));
                // About half the presses hit a handle exactly, which a random point would hardly
                // do. The empty check comes first in the condition because the remainder by a size
                // of zero is undefined.
                const QList<Handle> handles = state.computeHandles();
                const QPointF press = !handles.isEmpty() && random() % 2 == 0
                                          ? handles[qsizetype(random() % handles.size())].point
                                          : point();
                state.pointerDown(press, 1, Qt::LeftButton);
                // The count is drawn once, when the loop starts: 1 plus a remainder of 0 to 2
                // gives one to three moves before the release.
                for (int moves = 1 + random() % 3; moves > 0; --moves)
                    state.pointerMove(point());
                state.pointerUp();
                break;
            }
            case 5: {
                const int arrows[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
                state.onKey(arrows[random() % 4], random() % 2 ? Qt::ShiftModifier : Qt::NoModifier);
                break;
            }
            case 6:
                state.fontStep(random() % 2 ? 2 : -2);
                break;
            case 7:
                switch (random() % 4) {
                    case 0:
                        state.duplicate();
                        break;
                    case 1:
                        // Copying right before pasting makes the paste use the screen selected
                        // now, with whatever extremes it has gathered.
                        state.copySelected();
                        state.paste();
                        break;
                    case 2:
                        state.addScreen();
                        break;
                    default:
                        // The last screen is kept, so the later steps still have something to type
                        // into, drag and select.
                        if (state.scene().screens.size() > 1) state.deleteSelected();
                        break;
                }
                break;
            case 8:
                // No check for an available step is needed before undo: with an empty history it
                // does nothing.
                random() % 2 ? state.undo() : state.redo();
                break;
            default:
                // Guards the remainder below, which is undefined for an empty list.
                if (!state.scene().screens.isEmpty())
                    state.selectScreen(
                        state.scene().screens[qsizetype(random() % state.scene().screens.size())].id);
                break;
        }
        // Saving after each step ties a failure to the one edit that caused it; the trace above
        // names its number.
        expectReopens(state.scene());
        // Failures inside the helper do not end this test, so the loop has to ask for them.
        if (HasFailure()) return;  // the first step that broke the save is the one to read
    }

    // The scene left by the edits also goes through a real file once. The folder is removed when
    // this object goes out of scope.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("scene.json"));
    writeSceneFile(path, state.scene(), {});
    EXPECT_TRUE(readSceneFile(path).scene == state.scene());
}

// Typed extremes stop at the ends of their field's range.
TEST(EditorSaves, TypedExtremes) {
    // Each row types one text into a new editor and names the member it must land in. A value
    // outside the range lands on the nearer end, such as -1000000.5 on -1e6, while a value inside
    // it, even 1e-320 for a height, must be kept exactly.
    const struct {
        const char* key;
        const char* text;
        double ScreenConfig::*field;
        double expected;
    } cases[] = {
        {"x", "1e308", &ScreenConfig::x, 1e6},
        {"x", "-1000000.5", &ScreenConfig::x, -1e6},
        {"x", "1000000", &ScreenConfig::x, 1e6},
        {"y", "-1e308", &ScreenConfig::y, -1e6},
        {"sw", "1e308", &ScreenConfig::sw, 1e6},
        {"sh", "1e-320", &ScreenConfig::sh, 1e-320},
        {"rotation", "-1e308", &ScreenConfig::rotation, -1e6},
        {"physicalW", "1e308", &ScreenConfig::physicalW, 1e9},
        {"physicalH", "-1e308", &ScreenConfig::physicalH, -1e9},
        {"border", "1e308", &ScreenConfig::border, 1e6},
        {"annotationSize", "1e308", &ScreenConfig::annotationSize, 1e6},
        {"textSpeed", "-1e308", &ScreenConfig::textSpeed, -1e6},
        {"pitchMm", "-1e308", &ScreenConfig::pitchMm, 0},
        {"pitchMm", "1e308", &ScreenConfig::pitchMm, 1000},
        {"viewingDistance", "1e-320", &ScreenConfig::viewingDistance, 0.1},
        {"viewingDistance", "1e308", &ScreenConfig::viewingDistance, 1e5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.text);
        // A new editor for each row, so no limited value carries over into the next check.
        EditorState state;
        // Limiting a number still counts as accepting it, so the call returns true even for 1e308.
        EXPECT_TRUE(state.setNum(QString::fromLatin1(c.key), QString::fromLatin1(c.text)));
        EXPECT_EQ(state.scene().screens[0].*c.field, c.expected);
        expectReopens(state.scene());
    }
}

// Takes the way of the panel, through the field texts. A size outside the accepted range would
// leave the scene unchanged and show up here as nothing but a notice, so callers pass valid sizes.
void applyCanvas(EditorState& state, int width, int height) {
    state.setFieldText(QStringLiteral("canvasW"), QString::number(width));
    state.setFieldText(QStringLiteral("canvasH"), QString::number(height));
    state.applyCanvasSize();
}

// Drags a handle of the selected screen by `by`.
void dragHandle(EditorState& state, int handle, QPointF by) {
    // The position is read right before the press because earlier edits may have moved the handle.
    // The index must exist, so a screen has to be selected. Index 0 is the first corner, or node
    // (0, 0) while the grid is edited.
    const QPointF at = state.computeHandles().at(handle).point;
    state.pointerDown(at, 1, Qt::LeftButton);
    state.pointerMove(at + by);
    state.pointerUp();
}

// Numbers the editor computes from others stop at the ends of their ranges too.
TEST(EditorSaves, Computed) {
    // The lambdas capture nothing, which lets them convert to plain function pointers. The edit
    // gets the whole editor, the check just the resulting scene.
    const struct {
        const char* name;
        void (*edit)(EditorState&);
        void (*check)(const Scene&);
    } cases[] = {
        {"WidthThenCanvasTimesFour",
         [](EditorState& s) {
             // The canvas is narrowed first because 3840 is the largest width: from 1920 the
             // factor would be 2, from 960 it is 4. The typed width is already held at 1e6, so
             // scaling asks for 4e6 and must stop at 1e6 again; x does the same on the negative
             // side.
             applyCanvas(s, 960, 1080);
             s.setNum(QStringLiteral("sw"), QStringLiteral("1e308"));
             s.setNum(QStringLiteral("x"), QStringLiteral("-1e308"));
             applyCanvas(s, 3840, 1080);
         },
         [](const Scene& scene) {
             EXPECT_EQ(scene.screens[0].sw, 1e6);
             EXPECT_EQ(scene.screens[0].x, -1e6);
         }},
        {"AnnotationThenCanvas",
         [](EditorState& s) {
             s.armAnnotation(QStringLiteral("free"));
             s.pointerDown(QPointF(100, 100), 1, Qt::LeftButton);
             // The end at 900000 is still within range when drawn. Doubling the canvas width would
             // take it to 1800000, so it stops at 1e6, while y stays 100 because the height is
             // unchanged.
             s.pointerMove(QPointF(900000, 100));
             s.pointerUp();
             applyCanvas(s, 3840, 1080);
         },
         [](const Scene& scene) { EXPECT_EQ(scene.annotations.at(0).end, QPointF(1e6, 100)); }},
        {"AnnotationFarOff",
         [](EditorState& s) {
             s.armAnnotation(QStringLiteral("horizontal"));
             s.pointerDown(QPointF(-1e308, 7), 1, Qt::LeftButton);
             // A horizontal annotation keeps the y of its start, so the end stays at 7 however far
             // the pointer goes vertically; the two x values stop at opposite ends of the range.
             s.pointerMove(QPointF(1e308, 1e308));
             s.pointerUp();
         },
         [](const Scene& scene) {
             EXPECT_EQ(scene.annotations.at(0).start, QPointF(-1e6, 7));
             EXPECT_EQ(scene.annotations.at(0).end, QPointF(1e6, 7));
         }},
        {"CornerOnThinBox",
         [](EditorState& s) {
             // A corner offset is a share of the box, so the drag is divided by the width. 100 /
             // 1e-320 overflows to infinity, which the range has to turn into 1e6 before it can be
             // saved.
             s.setNum(QStringLiteral("sw"), QStringLiteral("1e-320"));
             dragHandle(s, 0, QPointF(100, 0));
         },
         [](const Scene& scene) { EXPECT_EQ(scene.screens[0].corners[0], QPointF(1e6, 0)); }},
        {"GridNodeOnThinBox",
         [](EditorState& s) {
             s.setNum(QStringLiteral("sh"), QStringLiteral("1e-320"));
             // Without grid editing, handle 0 would be a corner and the node offset checked below
             // would stay unset. The division by the tiny height overflows as it does for the
             // corner.
             s.gridEdit = true;
             dragHandle(s, 0, QPointF(0, 100));
         },
         [](const Scene& scene) {
             EXPECT_EQ(scene.screens[0].gridOffsets.value(GridNode{0, 0}), QPointF(0, 1e6));
         }},
        {"MoveFarOff",
         [](EditorState& s) {
             // The press has to land inside the starting screen for the move to drag it.
             s.pointerDown(QPointF(600, 400), 1, Qt::LeftButton);
             s.pointerMove(QPointF(1e308, -1e308));
             s.pointerUp();
         },
         [](const Scene& scene) {
             EXPECT_EQ(QPointF(scene.screens[0].x, scene.screens[0].y), QPointF(1e6, -1e6));
         }},
        {"ArrowAtBound",
         [](EditorState& s) {
             // The typed value is held at 1e6, so the key press starts from the bound itself and
             // must not step past it.
             s.setNum(QStringLiteral("x"), QStringLiteral("1e308"));
             s.onKey(Qt::Key_Right, Qt::ShiftModifier);
         },
         [](const Scene& scene) { EXPECT_EQ(scene.screens[0].x, 1e6); }},
        {"PasteAtBound",
         [](EditorState& s) {
             s.setNum(QStringLiteral("y"), QStringLiteral("1e308"));
             s.copySelected();
             s.paste();
             // Two pastes make three screens, so index 2 in the check is the second copy.
             s.paste();
         },
         [](const Scene& scene) { EXPECT_EQ(scene.screens.at(2).y, 1e6); }},
        {"RowsHuge", [](EditorState& s) { s.setNum(QStringLiteral("rows"), QStringLiteral("1e12")); },
         [](const Scene& scene) { EXPECT_EQ(scene.screens[0].rows, INT_MAX); }},
        {"SentExtremes",
         [](EditorState& s) {
             // 5'000'000'000 does not fit a 32-bit int, so the LED count has to be limited to
             // 1'000'000 before it is narrowed. The negative count and pitch become 0, and the
             // tiny height is kept.
             SentScreen sent{
                 QStringLiteral("link"), QStringLiteral("name"), 1e12, 1e-12, 5'000'000'000, -3, -1};
             sendScreen(s, sent);
             // NaN compares false with both ends of a range, so plain comparisons would let it
             // through; the expected result is 0. The first width of 1e12 is overwritten here and
             // not checked.
             sent.physicalW = std::nan("");
             sendScreen(s, sent);  // updates the one just placed
         },
         [](const Scene& scene) {
             const ScreenConfig& sent = scene.screens.at(0);
             EXPECT_EQ(sent.physicalW, 0);
             EXPECT_EQ(sent.physicalH, 1e-12);
             EXPECT_EQ(sent.ledW, 1'000'000);
             EXPECT_EQ(sent.ledH, 0);
             EXPECT_EQ(sent.pitchMm, 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorState state;
        c.edit(state);
        c.check(state.scene());
        // The checks look at chosen values; saving and reopening covers the rest of the scene,
        // including numbers a check does not name.
        expectReopens(state.scene());
    }
}

}  // namespace
}  // namespace pavexa
