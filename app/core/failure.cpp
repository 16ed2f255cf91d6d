#include "app/core/failure.h"

#include <QUnhandledException>

#include <new>

namespace pavexa {

namespace {

// Worker code may throw something that is no QException; Qt then wraps it and keeps the original.
std::exception_ptr unwrapped(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const QUnhandledException& unhandled) {
        if (unhandled.exception()) return unwrapped(unhandled.exception());
    } catch (...) {
    }
    return failure;
}

}  // namespace

QString failureText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(unwrapped(failure));
    } catch (const Failure& error) {
        return error.message();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("内存不足");
    } catch (const QException&) {
        // A bare QException says only "std::exception": no words a user could act on.
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
    }
    return QStringLiteral("未知错误");
}

FailureKind failureKind(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(unwrapped(failure));
    } catch (const Failure& error) {
        return error.kind();
    } catch (const std::bad_alloc&) {
        return FailureKind::Resource;
    } catch (...) {
    }
    return FailureKind::Internal;
}

int exitCodeFor(FailureKind kind) {
    return kind == FailureKind::BadInput ? 2 : 1;
}

}  // namespace pavexa
