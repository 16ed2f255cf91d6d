/*
 * Binds a key to an action through a QShortcut that the workspace owns.
 */
#include "app/widgets/workspace_shortcut.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace pavexa {

void addWorkspaceShortcut(QWidget* workspace, QKeyCombination keys, QObject* receiver,
                          std::function<void()> action) {
    auto* shortcut = new QShortcut(QKeySequence(keys), workspace);
    // Needs focus in the workspace or a child; the default context would answer window-wide.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, receiver, std::move(action));
}

}  // namespace pavexa
