// The update flow inside the real frame: the shared updater pointed at a local server through
// its setting, the start-up check, the title bar's button and its progress tooltip, and the
// shutdown. One frame per program, since discarding it closes the shared result stream.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <set>

#include "app/core/version.h"
#include "app/frame/led_app.h"
#include "app/frame/title_bar.h"
#include "app/frame/title_icons.h"
#include "app/services/update/updater.h"
#include "testing/test_support.h"
#include "testing/update_test_server.h"

namespace pavexa {
namespace {

using test::waitUntil;

QDialog* waitForDialog(const QString& title) {
    QDialog* found = nullptr;
    waitUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(widget);
            if (dialog && dialog->isVisible() && dialog->windowTitle() == title) found = dialog;
        }
        return found != nullptr;
    });
    return found;
}

void press(QDialog* dialog, const QString& text) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == text) return QTest::mouseClick(button, Qt::LeftButton);
    }
    ADD_FAILURE() << "no button " << text.toStdString();
}

// The silent check at startup, the button's progress tooltip and manual check, and the
// updater's stream closed when the frame goes.
TEST(UpdateInFrame, Lifecycle) {
    QTemporaryDir temp;
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.path().toUtf8());
    test::UpdateTestServer server;
    server.serve(QStringLiteral("/Pavexa-Setup-9.9.9.exe"),
                 {.body = QByteArray(512 * 1024, 'M'), .pieces = 20});
    server.serve(QStringLiteral("/latest.json"),
                 {.body = R"({"version":"9.9.9","windows":{"downloadUrl":")" +
                          server.url(QStringLiteral("/Pavexa-Setup-9.9.9.exe")).toEncoded() + "\"}}"});
    qputenv("PAVEXA_UPDATE_URL", server.url(QStringLiteral("/latest.json")).toEncoded());
    Updater& updater = Updater::instance();
    updater.setCurrentVersion(QString::fromLatin1(kCurrentVersion));

    auto app = std::make_unique<LedApp>();
    app->show();
    WindowButton* button = app->titleBar()->updateButton();
    EXPECT_EQ(button->toolTip(), QStringLiteral("检查更新"));

    // The silent check after start finds the new version.
    QDialog* offer = waitForDialog(QStringLiteral("发现新版本 v9.9.9"));
    ASSERT_TRUE(offer);
    press(offer, QStringLiteral("下载并更新"));

    // While downloading, the button shows the progress.
    const QRegularExpression progress(QStringLiteral("^正在检查更新（(\\d+)%）$"));
    std::set<int> percentages;
    ASSERT_TRUE(waitUntil([&] {
        const auto match = progress.match(button->toolTip());
        if (match.hasMatch()) percentages.insert(match.captured(1).toInt());
        return !app->updateBusy() && !percentages.empty();
    }));
    EXPECT_TRUE(std::any_of(percentages.begin(), percentages.end(), [](int p) { return p > 0 && p < 100; }));
    EXPECT_GE(percentages.size(), 2u) << "the percentage should move";
    QDialog* ready = waitForDialog(QStringLiteral("安装包已就绪"));
    ASSERT_TRUE(ready);
    EXPECT_EQ(button->toolTip(), QStringLiteral("检查更新"));
    press(ready, QStringLiteral("稍后再说"));

    // The title bar's button runs a manual check.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(app->updateBusy());
    ASSERT_TRUE(waitForDialog(QStringLiteral("发现新版本 v9.9.9")));
    EXPECT_EQ(server.requestCount(QStringLiteral("/latest.json")), 2);

    // Discarding the frame closes the updater's result stream.
    app.reset();
    int results = 0;
    QObject::connect(&updater, &Updater::results, [&](const UpdateResult&) { ++results; });
    bool returned = false;
    updater.check([&](const std::optional<UpdateInfo>&) { returned = true; });
    ASSERT_TRUE(waitUntil([&] { return returned; }));
    QTest::qWait(50);
    EXPECT_EQ(results, 0);
    qputenv("TMPDIR", savedTmp);
}

}  // namespace
}  // namespace pavexa
