#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace pavexa {

// Who and what a structure design is for: the fields of the project card, which go into the
// project file, the title blocks of the drawing set and the window title.
struct ProjectInfo {
    QString name;                            // 项目名称; blank means none yet
    QString customer;                        // 客户
    QString designer;                        // 设计
    QString revision = QStringLiteral("A");  // 版本

    // The field of a project key; nullptr when `key` is not one of projectKeys().
    QString* find(QStringView key);
    const QString* find(QStringView key) const;

    bool operator==(const ProjectInfo&) const = default;
};

// The project keys in the order of the card: "name", "customer", "designer", "revision".
const QStringList& projectKeys();

}  // namespace pavexa
