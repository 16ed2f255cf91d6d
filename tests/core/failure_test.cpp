#include <gtest/gtest.h>

#include <QtConcurrent/QtConcurrentRun>

#include <new>
#include <stdexcept>

#include "app/core/failure.h"

namespace pavexa {
namespace {

struct FailureCase {
    const char* name;
    std::exception_ptr failure;
    QString text;
    FailureKind kind;
    int exitCode;
};

// Every kind of exception reads as words a user can act on, with a kind that decides the exit
// code; nothing reads as Qt's "std::exception" or a bare "Exception: …".
TEST(Failure, TextKindExitCode) {
    const FailureCase cases[] = {
        {"bad input",
         std::make_exception_ptr(Failure::badInput(QStringLiteral("列数应为整数"), QStringLiteral("cols"))),
         QStringLiteral("列数应为整数"), FailureKind::BadInput, 2},
        {"file", std::make_exception_ptr(Failure::file(QStringLiteral("无法读取"))),
         QStringLiteral("无法读取"), FailureKind::File, 1},
        {"resource", std::make_exception_ptr(Failure::resource(QStringLiteral("磁盘空间不足"))),
         QStringLiteral("磁盘空间不足"), FailureKind::Resource, 1},
        {"cancelled", std::make_exception_ptr(Failure::cancelled()), QStringLiteral("已取消"),
         FailureKind::Cancelled, 1},
        {"plain", std::make_exception_ptr(Failure(QStringLiteral("内部错误"))), QStringLiteral("内部错误"),
         FailureKind::Internal, 1},
        {"std", std::make_exception_ptr(std::runtime_error("boom")), QStringLiteral("boom"),
         FailureKind::Internal, 1},
        {"memory", std::make_exception_ptr(std::bad_alloc()), QStringLiteral("内存不足"),
         FailureKind::Resource, 1},
        {"bare QException", std::make_exception_ptr(QException()), QStringLiteral("未知错误"),
         FailureKind::Internal, 1},
        {"int", std::make_exception_ptr(42), QStringLiteral("未知错误"), FailureKind::Internal, 1},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureText(c.failure), c.text);
        EXPECT_EQ(failureKind(c.failure), c.kind);
        EXPECT_EQ(exitCodeFor(failureKind(c.failure)), c.exitCode);
    }
}

// A failure keeps its words and kind through a worker's future, also when the worker threw
// something that is no QException.
TEST(Failure, ThroughFuture) {
    QFuture<int> failed =
        QtConcurrent::run([]() -> int { throw Failure::badInput(QStringLiteral("坏的输入")); });
    EXPECT_EQ(failureText(failed), QStringLiteral("坏的输入"));
    try {
        failed.waitForFinished();
        FAIL() << "no failure";
    } catch (...) {
        EXPECT_EQ(failureKind(std::current_exception()), FailureKind::BadInput);
    }
    QFuture<int> foreign = QtConcurrent::run([]() -> int { throw std::bad_alloc(); });
    EXPECT_EQ(failureText(foreign), QStringLiteral("内存不足"));
}

}  // namespace
}  // namespace pavexa
