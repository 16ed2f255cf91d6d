#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace pavexa {

// The views of a structure design. The code compares these; the key is only what files, the
// command line and widget names spell.
enum class ViewId { combined, modules, steel, power, data, plan };

// A view: its key ("combined"), the switch button's text, and the label of export hints, names
// and sheets.
struct DrawView {
    ViewId id;
    QString key;
    QString button;
    QString label;
};

// Every view, in the order of the switch.
const QList<DrawView>& drawViews();
const DrawView& drawView(ViewId id);
std::optional<DrawView> drawViewByKey(QStringView key);

// The keys joined for a message: "combined、modules、steel、power、data、plan".
QString drawViewKeys();

}  // namespace pavexa
