#pragma once

#include <QString>

namespace pavexa {

// Who and what a structure design is for: the fields of the project card, which go into the
// project file, the title blocks of the drawing set and the window title.
struct ProjectInfo {
    QString name;      // 项目名称; blank means none yet
    QString customer;  // 客户
    QString designer;  // 设计
    QString revision = QStringLiteral("A");  // 版本

    bool operator==(const ProjectInfo&) const = default;
};

}  // namespace pavexa
