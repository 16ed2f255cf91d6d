#pragma once

#include <QHash>
#include <QString>

#include <array>
#include <functional>

#include "app/drawing/model/form.h"
#include "app/widgets/controls.h"

class QLabel;
class QRadioButton;

namespace pavexa {

class CollapsibleSection;
struct FormField;
enum class FormSection;

// "输入参数": the mounting, the preset, a number field for each row of formFields() in its section,
// the error line
// and the two buttons. It shows what the workspace's state holds and hands every user action
// back through `Actions`; it changes nothing itself.
class FormCard : public PanelCard {
    Q_OBJECT
  public:
    struct Actions {
        std::function<void(const QString& key, const QString& text)> edit;
        std::function<void(bool portrait)> setPortrait;
        std::function<void(const QString& presetId)> choosePreset;
        std::function<void(bool open)> setPowerOpen;
        std::function<void(bool open)> setAdvancedOpen;
        std::function<void(bool open)> setDataOpen;
        std::function<void(bool open)> setMaterialsOpen;
        std::function<void()> generate;
        std::function<void()> restoreDefaults;
        std::function<void(bool open)> setArcOpen;
        std::function<void(ArcBend bend)> chooseBend;
    };

    explicit FormCard(Actions actions, QWidget* parent = nullptr);

    void refresh(const DrawingState& state);

    // The number field of a form key; its objectName (and its editor's) is the key.
    NumberField* field(const QString& key) const { return fields_.value(key); }
    SelectField* presetSelect() const { return preset_; }
    QRadioButton* landscapeButton() const { return landscape_; }
    QRadioButton* portraitButton() const { return portrait_; }
    CollapsibleSection* powerSection() const { return power_; }
    CollapsibleSection* advancedSection() const { return advanced_; }
    CollapsibleSection* arcSection() const { return arc_; }
    QRadioButton* bendButton(ArcBend bend) const { return bends_[size_t(bend)]; }
    CollapsibleSection* dataSection() const { return data_; }
    CollapsibleSection* materialsSection() const { return materials_; }
    QLabel* errorLabel() const { return error_; }
    SideButton* generateButton() const { return generate_; }
    SideButton* restoreButton() const { return restore_; }

  private:
    NumberField* makeField(const QString& key, const QString& label, const NumberField::Options& options);
    // One line of fields side by side; a single field stands alone.
    QWidget* row(const QList<const FormField*>& line);
    // The fields of `section` in the order of the form, line by line, each line under its
    // heading and over its note.
    void addFields(FormSection section, const std::function<void(QWidget*)>& add);
    QWidget* mountingRow();
    // A folding section with the fields of `fields`, named `name`.
    CollapsibleSection* buildSection(const QString& title, const QString& summary, const QString& name,
                                     FormSection fields, std::function<void(bool open)> setOpen,
                                     QWidget* first = nullptr);
    QWidget* bendRow();
    void addButtons();

    Actions actions_;
    QHash<QString, NumberField*> fields_;
    SelectField* preset_;
    QRadioButton* landscape_;
    QRadioButton* portrait_;
    CollapsibleSection* power_;
    CollapsibleSection* advanced_;
    CollapsibleSection* arc_;
    std::array<QRadioButton*, 3> bends_{};  // by ArcBend
    CollapsibleSection* data_;
    CollapsibleSection* materials_;
    QLabel* error_;
    SideButton* generate_;
    SideButton* restore_;
};

}  // namespace pavexa
