/*
 * Checks how the end of a save, held in a future, becomes the notice shown to the user. The table
 * pairs each future with the text and error flag that saveNotice must give, built from the
 * caller's own words.
 */
#include <gtest/gtest.h>

#include <QFutureInterface>
#include <QtConcurrent/QtConcurrentRun>

#include "app/core/failure.h"
#include "app/services/dialogs/save_report.h"

namespace pavexa {
namespace {

QFuture<SaveOutcome> finished(const SaveOutcome& outcome) {
    return QtFuture::makeReadyFuture(outcome);
}

// Every way a save can end leaves one notice, worded the same in both workspaces.
TEST(SaveReport, Notices) {
    const SaveWords words{QStringLiteral("图纸已保存："), QStringLiteral("导出失败：")};
    // A future cancelled without a result differs from a finished one with an empty outcome; both
    // must read as a cancelled save and not as an error.
    QFutureInterface<SaveOutcome> cancelledFuture;
    cancelledFuture.reportStarted();
    cancelledFuture.cancel();
    cancelledFuture.reportFinished();
    const struct {
        const char* name;
        QFuture<SaveOutcome> future;
        Notice notice;
    } cases[] = {
        {"saved",
         finished({QStringLiteral("/tmp/a.svg"), {}}),
         {QStringLiteral("图纸已保存：/tmp/a.svg"), false}},
        {"dialog cancelled", finished({}), {QStringLiteral("已取消保存"), false}},
        {"write failed",
         finished({{}, QStringLiteral("磁盘空间不足")}),
         {QStringLiteral("导出失败：磁盘空间不足"), true}},
        {"thrown",
         QtConcurrent::run([]() -> SaveOutcome { throw Failure::file(QStringLiteral("无法写入")); }),
         {QStringLiteral("导出失败：无法写入"), true}},
        {"future cancelled", cancelledFuture.future(), {QStringLiteral("已取消保存"), false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The thrown case may still be running on a pool thread here, and its exception comes out
        // of the future.
        const Notice notice = saveNotice(c.future, words);
        EXPECT_EQ(notice.text, c.notice.text);
        EXPECT_EQ(notice.error, c.notice.error);
    }
}

}  // namespace
}  // namespace pavexa
