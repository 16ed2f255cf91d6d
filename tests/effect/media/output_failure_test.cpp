#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "app/effect/media/encoder.h"
#include "app/effect/media/output_failure.h"
#include "testing/media_fixtures.h"

namespace pavexa {
namespace {

struct ReasonCase {
    const char* name;
    const char* options;  // between the input and the output
    const char* outputFolder;
    QString expected;  // the start of the message
    FailureKind kind;
};

// The real ffmpeg failing for a reason we know says it in our words, naming the folder where that
// is what to mend; a reason we do not know keeps ffmpeg's line after our words.
TEST(RunFailure, InUserWords) {
    QTemporaryDir folder;
    const ReasonCase cases[] = {
        {"FolderGone", "-c:v mpeg4", "gone", QStringLiteral("无法写入 "), FailureKind::File},
        {"NoEncoder", "-c:v nosuchcodec", ".", QStringLiteral("ffmpeg 缺少所需的编码器"),
         FailureKind::Resource},
        {"Unknown", "-c:v mpeg4 -pix_fmt nonsense", ".", QStringLiteral("视频编码失败（ffmpeg："),
         FailureKind::Resource},
    };
    for (const ReasonCase& c : cases) {
        const QString outputFolder = QDir(folder.path()).filePath(QLatin1String(c.outputFolder));
        const EncoderCommand command = EncoderCommand()
                                           .words(QStringLiteral("-y -f lavfi -i testsrc=s=64x36:d=0.2"))
                                           .words(QLatin1String(c.options))
                                           .path(QDir(outputFolder).filePath(QStringLiteral("out.mp4")));
        const EncoderRun run = executeEncoder(command).result();
        ASSERT_FALSE(run.succeeded()) << c.name;
        const Failure failure = runFailure(run, QDir::cleanPath(outputFolder));
        EXPECT_TRUE(failure.message().startsWith(c.expected))
            << c.name << ": " << failure.message().toStdString();
        EXPECT_EQ(failure.kind(), c.kind) << c.name;
        EXPECT_EQ(failure.message().contains(QDir::cleanPath(outputFolder)), c.kind == FailureKind::File)
            << c.name;
    }
}

// A run that logged nothing, a cancel and a missing ffmpeg keep what the run itself says.
TEST(RunFailure, OwnWords) {
    EncoderRun silent;
    silent.returnCode = 1;
    EXPECT_EQ(runFailure(silent, QStringLiteral("/tmp")).message(), QStringLiteral("视频处理失败"));
    EXPECT_EQ(runFailure(cancelledRun(), QStringLiteral("/tmp")).kind(), FailureKind::Cancelled);
    EXPECT_TRUE(runFailure(notLoadedRun(), QStringLiteral("/tmp"))
                    .message()
                    .contains(QLatin1String(kLibraryNotLoaded)));
}

}  // namespace
}  // namespace pavexa
