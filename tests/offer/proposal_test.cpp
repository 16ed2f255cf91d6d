#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "app/core/failure.h"
#include "app/offer/proposal.h"
#include "testing/drawing_documents.h"
#include "testing/pdf_readers.h"
#include "testing/printers.h"

namespace pavexa {
namespace {

const ProjectInfo kProject{QStringLiteral("东门广场"), QStringLiteral("星河传媒"), QStringLiteral("李工"),
                           QStringLiteral("B")};

// A site photo of 1920 × 1080: smooth gradients, as a camera's sky and walls are.
QString writePhoto(const QTemporaryDir& folder) {
    QImage photo(1920, 1080, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient sky(0, 0, 0, 1080);
    sky.setColorAt(0, QColor(90, 140, 200));
    sky.setColorAt(1, QColor(200, 190, 170));
    painter.fillRect(photo.rect(), sky);
    painter.fillRect(QRect(200, 500, 1500, 580), QColor(120, 110, 100));
    painter.end();
    const QString path = folder.filePath("site.jpg");
    photo.save(path, "JPEG", 92);
    return path;
}

QString writeScene(const QTemporaryDir& folder, const QByteArray& background, double ambient) {
    const QString path = folder.filePath("scene.json");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(R"({"format": "pavexa-scene", "version": 2, "ambient": )" + QByteArray::number(ambient) +
               R"(, "background": ")" + background + "\"}");
    return path;
}

ProposalInputs inputsWith(MockupPictures mockup, bool priced) {
    ProposalInputs in{test::modelWith(), kProject, QDate(2026, 12, 17), std::move(mockup), std::nullopt};
    if (priced) in.quotation = makeQuotation(in.model, examplePrices(), kProject, in.date);
    return in;
}

// The encodings pdfimages lists, one per picture.
QStringList imageEncodings(const QByteArray& pdf) {
    const test::ToolRun run = test::runOnPdf(pdf, "pdfimages", {"-list", "{}"});
    QStringList encodings;
    for (const QString& line : QString::fromUtf8(run.out).split(u'\n').mid(2))
        if (const QStringList fields = line.simplified().split(u' '); fields.size() > 8)
            encodings << fields[8];
    return encodings;
}

// The page where the contents say each section starts does start it, every page is A4 portrait
// and numbered, the font is embedded and the pictures are JPEG.
void expectWellMade(const QByteArray& pdf, const QStringList& sections) {
    const QList<QSizeF> sizes = test::pdfPageSizes(pdf);
    ASSERT_GE(sizes.size(), 8);
    for (const QSizeF& size : sizes)
        EXPECT_NEAR(size.width(), 595.28, 0.5) << size.height();
    EXPECT_FALSE(test::embeddedFonts(pdf).isEmpty());
    QStringList pages;
    for (const QList<test::WordBox>& words : test::wordBoxesByPage(pdf))
        pages << test::textByLines(words);
    for (qsizetype p = 0; p < pages.size(); ++p)
        EXPECT_TRUE(pages[p].contains(QStringLiteral("第 %1 页 / 共 %2 页").arg(p + 1).arg(pages.size())));
    ASSERT_TRUE(pages[1].contains("目录"));
    for (const QString& section : sections) {
        const QString line = pages[1].section(section + ' ', 1, 1).section('\n', 0, 0).trimmed();
        const int page = line.toInt();
        ASSERT_GT(page, 2) << section.toStdString() << ": " << pages[1].toStdString();
        ASSERT_LE(page, pages.size());
        EXPECT_TRUE(pages[page - 1].contains(section)) << section.toStdString();
    }
    const QStringList encodings = imageEncodings(pdf);
    ASSERT_FALSE(encodings.isEmpty());
    for (const QString& encoding : encodings)
        EXPECT_EQ(encoding, "jpeg");
}

// Without a scene: the screen alone with colour bars, as the cover says; the contents find every
// section, the quotation's total on its last page.
TEST(Proposal, WithoutScene) {
    const MockupPictures mockup = renderMockup(std::nullopt, test::modelWith(), 1200);
    EXPECT_FALSE(mockup.fromScene);
    EXPECT_TRUE(mockup.night.isNull());
    const ProposalInputs in = inputsWith(mockup, true);
    const QByteArray pdf = proposalPdf(in);
    expectWellMade(pdf, {"项目概况", "技术参数", "效果图", "结构图纸", "物料清单", "报价"});
    const QStringList pages = test::pageTexts(pdf);
    EXPECT_TRUE(pages[0].contains("仅示意所设计的屏体")) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains("示例价格"));
    EXPECT_TRUE(pages.last().contains(in.quotation->total.text()));
    EXPECT_EQ(imageEncodings(pdf).size(), 2);  // the cover and the mockup page
}

// A scene at dusk: its photo by day and by night; without prices there is no 报价 section.
TEST(Proposal, SceneByDayAndNight) {
    QTemporaryDir folder;
    writePhoto(folder);
    const MockupPictures mockup = renderMockup(writeScene(folder, "site.jpg", 0.4), test::modelWith(), 1200);
    EXPECT_TRUE(mockup.fromScene);
    ASSERT_FALSE(mockup.night.isNull());
    EXPECT_LT(qGray(mockup.night.pixel(100, 100)), qGray(mockup.day.pixel(100, 100)));  // the sky darkens
    const QByteArray pdf = proposalPdf(inputsWith(mockup, false));
    expectWellMade(pdf, {"项目概况", "技术参数", "效果图", "结构图纸", "物料清单"});
    const QString all = test::pageTexts(pdf).join('\n');
    EXPECT_TRUE(all.contains("效果图（夜间）"));
    EXPECT_FALSE(all.contains("报价"));
    EXPECT_EQ(imageEncodings(pdf).size(), 4);  // day (cover and page), night, the screen's close view
}

// Every screen of the scene gets a page of its own with a close view cut from the day picture.
TEST(Proposal, ScreenCloseViews) {
    QTemporaryDir folder;
    writePhoto(folder);
    Scene scene;
    scene.screens = {ScreenConfig::create(1), ScreenConfig::create(2)};
    scene.screens[0].name = QStringLiteral("东立面");
    scene.screens[1].name = QStringLiteral("入口");
    scene.screens[1].x = 1400;
    scene.screens[1].y = 700;
    scene.screens[1].sw = 300;
    scene.screens[1].sh = 200;
    scene.screens[1].content = ContentKind::Bars;
    ResourceTable none;
    const MockupPictures mockup = renderMockup(scene, none, test::modelWith(), 1200);
    EXPECT_FALSE(mockup.fromScene) << "bare screens show no site";
    ASSERT_TRUE(mockup.screens.isEmpty());

    const QString path = writeScene(folder, "site.jpg", 1);
    const MockupPictures site = renderMockup(path, test::modelWith(), 1200);
    ASSERT_EQ(site.screens.size(), 1);
    EXPECT_LT(site.screens[0].picture.width(), site.day.width());
    EXPECT_GT(site.screens[0].picture.width(), 100);

    MockupPictures two = site;
    two.screens = {{QStringLiteral("东立面"), site.screens[0].picture},
                   {QStringLiteral("入口"), site.day.copy(0, 0, 300, 200)}};
    const QString all = test::pageTexts(proposalPdf(inputsWith(two, false))).join('\n');
    EXPECT_TRUE(all.contains("效果图 · 东立面"));
    EXPECT_TRUE(all.contains("入口（近景，日间）"));
}

// The window's scene: media still being read or not loaded are refused by name before anything
// is rendered.
TEST(Proposal, WindowSceneMediaRefused) {
    Scene scene;
    scene.backgroundId = 7;
    ResourceTable resources;
    MediaResource reading;
    reading.id = 7;
    reading.name = QStringLiteral("工地.jpg");
    reading.loading = MediaLoading{40, {}};
    resources.insert(7, reading);
    const auto refusal = [&] {
        try {
            renderMockup(scene, resources, test::modelWith(), 400);
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.kind(), FailureKind::BadInput);
            return failure.message();
        }
        return QString();
    };
    EXPECT_TRUE(refusal().contains("素材仍在读取：工地.jpg")) << refusal().toStdString();
    resources[7].loading.reset();
    EXPECT_TRUE(refusal().contains("未能载入：工地.jpg")) << refusal().toStdString();
    resources.clear();
    EXPECT_TRUE(refusal().contains("#7")) << refusal().toStdString();
}

