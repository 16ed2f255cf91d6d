/*
 * Checks the reading and writing of scene files from outside, through the text, object and file
 * forms of the same format. Most tests follow one of two paths: a scene is written, read back and
 * compared, or a document with one deliberate mistake is handed over and the resulting Failure is
 * compared with an expected field path and part of its message. The scene built by everyFieldScene
 * is the shared sound starting point, which tests spoil in a copy. The last part damages a sound
 * file at random and accepts either a scene or a Failure. The fixture gives each test its own
 * temporary folder, so files written by one test are not seen by another.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <cmath>
#include <limits>

#include "app/effect/media/scene_file.h"
#include "testing/hostile_files.h"
#include "testing/test_support.h"

namespace pavexa {
namespace {

// A scene in which every field differs from its default.
Scene everyFieldScene() {
    Scene scene;
    scene.canvasW = 2400;
    scene.canvasH = 1350.5;
    scene.backgroundId = 3;
    scene.baseColor = colorFromHex(QStringLiteral("#102030"));
    scene.backgroundFit = ContentFit::Contain;
    scene.backgroundZoom = 1.75;
    scene.backgroundBrightness = 0.3;
    scene.ambient = 0.35;
    // Ids 4 and 9 differ from 1 and 2, the ids that screens in these positions get when the file
    // gives none, so a lost id shows up in the comparison.
    ScreenConfig s = ScreenConfig::create(4);
    s.name = QStringLiteral("主屏 \"A\"\n第二行");
    s.x = -12.25;
    s.y = 0.1;
    s.sw = 777.7;
    // Fifteen significant digits: a writer that kept only six would store 123.457 and give back a
    // different height.
    s.sh = 123.456789012345;
    s.rotation = -33.5;
    s.shape = ScreenShape::Cylinder;
    s.bend = 0.85;
    s.cols = 6;
    s.rows = 3;
    s.corners = {QPointF(0.1, -0.2), QPointF(0.3, 0.4), QPointF(-0.5, 0.6), QPointF(0.7, -0.8)};
    // Keys in the order a JSON object lists them, since that is the order reading gives back.
    s.gridOffsets.insert(GridNode{0, 0}, QPointF(0.01, 0.02));
    // JSON keys sort as text, so "10,1" comes between "0,0" and "2,3", although 10 is greater than
    // 2 as a number.
    s.gridOffsets.insert(GridNode{10, 1}, QPointF(-0.03, 0.04));
    s.gridOffsets.insert(GridNode{2, 3}, QPointF(0.05, -0.06));
    s.content = ContentKind::Video;
    s.mediaId = 5;
    s.text = QStringLiteral("第一行\n\n第三行");
    s.textColor = colorFromHex(QStringLiteral("#abcdef"));
    s.fontSizePercent = 61;
    s.textAlign = TextAlign::Justify;
    s.verticalAlign = VerticalAlign::Bottom;
    s.scroll = TextScroll::Backward;
    s.textAngle = 12.5;
    s.followShape = false;
    s.backgroundColor = colorFromHex(QStringLiteral("#0a0b0c"));
    s.textSpeed = 250;
    s.fit = ContentFit::Stretch;
    s.contentZoom = 2.5;
    s.opacity = 0.4;
    s.brightness = 1.6;
    s.border = 0;
    s.borderColor = colorFromHex(QStringLiteral("#ffffff"));
    s.shadow = false;
    s.showDimensions = true;
    s.physicalW = 4800.5;
    s.physicalH = 1200;
    s.annotationColor = colorFromHex(QStringLiteral("#00ff00"));
    s.annotationSize = 31;
    s.ledW = 3784;
    s.ledH = 2064;
    s.pitchMm = 1.86;
    s.linkId = QStringLiteral("drawing-7f3a");
    s.ledLook = true;
    s.viewingDistance = 12.5;
    ScreenConfig second = ScreenConfig::create(9);
    second.content = ContentKind::Image;
    second.mediaId = 3;  // the background picture again
    second.shape = ScreenShape::Perspective;
    second.corners = {QPointF(0, 0), QPointF(-0.1, 0.2), QPointF(-0.1, -0.2), QPointF(0, 0)};
    scene.screens = {s, second};
    scene.annotations = {
        SceneAnnotation{{1, 2}, {300.5, 2}, QStringLiteral("3000 mm"), colorFromHex("#123456"), 18},
        SceneAnnotation{{5, 6}, {5, 600}, QString(), colorFromHex("#654321"), 40}};
    // Other tests lean on this shape: WriterRefusals spoils screens[1] and annotations[1], and
    // RoundTrip needs the second screen to share id 3 with the background. Keep at least two
    // screens and two annotations.
    return scene;
}

// GoogleTest builds a new fixture object for each TEST_F, so a test starts with an empty folder,
// and QTemporaryDir removes it with its contents when the fixture is destroyed.
class SceneFileTest : public testing::Test {
  protected:
    // A fatal failure here keeps the test body from running, so no test goes on to use paths in a
    // folder that could not be made.
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    QString path(const QString& name) const { return folder_.filePath(name); }

    // The message of the refusal of `json`, or "accepted".
    static Failure refusalOf(const QByteArray& json) {
        // The folder only serves to resolve relative media paths. It need not exist, since text is
        // parsed here and no file is opened.
        try {
            parseSceneFile(json, QStringLiteral("/scenes"));
        } catch (const Failure& error) {
            return error;
        }
        // Acceptance is reported as a Failure too, so callers have one thing to compare. Neither
        // text is empty or equal to a field path in the tables, so a wrongly accepted document
        // fails the caller's check instead of slipping through.
        return Failure(QStringLiteral("accepted"), QStringLiteral("(accepted)"));
    }

    QTemporaryDir folder_;
};

// Round-trips every field as a file of this version, with media relative inside the folder and
// absolute outside.
TEST_F(SceneFileTest, RoundTrip) {
    const Scene scene = everyFieldScene();
    // Neither media file is ever created: writing and reading work with the paths alone. This one
    // lies below the scene's folder and holds a space and Chinese characters, which must survive
    // being made relative and absolute again.
    const QString inside = path(QStringLiteral("media/现场 照片.png"));
    const QString outside = QStringLiteral("/elsewhere/clip \"1\".mp4");
    const QString scenePath = path(QStringLiteral("scene.json"));
    // The map gives the path for each media id used in the scene: 3 for the background and the
    // second screen, 5 for the first screen's video.
    writeSceneFile(scenePath, scene, {{3, inside}, {5, outside}});

    QFile written(scenePath);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QJsonObject json = QJsonDocument::fromJson(written.readAll()).object();
    EXPECT_EQ(json.value("format").toString(), QStringLiteral("pavexa-scene"));
    EXPECT_EQ(json.value("version").toInt(), kSceneFileVersion);
    EXPECT_EQ(json.value("ambient").toDouble(), 0.35);
    EXPECT_EQ(json.value("background").toString(), QStringLiteral("media/现场 照片.png"));
    EXPECT_EQ(json.value("screens").toArray()[0].toObject().value("media").toString(), outside);
    const QJsonObject firstScreen = json.value("screens").toArray()[0].toObject();
    // Pins the number of keys written for a screen that has media. A field added to or dropped
    // from the format changes the count, so this number has to be changed along with it.
    EXPECT_EQ(firstScreen.size(), 43);
    EXPECT_EQ(firstScreen.value("ledW").toInt(), 3784);
    EXPECT_EQ(firstScreen.value("linkId").toString(), QStringLiteral("drawing-7f3a"));
    EXPECT_EQ(json.value("screens").toArray()[1].toObject().value("shape").toString(),
              QStringLiteral("perspective"));

    // The ids in the scene are not kept. Reading numbers the media afresh from the first id passed
    // in, here 20, which lets a caller avoid ids it already uses.
    const SceneFile read = readSceneFile(scenePath, 20);
    // Media are listed in the order they are first met: the background picture gets 20 and the
    // first screen's video 21. The second screen shows the background picture again as an image,
    // so it reuses 20 and adds no entry.
    const QList<SceneMediaRef> expectedMedia{{20, inside, ContentKind::Image},
                                             {21, outside, ContentKind::Video}};
    EXPECT_EQ(read.media, expectedMedia);
    // Apart from the renumbered media ids, the scene read back must equal the one written.
    Scene expected = scene;
    expected.backgroundId = 20;
    expected.screens[0].mediaId = 21;
    expected.screens[1].mediaId = 20;
    EXPECT_TRUE(read.scene == expected);
    EXPECT_EQ(read.scene.screens[0].name, scene.screens[0].name);
}

// Missing fields take their defaults.
TEST_F(SceneFileTest, Defaults) {
    // Format and version alone make a complete file. Leaving out "screens" keeps whatever screens
    // a default Scene has, which differs from giving an empty list, checked at the end of this
    // test.
    const SceneFile bare = parseSceneFile(R"({"format": "pavexa-scene", "version": 1})", "/scenes");
    EXPECT_TRUE(bare.scene == Scene());
    EXPECT_TRUE(bare.media.isEmpty());

    // The first screen is an empty object and the second sets three fields, so defaults are tested
    // both for a whole screen and between given values. The null background stands for no
    // background.
    const SceneFile partial = parseSceneFile(R"({"format": "pavexa-scene", "version": 1, "canvasW": 1280,
        "background": null, "screens": [{}, {"name": "B", "media": "clips/a.mp4", "content": "video"}],
        "annotations": [{"start": [1, 2]}]})",
                                             "/scenes");
    EXPECT_EQ(partial.scene.canvasW, 1280);
    EXPECT_EQ(partial.scene.canvasH, 1080);
    EXPECT_FALSE(partial.scene.backgroundId.has_value());
    ASSERT_EQ(partial.scene.screens.size(), 2);
    // A screen without an id gets its position counted from 1, so the empty object at index 0
    // equals create(1) and the next one starts from create(2).
    EXPECT_TRUE(partial.scene.screens[0] == ScreenConfig::create(1));
    ScreenConfig second = ScreenConfig::create(2);
    second.name = QStringLiteral("B");
    second.content = ContentKind::Video;
    second.mediaId = 1;
    EXPECT_TRUE(partial.scene.screens[1] == second);
    // With no first id passed, media numbering starts at 1, and the relative "clips/a.mp4" is
    // joined to the folder handed to the parser.
    EXPECT_EQ(partial.media,
              (QList<SceneMediaRef>{{1, QStringLiteral("/scenes/clips/a.mp4"), ContentKind::Video}}));
    ASSERT_EQ(partial.scene.annotations.size(), 1);
    EXPECT_EQ(partial.scene.annotations[0].start, QPointF(1, 2));
    EXPECT_EQ(partial.scene.annotations[0].text, QStringLiteral("尺寸标注"));
    EXPECT_EQ(partial.scene.annotations[0].color, colorFromHex(QStringLiteral("#ff5f5f")));
    EXPECT_EQ(partial.scene.annotations[0].size, 24);

    // An explicit empty list is respected and gives a scene with no screens, instead of falling
    // back to the default ones.
    const SceneFile empty =
        parseSceneFile(R"({"format": "pavexa-scene", "version": 1, "screens": []})", "/s");
    EXPECT_TRUE(empty.scene.screens.isEmpty());
}

// A file written before the LED fields and the ambient level existed opens as it always did,
// with their defaults.
TEST_F(SceneFileTest, Version1Opens) {
    const SceneFile file = parseSceneFile(R"({"format": "pavexa-scene", "version": 1, "canvasW": 2400,
        "backgroundBrightness": 0.3, "background": null,
        "screens": [{"id": 4, "name": "主屏", "shape": "free", "corners": [[0.1, 0], [0, 0], [0, 0.2], [0, 0]],
                     "content": "bars", "physicalW": 4800.5, "annotationSize": 31}]})",
                                          "/scenes");
    Scene expected;
    expected.canvasW = 2400;
    expected.backgroundBrightness = 0.3;
    // The expected screen starts from the defaults for the first position and then takes only what
    // the file states, including id 4. A field that the reader filled with something else would
    // break the equality below.
    ScreenConfig screen = ScreenConfig::create(1);
    screen.id = 4;
    screen.name = QStringLiteral("主屏");
    screen.shape = ScreenShape::Free;
    screen.corners = {QPointF(0.1, 0), QPointF(0, 0), QPointF(0, 0.2), QPointF(0, 0)};
    screen.content = ContentKind::Bars;
    screen.physicalW = 4800.5;
    screen.annotationSize = 31;
    expected.screens = {screen};
    EXPECT_TRUE(file.scene == expected);
    // These values are written out because the comparison above takes its defaults from the same
    // types as the reader: if a default changed, both sides would move together, and only these
    // literals would notice that old files now open differently.
    EXPECT_EQ(file.scene.ambient, 1);
    EXPECT_EQ(file.scene.screens[0].ledW, 0);
    EXPECT_EQ(file.scene.screens[0].viewingDistance, 5);
    EXPECT_FALSE(file.scene.screens[0].ledLook);
}

// The fields of version 2 belong to version 2 files: a version 1 file that holds one is refused,
// naming the version the field belongs to, and a version 2 file checks their values.
TEST_F(SceneFileTest, Version2Fields) {
    // The version 1 rows hold values that version 2 would accept, such as an ambient of 0.5 within
    // 0.1–1, so the version is the only reason to refuse them. The version 2 rows then have a
    // wrong type, a number out of range or an unknown choice.
    const struct {
        int version;
        const char* body;
        const char* field;
        const char* says;
    } cases[] = {
        {1, "\"ambient\": 0.5", "ambient", "属于第 2 版场景文件，本文件为第 1 版"},
        {1, "\"screens\": [{\"ledW\": 1920}]", "screens[0].ledW", "属于第 2 版场景文件，本文件为第 1 版"},
        {1, "\"screens\": [{\"linkId\": \"a\"}]", "screens[0].linkId",
         "属于第 2 版场景文件，本文件为第 1 版"},
        {2, "\"ambient\": 0.05", "ambient", "0.1–1"},
        {2, "\"ambient\": 1.01", "ambient", "0.1–1"},
        {2, "\"screens\": [{\"ledW\": 2.5}]", "screens[0].ledW", "整数"},
        {2, "\"screens\": [{\"ledH\": -1}]", "screens[0].ledH", "0–1000000"},
        {2, "\"screens\": [{\"pitchMm\": \"1.86\"}]", "screens[0].pitchMm", "数字"},
        {2, "\"screens\": [{\"linkId\": 7}]", "screens[0].linkId", "文本"},
        {2, "\"screens\": [{\"ledLook\": \"yes\"}]", "screens[0].ledLook", "true"},
        {2, "\"screens\": [{\"viewingDistance\": 0}]", "screens[0].viewingDistance", "0.1–100000"},
        {2, "\"screens\": [{\"shape\": \"perspectives\"}]", "screens[0].shape", "perspective"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const QByteArray json =
            "{\"format\": \"pavexa-scene\", \"version\": " + QByteArray::number(c.version) + ", " + c.body +
            "}";
        // The detail of a Failure carries the path of the field, with list positions counted from
        // 0, while the message carries the reason in words.
        const Failure error = refusalOf(json);
        EXPECT_EQ(error.detail(), QString::fromUtf8(c.field)) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.says))) << error.message().toStdString();
    }
    // Values on the limits are accepted: 0.1 for the ambient level and the viewing distance, 0 and
    // 1000000 for the LED size. With the refused 0.05 and -1 above, this shows that the limits
    // themselves belong to the range.
    const SceneFile read = parseSceneFile(R"({"format": "pavexa-scene", "version": 2, "ambient": 0.1,
        "screens": [{"ledW": 0, "ledH": 1000000, "pitchMm": 0, "linkId": "", "viewingDistance": 0.1}]})",
                                          "/scenes");
    EXPECT_EQ(read.scene.ambient, 0.1);
    EXPECT_EQ(read.scene.screens[0].ledH, 1000000);
    EXPECT_EQ(read.scene.screens[0].viewingDistance, 0.1);
}

// A file of a later version is refused as a newer program's, with the version this program reads.
TEST_F(SceneFileTest, LaterVersionRefused) {
    // The number 4 is one past the newest version that can be read. When version 4 becomes
    // readable, this test and the rows with version 4 in ObjectForm and WrongFields have to move
    // on to 5.
    const Failure error = refusalOf(R"({"format": "pavexa-scene", "version": 4, "screens": []})");
    EXPECT_EQ(error.detail(), QStringLiteral("version"));
    EXPECT_EQ(error.message(),
              QStringLiteral(
                  "场景文件由更新版本的程序写入（字段“version”为 4，本程序只能读取版本 3 及以前的文件）"));
}

// A scene kept as an object inside another file reads as its text does: the same scene, the same
// media numbering from the caller's first id, and the same refusals of format, version and fields.
TEST_F(SceneFileTest, ObjectForm) {
    const QHash<int, QString> media{{3, path(QStringLiteral("media/a.png"))}, {5, QStringLiteral("/b.mp4")}};
    const QJsonObject object = sceneFileObject(everyFieldScene(), media, folder_.path());
    // Both forms must hold the same content. Comparing parsed objects leaves out differences of
    // spacing and key order in the text.
    EXPECT_EQ(object,
              QJsonDocument::fromJson(sceneFileJson(everyFieldScene(), media, folder_.path())).object());
    const SceneFile fromObject = sceneFromObject(object, folder_.path(), 7);
    const SceneFile fromText =
        parseSceneFile(sceneFileJson(everyFieldScene(), media, folder_.path()), folder_.path(), 7);
    EXPECT_TRUE(fromObject.scene == fromText.scene);
    EXPECT_EQ(fromObject.media, fromText.media);
    // The background is numbered before the screens' media, so it takes the caller's first id.
    EXPECT_EQ(fromObject.media.first().id, 7);

    // The first three rows replace a value that the sound object already has. The last adds a key
    // that the format does not know, which is refused under its own name and not ignored.
    const struct {
        const char* key;
        QJsonValue value;
        const char* field;
    } spoilt[] = {
        {"format", "pavexa-structure", "format"},
        {"version", 4, "version"},
        {"canvasW", "wide", "canvasW"},
        {"colour", "red", "colour"},
    };
    for (const auto& c : spoilt) {
        SCOPED_TRACE(c.key);
        // Each case spoils a fresh copy, so the mistake of one row cannot be what gets the next
        // row refused.
        QJsonObject spoiltObject = object;
        spoiltObject.insert(QLatin1String(c.key), c.value);
        try {
            sceneFromObject(spoiltObject, folder_.path());
            // Reached only if nothing was thrown. Without it, a wrongly accepted object would pass
            // silently, since the checks stand in the catch block.
            ADD_FAILURE() << "accepted";
        } catch (const Failure& error) {
            EXPECT_EQ(error.detail(), QString::fromUtf8(c.field)) << error.message().toStdString();
        }
    }
    // Saving refuses what reading would, without text in between.
    Scene nine = everyFieldScene();
    // Eight screens are the most a scene may have, so nine must be refused.
    nine.screens = QList<ScreenConfig>(9, ScreenConfig::create(0));
    EXPECT_THROW(sceneFileObject(nine, {}, folder_.path()), Failure);
}

// One media file used twice gets one id per kind.
TEST_F(SceneFileTest, MediaUsedTwice) {
    // Three spellings of one file: "../a.png" and "/scenes/../a.png" both come down to "/a.png"
    // once resolved against "/scenes". Sharing is decided on the cleaned path together with the
    // kind, so the two image screens reuse the background's id 1, while the same path as a video
    // gets id 2.
    const SceneFile file =
        parseSceneFile(R"({"format": "pavexa-scene", "version": 1, "background": "../a.png",
        "screens": [{"content": "image", "media": "/a.png"}, {"content": "video", "media": "/a.png"},
                    {"content": "image", "media": "/scenes/../a.png"}]})",
                       "/scenes");
    EXPECT_EQ(file.media, (QList<SceneMediaRef>{{1, QStringLiteral("/a.png"), ContentKind::Image},
                                                {2, QStringLiteral("/a.png"), ContentKind::Video}}));
    EXPECT_EQ(file.scene.backgroundId, 1);
    EXPECT_EQ(file.scene.screens[0].mediaId, 1);
    EXPECT_EQ(file.scene.screens[1].mediaId, 2);
    EXPECT_EQ(file.scene.screens[2].mediaId, 1);
}

// One row of the table in WrongFields: the faulty text and the field path that the refusal has to
// name.
struct RefusalCase {
    const char* body;  // fields after "format" and "version", or a whole document when it starts with "!"
    const char* field;
};

// Refuses wrong fields, naming them.
TEST_F(SceneFileTest, WrongFields) {
    // Rows mostly hold a single mistake, so the named field shows which check fired. Some sit just
    // past a limit, such as x at -1000001 or a ninth screen. In the row with id 2 followed by an
    // empty screen, the second screen takes its positional default 2 and clashes, so the blame
    // falls on screens[1].id. The last row shows that a near miss such as "annotation" is refused,
    // not skipped.
    const RefusalCase cases[] = {
        {"!{\"version\": 1}", "format"},
        {"!{\"format\": \"other-scene\", \"version\": 1}", "format"},
        {"!{\"format\": \"pavexa-scene\", \"version\": 4}", "version"},
        {"!{\"format\": \"pavexa-scene\"}", "version"},
        {"!{\"format\": \"pavexa-scene\", \"version\": \"1\"}", "version"},
        {"\"canvasW\": \"1920\"", "canvasW"},
        {"\"canvasH\": 100", "canvasH"},
        {"\"canvasW\": 4000", "canvasW"},
        {"\"baseColor\": \"red\"", "baseColor"},
        {"\"baseColor\": \"#12345\"", "baseColor"},
        {"\"backgroundFit\": \"tile\"", "backgroundFit"},
        {"\"background\": 5", "background"},
        {"\"background\": \"\"", "background"},
        {"\"screens\": {}", "screens"},
        {"\"screens\": [{},{},{},{},{},{},{},{},{}]", "screens"},
        {"\"screens\": [5]", "screens[0]"},
        {"\"screens\": [{\"sw\": true}]", "screens[0].sw"},
        {"\"screens\": [{\"x\": -1000001}]", "screens[0].x"},
        {"\"screens\": [{\"physicalW\": 1e10}]", "screens[0].physicalW"},
        {"\"screens\": [{\"corners\": [[0,0],[0,2e6],[0,0],[0,0]]}]", "screens[0].corners[1]"},
        {"\"screens\": [{\"gridOffsets\": {\"1,2\": [-2e6, 0]}}]", "screens[0].gridOffsets.1,2"},
        {"\"backgroundZoom\": 1e300", "backgroundZoom"},
        {"\"annotations\": [{\"end\": [0, 1e7]}]", "annotations[0].end"},
        {"\"annotations\": [{\"size\": -1e7}]", "annotations[0].size"},
        {"\"screens\": [{}, {\"cols\": 2.5}]", "screens[1].cols"},
        {"\"screens\": [{\"rows\": 1e12}]", "screens[0].rows"},
        {"\"screens\": [{\"corners\": [[0,0],[0,0],[0,0]]}]", "screens[0].corners"},
        {"\"screens\": [{\"corners\": [[0,0],[\"a\",0],[0,0],[0,0]]}]", "screens[0].corners[1]"},
        {"\"screens\": [{\"gridOffsets\": {\"a,b\": [0, 0]}}]", "screens[0].gridOffsets.a,b"},
        {"\"screens\": [{\"gridOffsets\": {\"1,2\": [0]}}]", "screens[0].gridOffsets.1,2"},
        {"\"screens\": [{\"id\": 2}, {}]", "screens[1].id"},
        {"\"screens\": [{\"shape\": \"circle\"}]", "screens[0].shape"},
        {"\"screens\": [{\"followShape\": 1}]", "screens[0].followShape"},
        {"\"screens\": [{\"text\": null}]", "screens[0].text"},
        {"\"screens\": [{\"mediaId\": 3}]", "screens[0].mediaId"},
        {"\"annotations\": [{\"start\": [1]}]", "annotations[0].start"},
        {"\"annotations\": [{\"color\": \"#1234567\"}]", "annotations[0].color"},
        {"\"annotation\": []", "annotation"},
    };
    for (const RefusalCase& c : cases) {
        const QByteArray body(c.body);
        // A body starting with "!" replaces the whole document, which the rows about format and
        // version need. The others are fragments put into a sound version 1 file, so only the
        // fragment can be at fault.
        const QByteArray json = body.startsWith('!')
                                    ? body.mid(1)
                                    : "{\"format\": \"pavexa-scene\", \"version\": 1, " + body + "}";
        const Failure error = refusalOf(json);
        EXPECT_EQ(error.detail(), QString::fromUtf8(c.field))
            << c.body << " → " << error.message().toStdString();
        // The path must also stand in the message itself, because the detail alone may not be what
        // a user gets to read.
        EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.field))) << error.message().toStdString();
    }
}

// Refuses files that are not JSON, too large or missing.
TEST_F(SceneFileTest, BadFiles) {
    // Text that is not JSON has no field to blame, so the detail stays empty and only the message
    // explains the refusal.
    EXPECT_TRUE(refusalOf("{\"format\": ").detail().isEmpty());
    EXPECT_TRUE(refusalOf("").message().contains(QStringLiteral("JSON")));
    EXPECT_TRUE(refusalOf("[1, 2]").message().contains(QStringLiteral("应为 JSON 对象")));

    QFile large(path(QStringLiteral("large.json")));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    // One byte over the limit. Blanks alone are not valid JSON either, so the check of the message
    // below is what tells a refusal for size from one for content.
    large.write(QByteArray(kMaxSceneFileBytes + 1, ' '));
    large.close();
    try {
        readSceneFile(large.fileName());
        ADD_FAILURE() << "an oversized file was read";
    } catch (const Failure& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("过大"))) << error.message().toStdString();
    }
    EXPECT_THROW(readSceneFile(path(QStringLiteral("missing.json"))), Failure);
}

// Refuses pipes, devices and folders by name before opening them, instead of blocking on a pipe
// that nobody writes.
TEST_F(SceneFileTest, NotRegularFiles) {
    // Named pipes and device files are not available on every platform, and the test means nothing
    // without them.
    PAVEXA_SKIP_WITHOUT_PIPES_AND_DEVICES();
    const test::Fifo fifo(path(QStringLiteral("pipe.json")));
    ASSERT_TRUE(fifo.isValid());
    for (const QString& named : {fifo.path(), QStringLiteral("/dev/zero"), folder_.path()}) {
        // Reading runs on another thread, so a reader that blocks makes the wait below time out
        // instead of hanging the test program. The path is captured by value because the task may
        // outlive this pass of the loop.
        QFuture<SceneFile> reading = QtConcurrent::run([named] { return readSceneFile(named); });
        // A reader stuck on the pipe is released when the pipe goes at the end of the test.
        ASSERT_TRUE(test::waitUntil([&] { return reading.isFinished(); })) << named.toStdString();
        try {
            // An exception thrown inside the task is kept in the future and thrown again here, on
            // the test's thread, where it can be caught.
            reading.waitForFinished();
            ADD_FAILURE() << named.toStdString() << " was read as a scene file";
        } catch (const Failure& error) {
            EXPECT_TRUE(error.message().contains(named)) << error.message().toStdString();
        }
    }
}

// Saving replaces the whole file, or fails without touching it.
TEST_F(SceneFileTest, Saving) {
    const QString scenePath = path(QStringLiteral("scene.json"));
    writeSceneFile(scenePath, Scene(), {});
    // The second scene is much longer than the first and goes over the same path. The media map is
    // empty although the scene uses ids 3 and 5, and saving still succeeds.
    writeSceneFile(scenePath, everyFieldScene(), {});
    EXPECT_EQ(readSceneFile(scenePath).scene.canvasW, 2400);
    // Exactly one file may remain: a temporary file left beside the scene by the saving would
    // appear in this list.
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files), QStringList{QStringLiteral("scene.json")});

    try {
        writeSceneFile(path(QStringLiteral("no/such/folder/scene.json")), Scene(), {});
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const Failure& error) {
        EXPECT_TRUE(
            error.message().startsWith(QStringLiteral("无法写入 ") + path(QStringLiteral("no/such/folder"))))
            << error.message().toStdString();
    }
}

// Refuses to write what the reader would refuse, naming the field, and leaves the old file.
TEST_F(SceneFileTest, WriterRefusals) {
    // JSON has no way to write infinity or NaN, so such values have to be caught in the scene
    // before any text is made.
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing: kInf is a
        // compile-time constant and can be used without a capture.
        void (*spoil)(Scene&);
        const char* field;
        const char* says;  // part of the message
    } cases[] = {
        {"InfiniteWidth", [](Scene& s) { s.screens[0].sw = kInf; }, "screens[0].sw", "无穷大"},
        {"NaNSpeed", [](Scene& s) { s.screens[1].textSpeed = std::nan(""); }, "screens[1].textSpeed",
         "非数字"},
        {"HugeX", [](Scene& s) { s.screens[0].x = 1e308; }, "screens[0].x", "-1000000–1000000"},
        {"Canvas", [](Scene& s) { s.canvasW = 3841; }, "canvasW", "320–3840"},
        {"Corner", [](Scene& s) { s.screens[0].corners[3] = QPointF(0, -kInf); }, "screens[0].corners[3]",
         "负无穷大"},
        {"GridNode",
         [](Scene& s) {
             s.screens[0].gridOffsets.insert(GridNode{3, 1}, QPointF(2e6, 0));
         },
         "screens[0].gridOffsets.3,1", "2000000"},
        {"AnnotationEnd", [](Scene& s) { s.annotations[1].end = QPointF(kInf, 0); }, "annotations[1].end",
         "无穷大"},
        {"RepeatedId", [](Scene& s) { s.screens[1].id = s.screens[0].id; }, "screens[1].id", "重复"},
        {"NineScreens", [](Scene& s) { s.screens = QList<ScreenConfig>(9, ScreenConfig::create(0)); },
         "screens", "8"},
        {"Night", [](Scene& s) { s.ambient = 0; }, "ambient", "0.1–1"},
        {"LedWidth", [](Scene& s) { s.screens[1].ledW = -1; }, "screens[1].ledW", "0–1000000"},
        {"Distance", [](Scene& s) { s.screens[0].viewingDistance = kInf; }, "screens[0].viewingDistance",
         "无穷大"},
    };
    const QString scenePath = path(QStringLiteral("scene.json"));
    // A sound file is in place before the first case. The bytes computed next are what it must
    // still hold after each refused save.
    writeSceneFile(scenePath, everyFieldScene(), {});
    const QByteArray saved = sceneFileJson(everyFieldScene(), {}, folder_.path());
    // In the NineScreens case the screens also share id 0, yet the expected field is "screens", so
    // the count has to be checked before repeated ids.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene = everyFieldScene();
        c.spoil(scene);
        try {
            writeSceneFile(scenePath, scene, {});
            ADD_FAILURE() << "written";
        } catch (const Failure& error) {
            EXPECT_EQ(error.detail(), QString::fromUtf8(c.field));
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("无法保存场景：")))
                << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.field)));
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.says))) << error.message().toStdString();
        }
        // The file is read again after each case, so a save that opened or emptied it before
        // checking the scene would be caught at the case that did it.
        QFile file(scenePath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), saved);
    }
}

// The text a screen's choice field has in the file for each of its values, both ways.
template <typename Choice>
void expectChoiceTexts(const char* key, Choice ScreenConfig::*member,
                       const QList<std::pair<const char*, Choice>>& texts) {
    // Each text is tested in both directions, since a wrong spelling used alike by reader and
    // writer would survive a mere round trip. The member pointer lets one function serve every
    // choice field of a screen.
    for (const auto& [text, value] : texts) {
        SCOPED_TRACE(text);
        // The same snippet serves as input and as the exact text searched for in the output, so
        // the writer must put one space after the colon, as in "shape": "plane".
        const QByteArray field = QByteArray("\"") + key + "\": \"" + text + '"';
        // The file says version 1, so every choice listed below, "perspective" included, must be
        // readable there: version limits apply to fields, not to these values.
        const Scene read =
            parseSceneFile(R"({"format": "pavexa-scene", "version": 1, "screens": [{)" + field + "}]}", "/")
                .scene;
        EXPECT_EQ(read.screens[0].*member, value);
        Scene written;
        // Writes into the first screen of a default Scene, so this relies on a default scene
        // having at least one.
        written.screens[0].*member = value;
        EXPECT_TRUE(sceneFileJson(written, {}, "/").contains(field));
    }
}

// The lists are kept by hand. A new enumerator goes untested until its text is added here.
TEST(SceneFileChoices, HaveTheirFileTexts) {
    expectChoiceTexts<ScreenShape>("shape", &ScreenConfig::shape,
                                   {{"plane", ScreenShape::Plane},
                                    {"curve", ScreenShape::Curve},
                                    {"fold", ScreenShape::Fold},
                                    {"cylinder", ScreenShape::Cylinder},
                                    {"free", ScreenShape::Free},
                                    {"perspective", ScreenShape::Perspective}});
    expectChoiceTexts<ContentKind>("content", &ScreenConfig::content,
                                   {{"image", ContentKind::Image},
                                    {"video", ContentKind::Video},
                                    {"text", ContentKind::Text},
                                    {"bars", ContentKind::Bars}});
    expectChoiceTexts<TextAlign>("textAlign", &ScreenConfig::textAlign,
                                 {{"left", TextAlign::Left},
                                  {"center", TextAlign::Center},
                                  {"right", TextAlign::Right},
                                  {"justify", TextAlign::Justify}});
    expectChoiceTexts<VerticalAlign>(
        "verticalAlign", &ScreenConfig::verticalAlign,
        {{"top", VerticalAlign::Top}, {"middle", VerticalAlign::Middle}, {"bottom", VerticalAlign::Bottom}});
    expectChoiceTexts<TextScroll>(
        "scroll", &ScreenConfig::scroll,
        {{"fixed", TextScroll::Fixed}, {"forward", TextScroll::Forward}, {"backward", TextScroll::Backward}});
    expectChoiceTexts<ContentFit>(
        "fit", &ScreenConfig::fit,
        {{"cover", ContentFit::Cover}, {"contain", ContentFit::Contain}, {"stretch", ContentFit::Stretch}});
}

// Random damage to a valid file must end in a scene or a Failure, never anything else.
class SceneFileFuzz : public testing::Test {
  protected:
    // Only Failure is swallowed. Another exception type escapes and GoogleTest reports it, and a
    // crash ends the run. Whether the text was accepted does not matter here.
    static void expectSafe(const QByteArray& json) {
        try {
            parseSceneFile(json, QStringLiteral("/scenes"));
        } catch (const Failure&) {
        }
    }

    // The values are chosen to have shapes the format uses, such as a colour, a shape name, a
    // point or a grid offset, so they often have the right type in the wrong place and get past
    // the first type checks.
    static QJsonValue randomValue(QRandomGenerator& random) {
        switch (random.bounded(8)) {
            case 0:
                return QJsonValue::Null;
            case 1:
                return random.bounded(2) == 1;
            case 2:
                // Anything from -1e9 up to 1e9, so most draws lie far outside the ±1000000 allowed
                // for a position.
                return random.bounded(2e9) - 1e9;
            case 3:
                return double(random.bounded(-3, 3000000));
            case 4:
                return QStringLiteral("#ff00ff");
            case 5:
                return QStringLiteral("plane");
            case 6:
                return QJsonArray{random.bounded(1.0), random.bounded(1.0)};
            default:
                return QJsonObject{{QStringLiteral("1,1"), QJsonArray{0.5, 0.5}}};
        }
    }

    // Replaces one randomly chosen value somewhere inside `value` by a random one.
    static QJsonValue mutate(const QJsonValue& value, QRandomGenerator& random, int depth = 0) {
        // The outermost value is never replaced at this point, because the caller needs an object
        // back. Further down, one visit in four swaps the whole subtree, so damage also hits lists
        // and screens and not just the innermost values.
        if (depth > 0 && random.bounded(4) == 0) return randomValue(random);
        if (value.isObject()) {
            QJsonObject object = value.toObject();
            if (object.isEmpty()) return randomValue(random);
            // Goes down along one random key or element per level and rebuilds the containers on
            // the way back. The argument stays untouched, since the change is made in a copy.
            const QString key = object.keys().at(random.bounded(int(object.size())));
            if (random.bounded(10) == 0)
                object.remove(key);
            else
                object.insert(key, mutate(object.value(key), random, depth + 1));
            return object;
        }
        if (value.isArray()) {
            QJsonArray array = value.toArray();
            if (array.isEmpty()) return randomValue(random);
            const int index = random.bounded(int(array.size()));
            // One time in eight an element is repeated at the end, giving for example a fifth
            // corner or two screens with the same id.
            if (random.bounded(8) == 0)
                array.append(array.at(index));
            else
                array.replace(index, mutate(array.at(index), random, depth + 1));
            return array;
        }
        return randomValue(random);
    }
};

// Structural and byte mutations never crash.
TEST_F(SceneFileFuzz, Mutations) {
    // Both media ids have paths here, so the sound file contains media fields that can be damaged
    // too.
    const QByteArray valid = sceneFileJson(everyFieldScene(), {{3, "/a.png"}, {5, "/b.mp4"}}, "/");
    const QJsonObject document = QJsonDocument::fromJson(valid).object();
    // The fixed seed makes the damage the same on each run, so a failure can be repeated.
    QRandomGenerator random(20250304);
    for (int round = 0; round < 1500; ++round) {
        QJsonValue mutated = document;
        // The upper bound is excluded, so this makes one to three changes, each on top of the
        // last.
        for (int k = random.bounded(1, 4); k > 0; --k)
            mutated = mutate(mutated, random);
        // The damaged document is turned back into text, so it is still valid JSON. It therefore
        // gets through the JSON parser and exercises the checks of fields and values.
        expectSafe(QJsonDocument(mutated.toObject()).toJson(QJsonDocument::Compact));
    }
    // This second round damages raw bytes instead, which often breaks the JSON or its UTF-8 and so
    // tests the parsing that the first round passes.
    for (int round = 0; round < 1500; ++round) {
        QByteArray bytes = valid;
        for (int k = random.bounded(1, 6); k > 0; --k) {
            const int at = random.bounded(int(bytes.size()));
            switch (random.bounded(4)) {
                case 0:
                    bytes[at] = char(random.bounded(256));
                    break;
                case 1:
                    bytes.remove(at, random.bounded(1, 40));
                    break;
                case 2:
                    // Inserts a copied piece of the file itself, up to 79 bytes, which can repeat
                    // keys or brackets. A piece that would run past the end is cut short by mid.
                    bytes.insert(at, bytes.mid(random.bounded(int(bytes.size())), random.bounded(1, 80)));
                    break;
                default:
                    bytes.truncate(at);
                    break;
            }
            // Cutting at position 0 leaves nothing to pick an index from, so the changes stop here
            // and the parser gets empty text.
            if (bytes.isEmpty()) break;
        }
        expectSafe(bytes);
    }
}

}  // namespace
}  // namespace pavexa
