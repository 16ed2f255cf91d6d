// Files dropped from the file manager onto the canvas: pictures and videos become a screen's
// content or the background; anything else is told and changes nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "app/effect/editor/editor_state.h"
#include "app/effect/workspace/canvas_area.h"
#include "app/effect/workspace/canvas.h"
#include "app/effect/workspace/canvas_area.h"
#include "app/effect/workspace/effect_workspace.h"
#include "testing/case_names.h"
#include "testing/media_fixtures.h"
#include "testing/printers.h"
#include "testing/test_support.h"

namespace pavexa {
namespace {

enum class Becomes { Content, Background, Nothing };

struct DropCase {
    const char* name;
    const char* file;
    QPointF at;  // scene point; screen 1 spans 360..1410 × 305..645, screen 2 1500..1800 × 700..900
    Becomes becomes;
    int screenId;  // the screen that shows it, selected at the drop
    ContentKind content;
    const char* message;  // told instead, for a file that changes nothing
};

class CanvasDrop : public testing::TestWithParam<DropCase> {
  protected:
    void SetUp() override {
        workspace.resize(1600, 900);
        workspace.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&workspace));
        state.addScreen();
        state.changeCurrent([](ScreenConfig& second) {
            second.x = 1500;
            second.y = 700;
            second.sw = 300;
            second.sh = 200;
        });
        setUpSteps = state.document().undoCount();
        QImage picture(64, 36, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("广告.png"))));
        QFile notes(folder.filePath(QStringLiteral("说明.txt")));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("text");
    }

    // Drags the file onto the box at a scene point and drops it there, as the window system
    // does; false when the box refused the drag.
    bool drop(const QString& path, QPointF scenePoint) {
        SceneCanvas* box = workspace.canvasArea()->box();
        const QPointF at = scenePoint * box->scale();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &dropped);
        return dropped.isAccepted();
    }

    QTemporaryDir folder;
    EffectWorkspace workspace;
    EditorState& state = workspace.state();
    int setUpSteps = 0;  // the steps of the set-up
};

// Each file becomes what it fits where it lands, as one undo step once loaded.
TEST_P(CanvasDrop, Becomes) {
    const DropCase& c = GetParam();
    const QString path = folder.filePath(QString::fromUtf8(c.file));
    if (path.endsWith(QLatin1String(".mp4"))) {
        ASSERT_TRUE(test::makeTestVideo(path, 0.5));
    }
    const Scene before = state.scene().copy();
    ASSERT_TRUE(drop(path, c.at));
    switch (c.becomes) {
        case Becomes::Content: {
            EXPECT_EQ(state.selectedId, c.screenId);
            const auto shown = [&] { return state.current() && state.current()->mediaId.has_value(); };
            ASSERT_TRUE(test::waitUntil(shown, std::chrono::seconds(30)));
            const ScreenConfig& screen = *state.current();
            EXPECT_EQ(screen.content, c.content);
            EXPECT_EQ(state.resources.value(*screen.mediaId).path, path);
            EXPECT_EQ(state.scene().backgroundId, before.backgroundId);
            break;
        }
        case Becomes::Background:
            ASSERT_TRUE(test::waitUntil([&] { return state.scene().backgroundId.has_value(); }));
            EXPECT_EQ(state.resources.value(*state.scene().backgroundId).path, path);
            EXPECT_EQ(state.scene().screens, before.screens);
            break;
        case Becomes::Nothing:
            EXPECT_EQ(state.notifier().notice().text, QString::fromUtf8(c.message));
            EXPECT_TRUE(state.notifier().notice().error);
            EXPECT_EQ(state.scene(), before);
            EXPECT_EQ(state.document().undoCount(), setUpSteps);
            return;
    }
    EXPECT_EQ(state.document().undoCount(), setUpSteps + 1);
    state.undo();
    EXPECT_EQ(state.scene(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CanvasDrop,
    testing::Values(
        DropCase{"PictureOnScreen", "广告.png", {500, 400}, Becomes::Content, 1, ContentKind::Image, ""},
        DropCase{"VideoOnScreen", "片段.mp4", {1600, 800}, Becomes::Content, 2, ContentKind::Video, ""},
        DropCase{"PictureOnCanvas", "广告.png", {100, 100}, Becomes::Background, 0, ContentKind::Image, ""},
        DropCase{"VideoOnCanvas",
                 "片段.mp4",
                 {100, 100},
                 Becomes::Nothing,
                 0,
                 ContentKind::Video,
                 "背景只能使用图片：片段.mp4"},
        DropCase{"OtherOnScreen",
                 "说明.txt",
                 {500, 400},
                 Becomes::Nothing,
                 0,
                 ContentKind::Text,
                 "不支持此类文件：说明.txt。可拖入图片、视频或 JSON 场景文件"}),
    test::ByName());

// A scene file is left to the window, which opens it; a drag without files is refused.
TEST(CanvasDropRefused, SceneFile) {
    EditorState state;
    SceneCanvas box(state);
    box.setScale(0.5);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/场景.json"))});
    QDragEnterEvent scene(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &scene);
    EXPECT_FALSE(scene.isAccepted());
    data.setUrls({});
    data.setText(QStringLiteral("文字"));
    QDragEnterEvent text(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &text);
    EXPECT_FALSE(text.isAccepted());
}

}  // namespace
}  // namespace pavexa
