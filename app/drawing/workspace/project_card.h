#pragma once

#include <QHash>
#include <QString>

#include <functional>

#include "app/drawing/model/project_info.h"
#include "app/widgets/controls.h"

class QLabel;

namespace pavexa {

// "项目": what the design is for ("项目名称", "客户", "设计", "版本") and the buttons "保存项目" and
// "打开项目", with the name of the project's file in the header. It shows what the workspace
// holds and hands every user action back through `Actions`; it changes nothing itself.
class ProjectCard : public PanelCard {
    Q_OBJECT
  public:
    struct Actions {
        std::function<void(const QString& key, const QString& text)> edit;
        std::function<void()> save;
        std::function<void()> open;
    };

    explicit ProjectCard(Actions actions, QWidget* parent = nullptr);

    // `path` is the file last saved or opened, empty before either.
    void refresh(const ProjectInfo& project, const QString& path);

    // The text field of a project key; its editor's objectName is "project." and the key.
    TextField* field(const QString& key) const { return fields_.value(key); }
    SideButton* saveButton() const { return save_; }
    SideButton* openButton() const { return open_; }
    QLabel* fileLabel() const { return file_; }

  private:
    TextField* makeField(const QString& key, const QString& label);

    Actions actions_;
    QHash<QString, TextField*> fields_;
    QLabel* file_;
    SideButton* save_;
    SideButton* open_;
};

}  // namespace pavexa
