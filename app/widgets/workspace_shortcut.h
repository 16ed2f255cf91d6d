#pragma once

#include <QKeyCombination>

#include <functional>

class QObject;
class QWidget;

namespace pavexa {

// A key of one workspace: it works anywhere inside `workspace`, a focused text field included,
// and only while the workspace is shown, so both workspaces can give the same key a job of their
// own. `action` runs while `receiver` lives.
void addWorkspaceShortcut(QWidget* workspace, QKeyCombination keys, QObject* receiver,
                          std::function<void()> action);

}  // namespace pavexa
