/*
 * Holds the table of views that ties each id to its key and its texts, together with the lookups
 * over it. The table is built once on first use and the lookups scan it in switch order, so a new
 * view needs a row here as well as its ViewId.
 */
#include "app/drawing/model/draw_view.h"

#include <QStringList>

namespace pavexa {

const QList<DrawView>& drawViews() {
    static const QList<DrawView> views = {
        {ViewId::combined, QStringLiteral("combined"), QStringLiteral("完整图"), QStringLiteral("完整图")},
        {ViewId::modules, QStringLiteral("modules"), QStringLiteral("模组排列图"),
         QStringLiteral("模组排列图")},
        {ViewId::steel, QStringLiteral("steel"), QStringLiteral("钢结构图"), QStringLiteral("钢结构图")},
        {ViewId::power, QStringLiteral("power"), QStringLiteral("电源连接图"),
         QStringLiteral("LED电源连接图")},
        {ViewId::data, QStringLiteral("data"), QStringLiteral("数据连接图"), QStringLiteral("LED数据连接图")},
        {ViewId::plan, QStringLiteral("plan"), QStringLiteral("俯视图"), QStringLiteral("俯视图")},
    };
    return views;
}

// The reference points into the static table, so it stays valid for the rest of the program.
const DrawView& drawView(ViewId id) {
    for (const DrawView& view : drawViews())
        if (view.id == id) return view;
    return drawViews().front();  // every id has its row
}

// Compares the whole key, case included; an unknown key gives an empty result.
std::optional<DrawView> drawViewByKey(QStringView key) {
    for (const DrawView& view : drawViews())
        if (view.key == key) return view;
    return std::nullopt;
}

QString drawViewKeys() {
    QStringList keys;
    for (const DrawView& view : drawViews())
        keys << view.key;
    return keys.join(QStringLiteral("、"));
}

}  // namespace pavexa
