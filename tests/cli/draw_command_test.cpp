/*
 * Checks the draw command from its arguments to its exit code, output streams and files. Most
 * cases call the command's function inside the test process, with buffers for the two streams and
 * a temporary folder as the current one, and many compare the result with what the model and
 * rendering functions give when called directly. A smaller group starts the built program as a
 * separate process, with the display settings taken out of its environment. Many literal figures
 * rest on the default screen: 22 columns by 24 rows of 320×160 mm modules with 172×86 pixels each.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "app/cli/draw_command.h"
#include "app/drawing/documents/bom_tables.h"
#include "app/drawing/documents/table_csv.h"
#include "app/drawing/model/data_diagram.h"
#include "app/drawing/model/diagrams.h"
#include "app/drawing/model/form_field.h"
#include "app/drawing/model/pixel_map.h"
#include "app/drawing/model/power.h"
#include "app/drawing/model/project_file.h"
#include "testing/case_names.h"
#include "testing/drawing_documents.h"
#include "testing/form_entries.h"
#include "testing/pdf_readers.h"
#include "testing/printers.h"
#include "testing/table_readers.h"

namespace pavexa {
namespace {

// The name holds the view, the orientation, columns x rows and the size in mm: 22 × 320 = 7040 and
// 24 × 160 = 3840. A change to the form's defaults changes this name too.
const QString kDefaultName = QStringLiteral("LED-完整图-横装-22x24-7040x3840mm.svg");

// What one run left behind. Standard output stays as bytes because it can be a PDF, while standard
// error is decoded as text. PavexaProgram also uses a code of -1 for a program that did not run to
// a normal exit.
struct Outcome {
    int code;
    QByteArray out;
    QString err;
};

// Runs the command in this process, inside a fresh current folder.
class DrawCommand : public testing::Test {
  protected:
    // The current folder belongs to the whole process, so these tests cannot share a process with
    // others running at the same time. It is changed so that relative output names and proposed
    // names land in the temporary folder.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
    }
    // Runs before the fixture's members are destroyed, so the process has left the temporary
    // folder by the time QTemporaryDir removes it.
    void TearDown() override { QDir::setCurrent(previous); }

    // Hands the command two in-memory buffers in place of the standard streams. Each call has new
    // buffers, but files from earlier calls in the same test stay in the folder.
    Outcome draw(const QStringList& args) {
        QBuffer out, err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        const int code = runDrawCommand(args, out, err);
        return {code, out.data(), QString::fromUtf8(err.data())};
    }

    // Lists plain files sorted by name, without subfolders or hidden files. Files that a test
    // itself puts in the folder are listed too.
    QStringList filesWritten() const { return QDir(folder.path()).entryList(QDir::Files); }

    QTemporaryDir folder;
    QString previous;
};

// Skipping empty parts drops the empty string after the final newline, so the size is the number
// of printed rows. A trailing tab inside a row is kept, which is why rows without a unit are
// expected to end in "\t".
QStringList lines(const QByteArray& out) {
    return QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
}

// Without an output option, writes the drawing under the proposed name and prints that name.
TEST_F(DrawCommand, ProposedName) {
    const Outcome run = draw({});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    ASSERT_EQ(filesWritten(), QStringList({kDefaultName}));
    QFile file(QDir(folder.path()).filePath(kDefaultName));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The expected text is rendered here from default parameters, so the test pins that the
    // command adds nothing to the drawing, not what the drawing looks like.
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              renderDrawing(computeModel(DrawParams()), ViewId::combined).toSvg());
    EXPECT_EQ(lines(run.out), QStringList({kDefaultName}));
}

TEST_F(DrawCommand, SvgToStandardOutput) {
    const Outcome run = draw({"--view", "power", "-o", "-"});
    ASSERT_EQ(run.code, 0);
    // Comparing the whole of standard output also shows that no file name or other notice is mixed
    // into the SVG when the output is "-".
    EXPECT_EQ(QString::fromUtf8(run.out), renderPower(computeModel(DrawParams())).toSvg());
    EXPECT_TRUE(filesWritten().isEmpty());
}

// Writes a PNG of the chosen size.
TEST_F(DrawCommand, PngSize) {
    // The upper-case extension shows that the format is recognised regardless of case. The reader
    // below is told "png" outright, so it does not depend on the name.
    const Outcome run = draw({"--view", "steel", "--png-size", "2400", "-o", "steel.PNG"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const QImage image(QDir(folder.path()).filePath("steel.PNG"), "png");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 2400);
    // The option sets the width alone; the height follows from the drawing's proportions, so it is
    // taken from the same size calculation.
    EXPECT_EQ(image.height(),
              renderDrawing(computeModel(DrawParams()), ViewId::steel).rasterSize(2400).height());
}

// Prints the statistics rows, their cells separated by tabs, and writes no file.
TEST_F(DrawCommand, Statistics) {
    const Outcome structure = draw({"--stats"});
    ASSERT_EQ(structure.code, 0);
    const QStringList rows = lines(structure.out);
    // Stops here if the count is wrong, because the lines below index into the list.
    ASSERT_EQ(rows.size(), 15);
    EXPECT_EQ(rows[0], QStringLiteral("模组排列\t22 列 × 24 行\t"));
    // 22 × 172 = 3784 pixels across and 24 × 86 = 2064 down.
    EXPECT_EQ(rows[7], QStringLiteral("整屏分辨率\t3784×2064\tpx"));
    EXPECT_TRUE(filesWritten().isEmpty());

    // An output name given together with --stats is accepted but not used: the rows still go to
    // standard output and no file appears.
    const QStringList power = lines(draw({"--view", "power", "--stats", "-o", "ignored.svg"}).out);
    ASSERT_EQ(power.size(), 22);
    // 22 × 24 = 528 modules on 88 supplies is 6 modules each, and 7920 W over 528 modules is 15 W
    // each.
    EXPECT_EQ(power[0], QStringLiteral("电源数量\t88\t台"));
    EXPECT_EQ(power[5], QStringLiteral("模组标称总功耗\t7920.0\tW"));
    EXPECT_TRUE(filesWritten().isEmpty());
}

struct OrderCase {
    const char* name;
    QStringList args;
    // Written without its unit, which the test appends; the resolution below carries its own
    // "\tpx".
    QString displayArea;
    QString resolution;
};

// Joins the fixture's draw() with GetParam(), so each case gets its own fresh folder.
class DrawOptions : public DrawCommand, public testing::WithParamInterface<OrderCase> {};

// Options act as the same edits in the form would, in the order given.
TEST_P(DrawOptions, LikeFormEdits) {
    // --stats goes last, after the options under test, so their order among themselves is the one
    // the case gives.
    const Outcome run = draw(GetParam().args + QStringList({"--stats"}));
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const QStringList rows = lines(run.out);
    EXPECT_EQ(rows[1], QStringLiteral("显示区域\t") + GetParam().displayArea + QStringLiteral("\tmm"));
    EXPECT_EQ(rows[7], QStringLiteral("整屏分辨率\t") + GetParam().resolution);
}

// The first two cases differ only in order. Preset 8 has 256 mm modules with 64 pixels, a pitch of
// 4 mm. A width of 330 set afterwards gives 22 × 330 = 7260 mm and 330 / 4 = 82.5, rounded to 83
// pixels, so 22 × 83 = 1826; set before the preset, the width is overwritten and 22 × 256 = 5632
// remains. Portrait swaps the module's sides: 22 × 160 = 3520 and 24 × 320 = 7680. 0x0A is read as
// 10 columns. A pitch of 2.5 gives 320 / 2.5 = 128 pixels, and 22 × 128 = 2816.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawOptions,
    testing::Values(
        OrderCase{"PresetThenWidth", {"--preset", "8", "--mw", "330"}, "7260×6144", "1826×1536\tpx"},
        OrderCase{"WidthThenPreset", {"--mw", "330", "--preset", "8"}, "5632×6144", "1408×1536\tpx"},
        OrderCase{"Portrait", {"--portrait"}, "3520×7680", "1892×4128\tpx"},
        OrderCase{"HexColumns", {"--preset", "custom", "--cols", "0x0A"}, "3200×3840", "1720×2064\tpx"},
        // A custom module's pixels, or its pitch, which sets the pixels from its size.
        OrderCase{
            "CustomPixels",
            {"--mw", "500", "--mh", "500", "--pxW", "128", "--pxH", "128", "--cols", "4", "--rows", "2"},
            "2000×1000",
            "512×256\tpx"},
        OrderCase{"CustomPitch", {"--preset", "custom", "--pitch", "2.5"}, "7040×3840", "2816×1536\tpx"},
        OrderCase{"VtubesCleared", {"--vtubes", "5", "--vtubes", ""}, "7040×3840", "3784×2064\tpx"}),
    test::ByName());

struct ErrorCase {
    const char* name;
    QStringList args;
    // In these cases 2 stands for input that is refused and 1 for a file that could not be
    // written.
    int code;
    QString message;  // the whole standard error for parameter errors; a part of it otherwise
    // Chooses between comparing the whole of standard error, with one newline added to the
    // message, and looking for the message inside it.
    bool exact;
};

class DrawErrors : public DrawCommand, public testing::WithParamInterface<ErrorCase> {};

// Reports each error on standard error with its exit code, and writes nothing.
TEST_P(DrawErrors, Reported) {
    const Outcome run = draw(GetParam().args);
    EXPECT_EQ(run.code, GetParam().code);
    if (GetParam().exact)
        EXPECT_EQ(run.err, GetParam().message + u'\n');
    else
        EXPECT_TRUE(run.err.contains(GetParam().message)) << run.err.toStdString();
    // Both checks hold for each case, including those that ask for statistics or name an output
    // file, so a refused run leaves no partial result.
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(filesWritten().isEmpty());
}

// Several messages carry figures derived from the default screen. 22 columns at 20° make the 440°
// turn. A pixel map of 200 × 200 modules would be 200 × 172 = 34400 by 200 × 86 = 17200 pixels. A
// receiving card's load of 221880 pixels is 15 modules of 172 × 86 = 14792. Both 1e400 and 400
// nines exceed the range of a double, so they are reported as Infinity rather than as text that is
// not a number. BomAfterOutput gives -o before --bom and is still judged by the rules for a bill
// of materials.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawErrors,
    testing::Values(
        // A turn beyond a full circle names the limit.
        ErrorCase{"ArcOver360",
                  {"--arcAngle", "20", "--stats"},
                  2,
                  QStringLiteral("弧形总角度 440.00° 超过 360°，请减小每列夹角或列数"),
                  true},
        ErrorCase{"ColsOver200",
                  {"--cols", "201", "-o", "a.svg"},
                  2,
                  QStringLiteral("行数、列数和横管数应为 1–200 的整数。"),
                  true},
        ErrorCase{
            "WallTooThick", {"--wt", "10"}, 2, QStringLiteral("壁厚必须小于对应管材短边的一半。"), true},
        ErrorCase{"LoadOver100",
                  {"--view", "power", "--loadPercent", "120", "--stats"},
                  2,
                  QStringLiteral("负载比例不超过 100%，每台电源最多带载数为 1–32 的整数。"),
                  true},
        ErrorCase{
            "ColsNaN", {"--cols", "NaN"}, 2, QStringLiteral("参数 cols 应为整数，NaN 不是有限的数。"), true},
        ErrorCase{"VtubesOverflow",
                  {"--vtubes", "1e400"},
                  2,
                  QStringLiteral("参数 vtubes 应为整数，Infinity 不是有限的数。"),
                  true},
        ErrorCase{"RowsOf400Nines",
                  {"--rows", QString(400, u'9')},
                  2,
                  QStringLiteral("参数 rows 应为整数，Infinity 不是有限的数。"),
                  true},
        ErrorCase{"UnknownOption", {"--colour", "red"}, 2, QStringLiteral("无法识别的参数：--colour"), false},
        ErrorCase{"MissingValue", {"--cols"}, 2, QStringLiteral("--cols 需要一个值"), false},
        ErrorCase{"UnknownView", {"--view", "3d"}, 2, QStringLiteral("未知的视图“3d”"), false},
        ErrorCase{"UnknownPreset", {"--preset", "16"}, 2, QStringLiteral("未知的型号“16”"), false},
        ErrorCase{
            "PngSize", {"--png-size", "1000"}, 2, QStringLiteral("PNG 尺寸应为 2400、4800 或 8000"), false},
        ErrorCase{"Gif", {"-o", "drawing.gif"}, 2, QStringLiteral("无法写入“drawing.gif”"), false},
        ErrorCase{"CardOverPort",
                  {"--view", "data", "--portMbps", "100", "-o", "a.svg"},
                  2,
                  QStringLiteral("单张接收卡带载 221880 px，超过单网口容量 69444 px。"),
                  true},
        ErrorCase{
            "PhasesTwo", {"--phases", "2", "--stats"}, 2, QStringLiteral("市电相数应为 1 或 3。"), true},
        ErrorCase{"EfficiencyLow",
                  {"--psuEfficiency", "40", "--stats"},
                  2,
                  QStringLiteral("电源效率应为 50–100%。"),
                  true},
        ErrorCase{"PowerFactorHigh",
                  {"--powerFactor", "1.2", "--stats"},
                  2,
                  QStringLiteral("功率因数应为 0.5–1。"),
                  true},
        ErrorCase{"PixelMapTooLarge",
                  {"--pixel-map", "--cols", "200", "--rows", "200", "-o", "map.png"},
                  2,
                  QStringLiteral("整屏分辨率 34400×17200 超过像素图上限 16384 px，无法导出像素图。"),
                  true},
        ErrorCase{"PixelMapAsSvg",
                  {"--pixel-map", "-o", "map.svg"},
                  2,
                  QStringLiteral("像素图只能写成 .png 文件"),
                  false},
        ErrorCase{"BomAsPdf",
                  {"--bom", "-o", "清单.pdf"},
                  2,
                  QStringLiteral("无法写入“清单.pdf”：物料清单文件名应以 .xlsx 或 .csv 结尾"),
                  false},
        ErrorCase{"BomAfterOutput",
                  {"-o", "清单.txt", "--bom"},
                  2,
                  QStringLiteral("物料清单文件名应以 .xlsx 或 .csv 结尾"),
                  false},
        ErrorCase{"BomAndStats", {"--bom", "--stats"}, 2, QStringLiteral("只能选一个"), false},
        ErrorCase{"BomSpareRateText",
                  {"--bom", "--spareRate", "三", "-o", "a.xlsx"},
                  2,
                  QStringLiteral("备品率应为 0–100%。"),
                  true},
        ErrorCase{"BomKerf",
                  {"--kerf", "25", "--bom", "-o", "a.csv"},
                  2,
                  QStringLiteral("锯口应为 0–20mm。"),
                  true},
        ErrorCase{"SetAsPng",
                  {"--set", "-o", "set.png"},
                  2,
                  QStringLiteral("图纸集只能写成 .pdf 文件：set.png"),
                  false},
        ErrorCase{"SetWithStats",
                  {"--set", "--stats"},
                  2,
                  QStringLiteral("--stats、--pixel-map、--set 和 --bom 只能选一个"),
                  false},
        ErrorCase{"SetWithInvalidInputs",
                  {"--set", "--cols", "201"},
                  2,
                  QStringLiteral("行数、列数和横管数应为 1–200 的整数。"),
                  true},
        ErrorCase{"MissingFolder",
                  {"-o", "/nonexistent/a.svg"},
                  1,
                  QStringLiteral("无法写入 /nonexistent/a.svg（"),
                  false}),
    test::ByName());

// The data view, its statistics and the pixel map come from the same functions as the window's.
TEST_F(DrawCommand, DataLayer) {
    // One default model serves as the reference for the SVG; the statistics and the pixel map
    // below are checked against literal figures instead.
    const DrawModel model = computeModel(DrawParams());
    const Outcome svg = draw({"--view", "data", "-o", "-"});
    ASSERT_EQ(svg.code, 0) << svg.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(svg.out), renderDataPlan(model).toSvg());

    const QStringList rows = lines(draw({"--view", "data", "--stats"}).out);
    // The exit code of this run is not looked at, so the row count is what stops the test before
    // the indexing if the command failed.
    ASSERT_EQ(rows.size(), 25);
    EXPECT_EQ(rows[15], QStringLiteral("接收卡数量\t40\t张"));
    EXPECT_EQ(rows[19], QStringLiteral("电源效率 / 功率因数\t88% / 0.95\t"));
    // The lossless run below gives 33.26 kWh, and 33.26 / 0.88 = 37.80. The efficiency alone
    // explains the difference; the power factor, which is also changed there, does not enter the
    // energy.
    EXPECT_EQ(rows[24], QStringLiteral("日耗电量\t37.80\tkWh"));
    // Lossless supplies draw exactly the modules' power.
    const QStringList lossless =
        lines(draw({"--view", "data", "--stats", "--psuEfficiency", "100", "--powerFactor", "1"}).out);
    ASSERT_EQ(lossless.size(), 25);
    EXPECT_EQ(lossless[24], QStringLiteral("日耗电量\t33.26\tkWh"));

    const Outcome map = draw({"--pixel-map", "--cols", "4", "--rows", "3"});
    ASSERT_EQ(map.code, 0) << map.err.toStdString();
    // 4 × 320 = 1280 mm by 3 × 160 = 480 mm. Without -o the pixel map gets a proposed name of its
    // own, ending in .png.
    const QString name = QStringLiteral("LED-像素图-横装-4x3-1280x480mm.png");
    EXPECT_EQ(filesWritten(), QStringList({name}));
    const QImage image(QDir(folder.path()).filePath(name), "png");
    // One image pixel stands for one screen pixel, so 4 × 3 modules give 688 × 258.
    EXPECT_EQ(image.size(), QSize(4 * 172, 3 * 86));
    // Samples (169, 2), just inside the top right corner of the first module, which covers x from
    // 0 to 171. The mask drops the alpha byte so that only the colour is compared.
    EXPECT_EQ(image.pixel(172 - 3, 2) & 0xffffff, 0x1f2a3au);
}

// A project file gives the whole form, as opening it in the window does; options after it change
// it further, options before it are replaced by it.
TEST_F(DrawCommand, Project) {
    const FormEntries saved = test::validChangedEntries();
    // Saved in the fixture's folder, which is also the current one, so the runs below can name the
    // file without a path.
    writeProjectFile(QDir(folder.path()).filePath(QStringLiteral("展厅.json")), saved);
    // Builds the expected rows without the command line, by the steps a form goes through:
    // defaults, then the saved entries, then one edit of `cols`. The order matters, since setting
    // the saved entries after the edit would undo it.
    const auto expectedRows = [&](const QString& cols) {
        DrawingState state;
        fillDefaults(state);
        setFormEntries(state, saved);
        editField(state, u"cols", cols);
        QStringList rows;
        // The combined view is used because the runs compared with these rows give no --view. Each
        // row is joined in the command's own layout: label, tab, value, tab, unit.
        for (const StatRow& row : stats(computeModel(readParams(state)), ViewId::combined))
            rows << row.label + u'\t' + row.value + u'\t' + row.unit;
        return rows;
    };

    const Outcome opened = draw({"--project", "展厅.json", "--stats"});
    ASSERT_EQ(opened.code, 0) << opened.err.toStdString();
    // The saved entries are expected to have 30 columns already, so editing `cols` to 30 leaves
    // them as they were.
    EXPECT_EQ(lines(opened.out), expectedRows(QStringLiteral("30")));
    EXPECT_EQ(lines(opened.out).value(0), QStringLiteral("模组排列\t30 列 × 12 行\t"));

    const Outcome changed = draw({"--project", "展厅.json", "--cols", "10", "--stats"});
    ASSERT_EQ(changed.code, 0) << changed.err.toStdString();
    EXPECT_EQ(lines(changed.out), expectedRows(QStringLiteral("10")));
    // The same two options the other way round: the project replaces the 10 columns set before it,
    // and 30 come back.
    EXPECT_EQ(lines(draw({"--cols", "10", "--project", "展厅.json", "--stats"}).out), expectedRows("30"));

    const Outcome drawn = draw({"--project", "展厅.json", "--cols", "10"});
    ASSERT_EQ(drawn.code, 0) << drawn.err.toStdString();
    // Looks for the name among the files rather than comparing the list, because the project file
    // lies in the same folder. 5000 / 10 and 3000 / 12 give the saved module size, 500 × 250 mm as
    // mounted.
    EXPECT_TRUE(filesWritten().contains(QStringLiteral("LED-完整图-竖装-10x12-5000x3000mm.svg")))
        << filesWritten().join(u' ').toStdString();

    // The project card comes along: the drawing set's cover names it.
    const Outcome set = draw({"--project", "展厅.json", "--set", "-o", "-"});
    ASSERT_EQ(set.code, 0) << set.err.toStdString();
    // value(0) yields an empty page if the PDF could not be read, so the checks below fail with a
    // message instead of indexing out of range.
    const QString cover = test::textByLines(test::wordBoxesByPage(set.out).value(0));
    EXPECT_TRUE(cover.contains(saved.project.name)) << cover.toStdString();
    EXPECT_TRUE(cover.contains(saved.project.customer)) << cover.toStdString();
}

// A project file that is refused stops the command as a usage error, naming why; nothing is written.
TEST_F(DrawCommand, ProjectRefused) {
    // Starts from a valid project and changes one field, so the version number is the only reason
    // for the refusal.
    QJsonObject newer = QJsonDocument::fromJson(projectFileJson(defaultFormEntries())).object();
    newer["version"] = 2;
    QFile file(QDir(folder.path()).filePath(QStringLiteral("新.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(newer).toJson());
    // Closing writes out the buffered bytes; the command opens the file by name and must find it
    // complete.
    file.close();
    // Each reason is the beginning of the message, checked with startsWith, so the text after it
    // may vary. The second file is never created.
    const struct {
        const char* file;
        QString reason;
    } cases[] = {
        {"新.json",
         QStringLiteral("pavexa draw: 打开项目失败：项目文件由更新版本的程序写入（字段“version”为 2")},
        {"没有.json", QStringLiteral("pavexa draw: 打开项目失败：找不到文件：没有.json")},
    };
    for (const auto& c : cases) {
        const Outcome run = draw({"--project", QString::fromUtf8(c.file), "-o", "a.svg"});
        EXPECT_EQ(run.code, 2) << c.file;
        EXPECT_TRUE(run.err.startsWith(c.reason)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    // The one file left is the test's own input; a.svg was not created by either run.
    EXPECT_EQ(filesWritten(), QStringList{QStringLiteral("新.json")});
}

// The bill of materials as XLSX and CSV by the extension, CSV on standard output, and the
// proposed name; the materials fields are set like every form field.
TEST_F(DrawCommand, Bom) {
    // Sets the same four values as `fields` below. The two must be changed together, or the
    // expected tables describe another screen than the command does.
    const DrawModel model = test::modelWith([](DrawParams& p) {
        p.cols = 10;
        p.spareRate = 5;
        p.stockLength = 12000;
        p.kerf = 0;
    });
    const QList<DocTable> tables = bomTables(model);
    const QStringList fields = {"--cols", "10", "--spareRate", "5", "--stockLength", "12000", "--kerf", "0"};

    // The upper-case extension selects CSV just as .csv would. Here the fields follow --bom, while
    // the later runs put them first; the result has to be the same.
    const Outcome csv = draw(QStringList{"--bom", "-o", "清单.CSV"} + fields);
    ASSERT_EQ(csv.code, 0) << csv.err.toStdString();
    QFile csvFile(QDir(folder.path()).filePath("清单.CSV"));
    ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(csvFile.readAll(), csvBytes(tables));
    EXPECT_EQ(lines(csv.out), QStringList({"清单.CSV"}));

    const Outcome out = draw(fields + QStringList{"--bom", "-o", "-"});
    ASSERT_EQ(out.code, 0) << out.err.toStdString();
    // Standard output has no extension to choose a format by, and CSV is what it gets.
    EXPECT_EQ(out.out, csvBytes(tables));

    // Here -o comes before --bom, so the file name can be judged only once the kind of output is
    // known.
    const Outcome xlsx = draw(fields + QStringList{"-o", "清单.xlsx", "--bom"});
    ASSERT_EQ(xlsx.code, 0) << xlsx.err.toStdString();
    QFile xlsxFile(QDir(folder.path()).filePath("清单.xlsx"));
    ASSERT_TRUE(xlsxFile.open(QIODevice::ReadOnly));
    QString error;
    const QJsonArray sheets = test::readXlsx(xlsxFile.readAll(), &error);
    // A workbook that cannot be read shows up as a wrong sheet count, and the reader's own error
    // is printed with it.
    ASSERT_EQ(sheets.size(), 2) << error.toStdString();
    EXPECT_EQ(sheets[0].toObject()["name"].toString(), "物料清单");
    EXPECT_EQ(sheets[1].toObject()["name"].toString(), "钢管下料单");
    const QJsonArray rows = sheets[0].toObject()["rows"].toArray();
    // The header block and a blank row, the column headers, the lines, a blank row, the totals.
    const qsizetype first = tables[0].header.size() + 2;
    // The 1 is the blank row between the material lines and the totals. An exact count also rules
    // out stray rows at the end.
    ASSERT_EQ(rows.size(), first + tables[0].rows.size() + 1 + tables[0].footer.size());
    // Numbers as numbers, to the 16 digits a workbook keeps.
    for (qsizetype r = 0; r < tables[0].rows.size(); ++r) {
        // These are the columns checked for numbers; a cell whose source has no number is skipped.
        for (qsizetype c : {2, 4, 5}) {
            const std::optional<double> number = tables[0].rows[r][c].number;
            if (!number) continue;
            const QJsonValue read = rows[first + r].toArray()[c].toObject()["value"];
            ASSERT_TRUE(read.isDouble()) << r << ',' << c;
            // Rounding to 16 significant digits shifts a value by at most 5 parts in 10^16, which
            // this tolerance covers. The lower bound of 1.0 keeps it from shrinking towards zero
            // for small values.
            EXPECT_NEAR(read.toDouble(), *number, 1e-15 * std::max(1.0, *number)) << r << ',' << c;
        }
    }

    const Outcome proposed = draw({"--bom"});
    ASSERT_EQ(proposed.code, 0) << proposed.err.toStdString();
    const QString name = QStringLiteral("LED-物料清单-横装-22x24-7040x3840mm.xlsx");
    EXPECT_EQ(lines(proposed.out), QStringList({name}));
    EXPECT_TRUE(QFile::exists(QDir(folder.path()).filePath(name)));
}

// A bad materials field stops only the bill of materials, not the drawing.
TEST_F(DrawCommand, BadMaterialsFieldStillDraws) {
    // The same spare rate makes the BomSpareRateText case fail with code 2; here no bill of
    // materials is asked for, so the command succeeds.
    const Outcome run = draw({"--spareRate", "三", "--stockLength", "1", "-o", "a.svg"});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(filesWritten(), QStringList({"a.svg"}));
}

// The drawing set comes from the same function as the window's: under the proposed name, or the
// chosen file, or standard output; dated today, with the options applied.
TEST_F(DrawCommand, DrawingSet) {
    // Taken before the run so that passing midnight does not fail the test: the cover may bear
    // this date or the one read after the run.
    const QDate before = QDate::currentDate();
    const Outcome proposed = draw({"--set"});
    ASSERT_EQ(proposed.code, 0) << proposed.err.toStdString();
    const QString name = QStringLiteral("LED-横装-22x24-7040x3840mm-图纸集.pdf");
    EXPECT_EQ(filesWritten(), QStringList({name}));
    EXPECT_EQ(lines(proposed.out), QStringList({name}));
    QFile file(QDir(folder.path()).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    // The cover, five views, the bill of materials and the cut list, one sheet each.
    EXPECT_EQ(test::pdfPageCount(pdf), 8);
    const QSizeF size = test::pdfPageSize(pdf);
    // An A3 sheet in landscape, converted from millimetres to points of 1/72 inch: 420 × 72 / 25.4
    // = 1190.55 and 297 × 72 / 25.4 = 841.89.
    EXPECT_NEAR(size.width(), 420 * 72 / 25.4, 0.01);
    EXPECT_NEAR(size.height(), 297 * 72 / 25.4, 0.01);
    const QString cover = test::textByLines(test::wordBoxesByPage(pdf).value(0));
    const bool dated = cover.contains(before.toString(Qt::ISODate)) ||
                       cover.contains(QDate::currentDate().toString(Qt::ISODate));
    EXPECT_TRUE(dated) << cover.toStdString();
    EXPECT_TRUE(cover.contains(QStringLiteral("第 1 页 / 共 8 页")));
    // Page indexes count from 0: the cover is 0, the five views are 1 to 5, the bill of materials
    // is 6 and the cut list 7.
    const QString materials = test::textByLines(test::wordBoxesByPage(pdf).value(6));
    EXPECT_TRUE(materials.contains(QStringLiteral("LED模组"))) << materials.toStdString();

    // A load of 120% is refused when the power view is asked for alone, as the LoadOver100 case
    // shows. In a set it does not stop the command: the exit code is 0 and the sheets that depend
    // on it carry a notice instead.
    const Outcome chosen = draw({"--set", "--cols", "5", "--loadPercent", "120", "-o", "set.PDF"});
    ASSERT_EQ(chosen.code, 0) << chosen.err.toStdString();
    QFile chosenFile(QDir(folder.path()).filePath("set.PDF"));
    ASSERT_TRUE(chosenFile.open(QIODevice::ReadOnly));
    const QList<QList<test::WordBox>> pages = test::wordBoxesByPage(chosenFile.readAll());
    // The count stays at 8 even though two sheets could not be produced, so page numbers do not
    // shift.
    ASSERT_EQ(pages.size(), 8);
    EXPECT_TRUE(test::textByLines(pages[0]).contains(QStringLiteral("5 列 × 24 行")));
    EXPECT_TRUE(test::textByLines(pages[4]).contains(QStringLiteral("此图无法生成")));
    // Without supplies there is no bill of materials, and its sheet says why; the cut list stands.
    EXPECT_TRUE(test::textByLines(pages[6]).contains(QStringLiteral("此表无法生成")));
    EXPECT_TRUE(test::textByLines(pages[6]).contains(QStringLiteral("负载比例不超过 100%")));
    EXPECT_TRUE(test::textByLines(pages[7]).contains(QStringLiteral("原料管合计")));

    const Outcome piped = draw({"--set", "-o", "-"});
    ASSERT_EQ(piped.code, 0);
    // The PDF signature must be the very first bytes, so nothing may be printed ahead of the
    // document.
    EXPECT_TRUE(piped.out.startsWith("%PDF-"));
    EXPECT_EQ(test::pdfPageCount(piped.out), 8);
}

// The help lists every form key with its label.
TEST_F(DrawCommand, Help) {
    const Outcome run = draw({"--help"});
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(run.out.startsWith("usage: pavexa draw"));
    const QString help = QString::fromUtf8(run.out);
    for (const FormField& field : formFields()) {
        // Expects a new line, two spaces, the option, at least one space and the label, which
        // leaves the column width free. The label is escaped because characters such as
        // parentheses have a meaning of their own in a pattern.
        const QRegularExpression line(
            QStringLiteral("\\n  --%1 +%2").arg(field.key, QRegularExpression::escape(field.label)));
        EXPECT_TRUE(help.contains(line)) << field.key.toStdString();
    }
    // Spot checks that the help also shows a field's choices, its range and a switch that takes no
    // value.
    EXPECT_TRUE(help.contains(QStringLiteral("--bitDepth")) && help.contains(QStringLiteral("8|10|12")));
    EXPECT_TRUE(help.contains(QStringLiteral("[1, 200]")));
    EXPECT_TRUE(help.contains(QStringLiteral("[--convex]")));
    EXPECT_TRUE(filesWritten().isEmpty());
}

// A curved screen from the command line: --convex bends it outward, and its figures follow
// every view's own rows.
TEST_F(DrawCommand, CurvedScreen) {
    const QStringList rows = lines(
        draw({"--preset", "custom", "--mw", "500", "--cols", "12", "--arcAngle", "5", "--convex", "--stats"})
            .out);
    ASSERT_EQ(rows.size(), 22);
    // 12 columns at 5° make the 60° turn. Each flat module is a chord of the circle, so the radius
    // is half its width over the sine of half the angle: 250 / sin 2.5° = 5731.4 mm. These four
    // rows follow the 15 that a flat screen has.
    EXPECT_EQ(rows.mid(15, 4),
              QStringList({"弧形\t外弧\t", "每列夹角\t5.00\t°", "弧形半径\t5731.4\tmm", "圆心角\t60.00\t°"}));
    EXPECT_EQ(lines(draw({"--stats"}).out).size(), 15);  // a flat screen has none
}

// Every form field has its option: a value it refuses is refused with the field's message, on the
// output that checks it, with the exit code of bad input; a value it accepts draws.
TEST_F(DrawCommand, EveryFieldHasItsOption) {
    // Walks the form's own list, so a field added there is covered here without a new case. The
    // trace adds the field's key to a failure message, which would otherwise not tell which round
    // failed.
    for (const FormField& field : formFields()) {
        SCOPED_TRACE(field.key.toStdString());
        // Picks an output that looks at the field. With the wrong one a bad value would go
        // unnoticed, as BadMaterialsFieldStillDraws shows for the materials fields.
        const QStringList output =
            field.check == FieldCheck::power       ? QStringList{"--view", "power", "--stats"}
            : field.check == FieldCheck::documents ? QStringList{"--bom", "-o", "-"}
                                                   : QStringList{"--view", "data", "--stats"};
        const test::RefusedText refused = test::refusedText(field);
        const Outcome refusedRun = draw(QStringList{"--" + field.key, refused.text} + output);
        EXPECT_EQ(refusedRun.code, 2);
        // Comparing the whole text shows that the field's message stands alone, with no second
        // complaint from another check.
        EXPECT_EQ(refusedRun.err, refused.message + u'\n');
        const Outcome accepted = draw(QStringList{"--" + field.key, test::acceptedText(field)} + output);
        EXPECT_NE(accepted.err, refused.message + u'\n');
    }
    // Holds for the accepted values as well, because the three outputs above go to standard
    // output.
    EXPECT_TRUE(filesWritten().isEmpty());
}

// The real program, started without a display and without a platform chosen for it.
class PavexaProgram : public testing::Test {
  protected:
    // Runs the built program with "draw" in front of the arguments and waits for it to end. If it
    // is missing, cannot be started or takes longer than 60 seconds, the code is -1 and `err` says
    // why, so the caller's check prints the reason.
    Outcome pavexa(const QStringList& args) {
        const QString program = QStringLiteral(PAVEXA_BINARY_DIR "/host/pavexa");
        if (!QFile::exists(program)) return {-1, {}, program + QStringLiteral(" is not built")};
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A platform or display inherited from the test's environment would hide a program that
        // cannot choose a platform by itself.
        environment.remove("QT_QPA_PLATFORM");
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        environment.insert("XDG_RUNTIME_DIR", runtime.path());  // keeps Qt's own notice off stderr
        process.setProcessEnvironment(environment);
        // Set for the child process alone; unlike in DrawCommand, the test's own current folder
        // stays as it is.
        process.setWorkingDirectory(folder.path());
        process.start(program, QStringList("draw") + args);
        if (!process.waitForFinished(60000)) return {-1, {}, process.errorString()};
        // After a crash the exit code means nothing, so -1 takes its place and cannot be mistaken
        // for one of the command's codes.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
    }

    QTemporaryDir folder;
    QTemporaryDir runtime;
};

// Writes an SVG that a real reader renders.
TEST_F(PavexaProgram, SvgForRealReader) {
    const Outcome run = pavexa({"--view", "power", "--cols", "5", "--rows", "2", "-o", "power.svg"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    QFile svg(QDir(folder.path()).filePath("power.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    QString error;
    // Goes through a renderer other than Qt, so the SVG has to be valid for other programs too.
    const QImage image = test::renderWithRsvg(svg.readAll(), 1080, &error);
    ASSERT_FALSE(image.isNull()) << error.toStdString();
    EXPECT_EQ(image.size(), QSize(1080, 336));
    // The supply symbols are green; the first group's sits at (444, 168).
    const QRgb outline = image.pixel(438, 168);
    EXPECT_GT(qGreen(outline), 100);
    EXPECT_LT(qRed(outline), 100);
}

// Prints statistics, and fails with exit code 2 on an invalid parameter.
TEST_F(PavexaProgram, StatsAndExitCode) {
    const Outcome stats = pavexa({"--stats", "--gap", "30"});
    ASSERT_EQ(stats.code, 0) << stats.err.toStdString();
    // Searches the rows instead of using an index, so the check does not depend on where this row
    // stands.
    EXPECT_TRUE(lines(stats.out).contains(QStringLiteral("结构形式\t内嵌式\t")));

    // 2001 is the first whole number beyond the limit of 2000 named in the message.
    const Outcome failed = pavexa({"--gap", "2001"});
    EXPECT_EQ(failed.code, 2);
    EXPECT_EQ(failed.err, QStringLiteral("包边尺寸应为 0–2000mm。\n"));
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

// The real program writes a workbook that openpyxl reads, headless.
TEST_F(PavexaProgram, BomWorkbook) {
    // The largest grid the limits allow, 200 × 200, which gives the 40000 modules expected in the
    // first line.
    const Outcome run = pavexa({"--bom", "--cols", "200", "--rows", "200", "-o", "bom.xlsx"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    QFile file(QDir(folder.path()).filePath("bom.xlsx"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString error;
    const QJsonArray sheets = test::readXlsx(file.readAll(), &error);
    ASSERT_EQ(sheets.size(), 2) << error.toStdString();
    const QJsonArray rows = sheets[0].toObject()["rows"].toArray();
    // The lines start under the header block (five rows), a blank row and the column headers.
    ASSERT_GT(rows.size(), 7);
    EXPECT_EQ(rows[0].toArray()[0].toObject()["value"].toString(), "项目名称");
    // Index 7 is the first material line: five header rows, a blank row and the column headers
    // take 0 to 6.
    EXPECT_EQ(rows[7].toArray()[0].toObject()["value"].toString(), "LED模组");
    EXPECT_EQ(rows[7].toArray()[2].toObject()["value"].toDouble(), 40000);
}

// Writes the drawing set with the font embedded, without a display.
TEST_F(PavexaProgram, DrawingSet) {
    const Outcome run = pavexa({"--set", "-o", "set.pdf"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    QFile file(QDir(folder.path()).filePath("set.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_EQ(test::pdfPageCount(pdf), 8);
    // Looks for the name as a part of each font's name, since a font embedded as a subset usually
    // has a tag in front of it.
    EXPECT_FALSE(test::embeddedFonts(pdf).filter("NotoSansSC").isEmpty());
}

// Writes a PDF when the output file name ends in .pdf.
TEST(PdfDrawCommand, ByFileExtension) {
    // Works without the fixture because the output path is absolute, so the current folder does
    // not matter.
    QTemporaryDir folder;
    const QString path = folder.filePath("power.pdf");
    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    ASSERT_EQ(runDrawCommand({"--view", "power", "-o", path}, out, err), 0) << err.data().constData();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QSizeF size = test::pdfPageSize(file.readAll());
    // 1190.55 points is the long side of an A3 sheet, 420 mm. Taking the larger side makes the
    // check independent of orientation.
    EXPECT_NEAR(std::max(size.width(), size.height()), 1190.55, 0.005);
}

}  // namespace
}  // namespace pavexa
