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
    EXPECT_EQ(imageEncodings(pdf).size(), 3);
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
