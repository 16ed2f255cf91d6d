#pragma once

#include <QMenu>

#include <functional>

class QWidgetAction;

#include "app/memory/recent_files.h"

namespace pavexa {

// "最近打开": the recently opened project and scene files, newest first, built afresh from the
// list on disk each time the menu opens, so it also shows what another window added. A file that
// is gone shows greyed, cannot be chosen and has "移除" beside it; "移除找不到的文件" takes all such
// files off the list at once.
class RecentMenu : public QMenu {
    Q_OBJECT
  public:
    // `open` is called with the chosen file.
    RecentMenu(RecentFiles& files, std::function<void(const RecentFile&)> open, QWidget* parent = nullptr);

    // Fills the menu from the list as it is on disk now.
    void rebuild();

    // The text of an entry: "展厅.json（项目）", the name shown safely.
    static QString entryText(const RecentFile& file);

  private:
    QWidgetAction* missingEntry(const RecentFile& file);

    RecentFiles& files_;
    std::function<void(const RecentFile&)> open_;
};

}  // namespace pavexa
