/*
 * Builds the panel for the project's details and keeps it in step with the workspace. Typing
 * leaves through a field's callback as a key and a text, the buttons call their own actions, and
 * refresh brings the held values back into the fields. fields_ ties the two directions together,
 * so the constructor must make a field for each key that projectKeys() lists.
 */
#include "app/drawing/workspace/project_card.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/widgets/card_parts.h"
#include "app/widgets/theme.h"

namespace pavexa {

namespace {

constexpr int kFileNameWidth = 170;

// Equal stretch gives both widgets half of the width, and top alignment keeps them level when
// their heights differ.
QWidget* pair(QWidget* left, QWidget* right) {
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(left, 1, Qt::AlignTop);
    layout->addWidget(right, 1, Qt::AlignTop);
    return line;
}

}  // namespace

ProjectCard::ProjectCard(Actions actions, QWidget* parent)
    : PanelCard(QString(), nullptr, parent), actions_(std::move(actions)) {
    // The card's own title is hidden because cardHeader below supplies an icon, a title and the
    // file name in one row.
    titleLabel()->hide();
    setFixedWidth(340);
    file_ = styledLabel(QString(), 11, theme::kHintText);
    file_->setObjectName(QStringLiteral("projectFile"));
    addChild(cardHeader(CardIcon::Folder, QStringLiteral("项目"), file_));

    addChild(makeField(QStringLiteral("name"), QStringLiteral("项目名称")));
    addChild(makeField(QStringLiteral("customer"), QStringLiteral("客户")));
    addChild(pair(makeField(QStringLiteral("designer"), QStringLiteral("设计")),
                  makeField(QStringLiteral("revision"), QStringLiteral("版本"))));

    // The actions are called without a check, so the caller has to fill in all of them.
    save_ = new SideButton(QStringLiteral("保存项目"), [this] { actions_.save(); });
    open_ = new SideButton(QStringLiteral("打开项目"), [this] { actions_.open(); });
    save_->setObjectName(QStringLiteral("saveProject"));
    open_->setObjectName(QStringLiteral("openProject"));
    for (SideButton* button : {save_, open_})
        button->setMinimumHeight(34);
    addChild(pair(save_, open_));
    addChild(note(QStringLiteral("Ctrl + S 保存项目，Ctrl + O 打开项目。")));
}

// The callback holds its own copy of the key, since it runs long after this call has returned.
TextField* ProjectCard::makeField(const QString& key, const QString& label) {
    auto* field = new TextField(label, [this, key](const QString& text) { actions_.edit(key, text); });
    field->setObjectName(QStringLiteral("project.") + key);
    field->editor()->setObjectName(QStringLiteral("project.") + key);
    fields_.insert(key, field);
    return field;
}

void ProjectCard::refresh(const ProjectInfo& project, const QString& path) {
    for (const QString& key : projectKeys())
        fields_.value(key)->setText(*project.find(key));
    // An empty path gives an empty name, which leaves both the label and the tooltip blank.
    const QString name = QFileInfo(path).fileName();
    // Cutting in the middle keeps the start of the name and its extension readable; the tooltip
    // has the full path.
    file_->setText(file_->fontMetrics().elidedText(name, Qt::ElideMiddle, kFileNameWidth));
    file_->setToolTip(QDir::toNativeSeparators(path));
}

}  // namespace pavexa