// A view the inputs do not allow keeps its page, which says why, as in the drawing set.
TEST(Proposal, ViewThatCannotBeDrawn) {
    MockupPictures mockup = renderMockup(std::nullopt, test::modelWith(), 400);
    ProposalInputs in = inputsWith(mockup, false);
    in.model = test::modelWith([](DrawParams& p) { p.portMbps = 100; });
    const QStringList pages = test::pageTexts(proposalPdf(in));
    qsizetype refused = 0;
    for (const QString& page : pages)
        if (page.contains("此图无法生成")) {
            ++refused;
            EXPECT_TRUE(page.contains("超过单网口容量")) << page.toStdString();
        }
    EXPECT_EQ(refused, 1);
}

// The drawings fill their portrait pages: a wide view is turned, so its ink reaches down into
// the lower half of the page rather than leaving it blank.
TEST(Proposal, DrawingsFillPages) {
    const QByteArray pdf = proposalPdf(inputsWith(renderMockup(std::nullopt, test::modelWith(), 400), false));
    const QStringList pages = test::pageTexts(pdf);
    int drawings = 0;
    for (qsizetype p = 0; p < pages.size(); ++p) {
        if (!pages[p].contains("结构图纸 · ")) continue;
        ++drawings;
        const QImage page = test::renderedPage(pdf, 30, int(p) + 1);
        ASSERT_FALSE(page.isNull());
        // Ink between 60 % and 85 % of the height, above the foot: the lower half is used.
        int ink = 0;
        for (int y = page.height() * 60 / 100; y < page.height() * 85 / 100; ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 200) ++ink;
        EXPECT_GT(ink, page.width() / 2) << pages[p].section('\n', 0, 2).toStdString();
    }
    EXPECT_GE(drawings, 4);
}

// A scene whose media are missing is refused, naming them, rather than shown with a gap.
TEST(Proposal, MissingMediaRefused) {
    QTemporaryDir folder;
    try {
        renderMockup(writeScene(folder, "gone.jpg", 1), test::modelWith(), 800);
        ADD_FAILURE() << "rendered";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), FailureKind::BadInput);
        EXPECT_TRUE(failure.message().contains("gone.jpg")) << failure.message().toStdString();
    }
}

}  // namespace
}  // namespace pavexa
