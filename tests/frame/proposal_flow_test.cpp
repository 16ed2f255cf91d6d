// "导出方案书" through the real window: either workspace's button, the frame's flow with its
// progress strip and "取消", the save dialog and the file read back with pdftotext and pdfimages.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "app/core/notifier.h"
#include "app/drawing/workspace/drawing_workspace.h"
#include "app/drawing/workspace/offer_card.h"
#include "app/effect/editor/editor_state.h"
#include "app/effect/panels/media_picking.h"
#include "app/effect/workspace/effect_workspace.h"
#include "app/frame/led_app.h"
#include "app/frame/proposal_flow.h"
#include "app/frame/proposal_progress_box.h"
#include "app/offer/proposal.h"
#include "app/widgets/controls.h"
#include "testing/pdf_readers.h"
#include "testing/printers.h"
#include "testing/scripted_file_dialogs.h"
#include "testing/test_support.h"

namespace pavexa {
namespace {

constexpr std::chrono::seconds kProposalTime{60};

class ProposalFlowTest : public testing::Test {
  protected:
    ProposalFlowTest() {
        app = std::make_unique<LedApp>();
        app->resize(1400, 900);
        app->show();
        dialogs.onSave = [this](const SaveDialogRequest& request) {
            return folder.filePath(request.suggestedName);
        };
    }

    DrawingWorkspace* drawing() { return app->drawingWorkspace(); }
    EditorState& scene() { return app->effectWorkspace()->state(); }
    QString proposalPath() { return folder.filePath(proposalBaseName(*drawing()->state().model) + ".pdf"); }
    QString drawingMessage() { return drawing()->notifier()->notice().text; }
    QString effectMessage() { return scene().notifier().notice().text; }

    void pressInDrawing() { QTest::mouseClick(drawing()->offerCard()->proposalButton(), Qt::LeftButton); }
    void pressInEffect() {
        auto* button = app->effectWorkspace()->findChild<SideButton*>("exportProposal");
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    bool waitForFlow() {
        return test::waitUntil([&] { return !app->proposalFlow()->running(); }, kProposalTime);
    }
    QByteArray saved() {
        QFile file(proposalPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    test::ScriptedFileDialogs dialogs;
    QTemporaryDir folder;
    std::unique_ptr<LedApp> app;
};

// From the drawing workspace with no site picture: the screen alone, priced with the list in
// use, saved under the proposed name; the progress strip shows while it is made and then hides.
TEST_F(ProposalFlowTest, FromDrawing) {
    PriceList prices = examplePrices();
    prices.example = false;
    prices.terms.warranty = QStringLiteral("整屏质保 5 年");
    ASSERT_TRUE(drawing()->setPrices(prices));
    pressInDrawing();
    EXPECT_TRUE(app->proposalProgress()->isVisible());
    ASSERT_TRUE(waitForFlow());
    EXPECT_FALSE(app->proposalProgress()->isVisible());
    EXPECT_TRUE(drawingMessage().startsWith("方案书已保存：")) << drawingMessage().toStdString();
    EXPECT_EQ(dialogs.lastSave->suggestedName, proposalBaseName(*drawing()->state().model) + ".pdf");
    const QStringList pages = test::pageTexts(saved());
    ASSERT_GT(pages.size(), 8);
    EXPECT_TRUE(pages[0].contains("仅示意所设计的屏体")) << pages[0].toStdString();
    const QString all = pages.join('\n');
    EXPECT_TRUE(all.contains("整屏质保 5 年"));
    EXPECT_FALSE(all.contains(kExamplePricesMark));
}

// From the effect workspace with a site picture: the scene is the mockup, with a close view of
// its screen, and the outcome is told there.
TEST_F(ProposalFlowTest, FromEffectWithSite) {
    QImage site(640, 360, QImage::Format_RGB32);
    site.fill(QColor(90, 140, 200));
    const QString path = folder.filePath("site.png");
    ASSERT_TRUE(site.save(path));
    showBackground(scene(), path);
    ASSERT_TRUE(test::waitUntil([&] { return scene().scene().backgroundId && scene().loadingCount == 0; }));
    app->setTab(1);
    pressInEffect();
    ASSERT_TRUE(waitForFlow());
    EXPECT_TRUE(effectMessage().startsWith("方案书已保存：")) << effectMessage().toStdString();
    const QStringList pages = test::pageTexts(saved());
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_TRUE(pages[0].contains("现场效果图"));
    EXPECT_TRUE(pages.join('\n').contains(scene().scene().screens[0].name + "（近景，日间）"));
}

// "取消" stops the proposal: no save question, nothing written, the strip gone.
TEST_F(ProposalFlowTest, Cancel) {
    pressInDrawing();
    ASSERT_TRUE(app->proposalProgress()->isVisible());
    QTest::mouseClick(app->proposalProgress()->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForFlow());
    EXPECT_EQ(drawingMessage(), "已取消导出方案书");
    EXPECT_EQ(dialogs.saveQuestions, 0);
    EXPECT_FALSE(QFile::exists(proposalPath()));
    EXPECT_FALSE(app->proposalProgress()->isVisible());
}

// A scene showing a medium that is not loaded is refused, naming it, and nothing is written;
// so is a second proposal while one is being made.
TEST_F(ProposalFlowTest, Refusals) {
    Scene broken = scene().scene().copy();
    broken.backgroundId = 4242;
    scene().document().startOver(broken);
    app->setTab(1);
    pressInEffect();
    ASSERT_TRUE(waitForFlow());
    EXPECT_TRUE(effectMessage().contains("#4242")) << effectMessage().toStdString();
    EXPECT_TRUE(scene().notifier().notice().error);
    EXPECT_EQ(dialogs.saveQuestions, 0);

    scene().document().startOver(Scene());
    pressInEffect();
    pressInDrawing();
    EXPECT_EQ(drawingMessage(), "方案书正在生成，请稍候");
    app->proposalFlow()->cancel();
    ASSERT_TRUE(waitForFlow());
}

}  // namespace
}  // namespace pavexa
