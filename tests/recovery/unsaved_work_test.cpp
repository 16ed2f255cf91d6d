/*
 * Checks that unsaved work survives being written and read back, and that damaged recovery files
 * are refused with a telling message. sampleWork builds one filled-in UnsavedWork; the tests turn
 * it into JSON bytes with unsavedWorkJson, sometimes edit the parsed object, and hand the bytes to
 * parseUnsavedWork. The folder goes to both calls, and the reader's last argument is the first
 * media id it may give out. The refusal tests run one body over a table of edits, each spoiling a
 * single part of an otherwise good file.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

#include "app/core/failure.h"
#include "app/recovery/unsaved_work.h"
#include "testing/case_names.h"
#include "testing/printers.h"

namespace pavexa {
namespace {

const QString kFolder = QStringLiteral("/data/recovery");

// A scene whose screen shows a video and whose background is a picture, and a form typed into.
UnsavedWork sampleWork() {
    UnsavedWork work;
    work.tab = 1;
    work.savedAt = QDateTime::fromString(QStringLiteral("2026-12-16T08:30:00.000Z"), Qt::ISODateWithMs);
    SceneFile scene;
    scene.scene.canvasW = 2560;
    scene.scene.backgroundId = 4;
    scene.scene.screens[0].name = QStringLiteral("大厅主屏");
    scene.scene.screens[0].content = ContentKind::Video;
    scene.scene.screens[0].mediaId = 7;
    // Ids 4 and 7 must match backgroundId and mediaId above, since the scene names its media by id
    // and this list gives each id its path.
    scene.media = {{4, QStringLiteral("/photos/site.jpg"), ContentKind::Image},
                   {7, QStringLiteral("/clips/loop.mp4"), ContentKind::Video}};
    work.scene = scene;
    work.form = defaultFormEntries();
    // Half-typed text that is not a number: the form has to come back as typed, not as a parsed
    // value.
    work.form->texts.cols = QStringLiteral("30x");
    return work;
}

// Scene, media paths and form come back; media ids are numbered from the caller's first id.
TEST(UnsavedWork, RoundTrip) {
    const UnsavedWork work = sampleWork();
    // 20 lies above the sample's ids 4 and 7, so a reader that kept the old ids would fail the
    // check below.
    const UnsavedWork read = parseUnsavedWork(unsavedWorkJson(work, kFolder), kFolder, 20);
    EXPECT_EQ(read.tab, 1);
    EXPECT_EQ(read.savedAt, work.savedAt);
    ASSERT_TRUE(read.form && read.scene);
    EXPECT_EQ(*read.form, *work.form);
    const Scene& scene = read.scene->scene;
    EXPECT_EQ(scene.canvasW, 2560);
    EXPECT_EQ(scene.screens[0].name, QStringLiteral("大厅主屏"));
    ASSERT_TRUE(scene.backgroundId && scene.screens[0].mediaId);
    // The new ids are fixed only by their lower bound, so each reference is followed to its path
    // instead of being compared with a number.
    QHash<int, QString> paths;
    for (const SceneMediaRef& media : read.scene->media) {
        EXPECT_GE(media.id, 20);
        paths.insert(media.id, media.path);
    }
    EXPECT_EQ(paths.value(*scene.backgroundId), QStringLiteral("/photos/site.jpg"));
    EXPECT_EQ(paths.value(*scene.screens[0].mediaId), QStringLiteral("/clips/loop.mp4"));
}

// The scene is written as a scene file's object; a file that holds the scene file's text, as those
// of earlier builds do, reads the same.
TEST(UnsavedWork, SceneAsObjectOrText) {
    const UnsavedWork work = sampleWork();
    QJsonObject root = QJsonDocument::fromJson(unsavedWorkJson(work, kFolder)).object();
    ASSERT_TRUE(root["scene"].isObject());
    EXPECT_EQ(root["scene"].toObject()["format"], QStringLiteral("pavexa-scene"));
    const UnsavedWork fromObject = parseUnsavedWork(QJsonDocument(root).toJson(), kFolder, 20);

    // Turns only the scene into a JSON string holding the same object, so a difference between the
    // two reads can come from nothing but the scene's encoding.
    root["scene"] = QString::fromUtf8(QJsonDocument(root["scene"].toObject()).toJson());
    const UnsavedWork fromText = parseUnsavedWork(QJsonDocument(root).toJson(), kFolder, 20);
    ASSERT_TRUE(fromObject.scene && fromText.scene);
    EXPECT_TRUE(fromText.scene->scene == fromObject.scene->scene);
    EXPECT_EQ(fromText.scene->media, fromObject.scene->media);
    EXPECT_EQ(fromText.form, fromObject.form);
}

// A part without unsaved changes is left out and stays out.
TEST(UnsavedWork, PartsLeftOut) {
    UnsavedWork work = sampleWork();
    work.scene.reset();
    UnsavedWork read = parseUnsavedWork(unsavedWorkJson(work, kFolder), kFolder, 1);
    EXPECT_FALSE(read.scene);
    EXPECT_TRUE(read.form);

    work = sampleWork();
    work.form.reset();
    read = parseUnsavedWork(unsavedWorkJson(work, kFolder), kFolder, 1);
    EXPECT_TRUE(read.scene);
    EXPECT_FALSE(read.form);
}

// One way to damage a good file: spoil edits the parsed root in place, and says is a piece of text
// the refusal must contain.
struct RefusedCase {
    const char* name;
    std::function<void(QJsonObject&)> spoil;
    QString says;
};

class UnsavedWorkRefused : public testing::TestWithParam<RefusedCase> {};

// Files that are not ours, from a newer program or with a part that does not read are refused.
TEST_P(UnsavedWorkRefused, Says) {
    QJsonObject root = QJsonDocument::fromJson(unsavedWorkJson(sampleWork(), kFolder)).object();
    GetParam().spoil(root);
    try {
        parseUnsavedWork(QJsonDocument(root).toJson(), kFolder, 1);
        // Reached only if the parser returned. ADD_FAILURE records the failure without throwing,
        // so the handler below does not run for it.
        ADD_FAILURE() << "accepted";
    } catch (const Failure& failure) {
        EXPECT_TRUE(failure.message().startsWith(QStringLiteral("恢复文件无法读取：")));
        EXPECT_TRUE(failure.message().contains(GetParam().says)) << failure.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnsavedWorkRefused,
    testing::Values(RefusedCase{"scene file", [](QJsonObject& o) { o["format"] = "pavexa-scene"; },
                                "不是 pavexa 的恢复文件"},
                    RefusedCase{"newer version", [](QJsonObject& o) { o["version"] = 2; }, "更新版本"},
                    RefusedCase{"scene not object", [](QJsonObject& o) { o["scene"] = 3; }, "场景不是对象"},
                    RefusedCase{"scene text not json", [](QJsonObject& o) { o["scene"] = "{\"format\": "; },
                                "不是有效的 JSON"},
                    RefusedCase{"bad field in scene text",
                                [](QJsonObject& o) {
                                    // toObject gives a copy, so the changed scene must be put back
                                    // into root. Here it goes back as text, which shows that a bad
                                    // field inside the string is named just like one in an object.
                                    QJsonObject scene = o["scene"].toObject();
                                    scene["canvasW"] = "wide";
                                    o["scene"] = QString::fromUtf8(QJsonDocument(scene).toJson());
                                },
                                "canvasW"},
                    RefusedCase{"form not object", [](QJsonObject& o) { o["form"] = "30x"; }, "表单不是对象"},
                    RefusedCase{"bad scene field",
                                [](QJsonObject& o) {
                                    QJsonObject scene = o["scene"].toObject();
                                    scene["canvasW"] = "wide";
                                    o["scene"] = scene;
                                },
                                "canvasW"},
                    RefusedCase{"bad form field",
                                [](QJsonObject& o) {
                                    // The form holds cols as text, as the sample's 30x shows, so a
                                    // JSON number is refused even where its digits would make
                                    // sense.
                                    QJsonObject form = o["form"].toObject();
                                    form["cols"] = 30;
                                    o["form"] = form;
                                },
                                "cols"}),
    test::ByName{});

// Text that is not JSON at all.
TEST(UnsavedWork, NotJson) {
    // The text breaks off inside a string, as a half-written file would.
    EXPECT_THROW(parseUnsavedWork("{\"format\": \"pavexa-rec", kFolder, 1), Failure);
}

}  // namespace
}  // namespace pavexa
