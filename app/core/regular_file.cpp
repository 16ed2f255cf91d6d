#include "app/core/regular_file.h"

#include <QFileInfo>

#include "app/core/display_text.h"
#include "app/core/failure.h"

namespace pavexa {

void requireRegularFile(const QString& path) {
    const QFileInfo info(path);
    // The path may come from a file (a scene names its media), so it is shown escaped.
    if (!info.exists()) throw Failure(QStringLiteral("找不到文件：%1").arg(displayText(path, 260)));
    if (!info.isFile()) throw Failure(QStringLiteral("不是普通文件：%1").arg(displayText(path, 260)));
}

}  // namespace pavexa
