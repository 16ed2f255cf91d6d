#include "app/core/regular_file.h"

#include <QFileInfo>

#include "app/core/failure.h"

namespace pavexa {

void requireRegularFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) throw Failure(QStringLiteral("找不到文件：%1").arg(path));
    if (!info.isFile()) throw Failure(QStringLiteral("不是普通文件：%1").arg(path));
}

}  // namespace pavexa
