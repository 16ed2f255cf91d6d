#include "app/core/failure.h"

#include <QUnhandledException>

#include <new>

namespace pavexa {

QString failureText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Failure& error) {
        return error.message();
    } catch (const QUnhandledException& unhandled) {
        // Worker code threw something that is no QException; Qt keeps the original.
        if (unhandled.exception()) return failureText(unhandled.exception());
    } catch (const std::bad_alloc&) {
        return QStringLiteral("内存不足");
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
    }
    return QStringLiteral("未知错误");
}

}  // namespace pavexa
