/*
 * Finds the text fields of a project card by key. One table pairs each key with its member, and
 * both the lookup and the key list walk it, so they cannot disagree and its order is the order of
 * the keys.
 */
#include "app/drawing/model/project_info.h"

#include <array>

namespace pavexa {

namespace {

struct ProjectField {
    const char16_t* key;
    QString ProjectInfo::*text;
};

constexpr std::array<ProjectField, 4> kFields = {{
    {u"name", &ProjectInfo::name},
    {u"customer", &ProjectInfo::customer},
    {u"designer", &ProjectInfo::designer},
    {u"revision", &ProjectInfo::revision},
}};

}  // namespace

QString* ProjectInfo::find(QStringView key) {
    for (const ProjectField& field : kFields)
        if (key == field.key) return &(this->*field.text);
    return nullptr;
}

const QString* ProjectInfo::find(QStringView key) const {
    // Dropping const is harmless here: the other overload changes nothing, and its result becomes
    // const again.
    return const_cast<ProjectInfo*>(this)->find(key);
}

const QStringList& projectKeys() {
    static const QStringList keys = [] {
        QStringList list;
        for (const ProjectField& field : kFields)
            list << QString::fromUtf16(field.key);
        return list;
    }();
    return keys;
}

}  // namespace pavexa
