#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <chrono>

#include "app/widgets/message_bar.h"

namespace pavexa {
namespace {

// The bar sits centred 30 px above its host's bottom edge, also when the message came while the
// host was hidden and the host got its size only when shown (a workspace not yet switched to).
TEST(MessageBar, FollowsHost) {
    for (const bool shownFirst : {true, false}) {
        SCOPED_TRACE(shownFirst ? "shown first" : "hidden first");
        QWidget host;
        host.resize(300, 200);
        MessageBar bar(&host, std::chrono::seconds(5));
        if (shownFirst) host.show();
        bar.showMessage(QStringLiteral("已保存"), false);
        host.resize(1200, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        EXPECT_TRUE(bar.isVisible());
        EXPECT_NEAR(bar.x() + bar.width() / 2.0, host.width() / 2.0, 0.5);
        EXPECT_EQ(bar.geometry().bottom() + 1, host.height() - 30);
    }
}

}  // namespace
}  // namespace pavexa
