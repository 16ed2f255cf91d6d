#pragma once

#include <QString>

#include <exception>

namespace pavexa {

// The words of a failure as the user reads them after a message's own prefix: the message of
// one of our errors, the text of any other exception, "未知错误" for anything else.
QString failureText(const std::exception_ptr& failure);

}  // namespace pavexa
