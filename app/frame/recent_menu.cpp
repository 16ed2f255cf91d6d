/*
 * Builds the menu of recent files and passes the chosen one to a callback. Opening the menu leads
 * to rebuild, which empties it, reloads the list and adds a plain action for a file that exists or
 * a row widget for one that is missing. Removals act on the shared list, and the menu shows them
 * after its next rebuild.
 */
#include "app/frame/recent_menu.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidgetAction>

#include <algorithm>

#include "app/core/display_text.h"
#include "app/widgets/theme.h"

namespace pavexa {

RecentMenu::RecentMenu(RecentFiles& files, std::function<void(const RecentFile&)> open, QWidget* parent)
    : QMenu(parent), files_(files), open_(std::move(open)) {
    setObjectName(QStringLiteral("RecentMenu"));
    setToolTipsVisible(true);
    setFont(theme::font(12.5));
    setStyleSheet(theme::styled(
        QStringLiteral("QMenu { background: %1; border: 1px solid %2; padding: 4px; color: %3; }"
                       "QMenu::item { padding: 6px 18px; border-radius: 4px; }"
                       "QMenu::item:selected { background: %2; }"
                       "QMenu::item:disabled { color: %4; }"
                       "QMenu::separator { height: 1px; background: %2; margin: 4px 6px; }"),
        {theme::kCardFill, theme::kCardOutline, theme::kText, theme::kHintText}));
    connect(this, &QMenu::aboutToShow, this, &RecentMenu::rebuild);
    rebuild();
}

// Takes the file name without its folders; the full path goes into the tooltip. Any kind other
// than Scene is labelled as a project.
QString RecentMenu::entryText(const RecentFile& file) {
    return QStringLiteral("%1（%2）")
        .arg(displayText(QFileInfo(file.path).fileName()),
             file.kind == RecentKind::Scene ? QStringLiteral("场景") : QStringLiteral("项目"));
}

// A file that is gone: its name greyed, which cannot be chosen, and "移除" beside it.
QWidgetAction* RecentMenu::missingEntry(const RecentFile& file) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("MissingRecentFile"));
    row->setToolTip(QStringLiteral("找不到文件：%1").arg(displayText(file.path, 260)));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(18, 3, 6, 3);
    layout->setSpacing(12);
    auto* name = new QLabel(entryText(file));
    // Without this a file name containing tags could be taken for rich text and rendered instead
    // of shown as it is.
    name->setTextFormat(Qt::PlainText);
    name->setFont(font());
    name->setStyleSheet(theme::styled(QStringLiteral("color: %1;"), {theme::kHintText}));
    layout->addWidget(name, 1);
    auto* remove = new QPushButton(QStringLiteral("移除"));
    remove->setFont(theme::font(11.5));
    remove->setCursor(Qt::PointingHandCursor);
    remove->setStyleSheet(theme::styled(
        QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %2;"
                       " border-radius: 4px; padding: 2px 10px; } QPushButton:hover { color: %3; }"),
        {theme::kSoftText, theme::kCardOutline, theme::kText}));
    layout->addWidget(remove);
    // The action takes ownership of the row and the menu owns the action, so the clear in rebuild
    // deletes both.
    auto* action = new QWidgetAction(this);
    action->setDefaultWidget(row);
    // Rebuilt after the menu has handled the click, since the row goes with the rebuild.
    connect(remove, &QPushButton::clicked, this, [this, path = file.path] {
        // Works on its own copy of the path, because the entry that was passed in belongs to the
        // list being changed here.
        files_.remove(path);
        QMetaObject::invokeMethod(this, &RecentMenu::rebuild, Qt::QueuedConnection);
    });
    return action;
}

void RecentMenu::rebuild() {
    // Deletes the actions of the previous build, so a pointer to one of them must not be kept
    // across a rebuild.
    clear();
    files_.reload();
    const QList<RecentFile>& entries = files_.entries();
    if (entries.isEmpty()) {
        addAction(QStringLiteral("暂无最近打开的文件"))->setEnabled(false);
        return;
    }
    for (const RecentFile& file : entries) {
        if (RecentFiles::missing(file)) {
            addAction(missingEntry(file));
            continue;
        }
        // A menu takes "&" for a shortcut mark.
        QAction* action = addAction(entryText(file).replace(u'&', QStringLiteral("&&")));
        action->setToolTip(displayText(file.path, 260));
        // The entry is captured by value, since the list may be reloaded before the action is
        // triggered.
        connect(action, &QAction::triggered, this, [this, file] { open_(file); });
    }
    addSeparator();
    QAction* removeMissing = addAction(QStringLiteral("移除找不到的文件"));
    removeMissing->setEnabled(std::any_of(entries.cbegin(), entries.cend(), &RecentFiles::missing));
    // Needs no rebuild of its own: choosing an action closes the menu, and the next opening fills
    // it again. The "移除" button differs, as clicking a widget in a row leaves the menu open.
    connect(removeMissing, &QAction::triggered, this, [this] { files_.removeMissing(); });
}

}  // namespace pavexa
