// "Drive Settings": the true drives of units 8 and 9. Every click is written at once.

#include "drive/drive.h"
#include "frontend/dialogs.h"
#include "frontend/qt/dialog.h"
#include "media/units.h"
#include "services/resources.h"
#include "services/util.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QTabWidget>

namespace {

struct choice_t {
    const char* text;
    int value;
};

// A group of radio buttons for a setting. Each button's id is its value.
class setting_group_t : public QGroupBox {
public:
    // The ids must not be -1, for which QButtonGroup makes up an id of its own.
    setting_group_t(const char* title, std::string setting, std::initializer_list<choice_t> choices)
        : QGroupBox(title), setting_(std::move(setting)) {
        auto* column = new QVBoxLayout(this);
        for (const choice_t& choice : choices) {
            auto* button = new QRadioButton(choice.text);
            buttons.addButton(button, choice.value);
            column->addWidget(button);
        }
        // idClicked follows a user's click and not setChecked, so show_setting does not write back
        // what it has just read.
        connect(&buttons, &QButtonGroup::idClicked,
                [this](int value) { resources_set_value(setting_, value); });
    }

    // A stored value that has no button leaves the buttons as they were.
    void show_setting() {
        if (QAbstractButton* button = buttons.button(resources_get_int(setting_)))
            button->setChecked(true);
    }

    QButtonGroup buttons;

private:
    std::string setting_;
};

// A page for one unit. The groups are members that the layout also makes children of the page;
// they are destroyed before the QWidget base deletes its children, so none is deleted twice. The
// check box is a plain child, which the base deletes.
class drive_page_t : public QWidget {
public:
    explicit drive_page_t(int unit) : unit_(unit) {
        auto* grid = new QGridLayout(this);
        grid->addWidget(&type_, 0, 0, 3, 1);
        grid->addWidget(&extend_policy_, 0, 1);
        grid->addWidget(&idle_method_, 1, 1);
        grid->addWidget(parallel_cable_, 2, 1);
        connect(&type_.buttons, &QButtonGroup::idClicked, this, &drive_page_t::enable_for_type);
        set_least_size(*this, 250, 180);
    }

protected:
    // The type chosen on the other unit's page may have changed what this one can be.
    void showEvent(QShowEvent*) override {
        // The tab widget shows a page anew when its tab is chosen, so this runs at each switch.
        // "None" can always be chosen; the other types are asked about by a drive number that
        // counts from first_disk_unit, which itself becomes 0.
        for (QAbstractButton* button : type_.buttons.buttons()) {
            const int type = type_.buttons.id(button);
            button->setEnabled(type == DRIVE_TYPE_NONE ||
                               drive_check_type(type, unit_ - first_disk_unit));
        }
        for (setting_group_t* group : {&type_, &extend_policy_, &idle_method_})
            group->show_setting();
        // show_setting emits no idClicked, so the other controls have to be adapted to the type by
        // hand.
        enable_for_type(type_.buttons.checkedId());
    }

private:
    std::string setting(const char* name) const { return util_format("Drive%d%s", unit_, name); }

    // A 1541 or 2031 enables all three controls and a 1541-II just the 40 track handling; a 1571,
    // for example, enables none. Disabling a control leaves its setting unchanged.
    void enable_for_type(int type) {
        const bool has_plain_dos = type == DRIVE_TYPE_1541 || type == DRIVE_TYPE_2031;
        extend_policy_.setEnabled(has_plain_dos || type == DRIVE_TYPE_1541II);
        idle_method_.setEnabled(has_plain_dos);
        parallel_cable_->setEnabled(has_plain_dos);
    }

    // Must stay declared before the groups and the check box: members are initialized in this
    // order, and their initializers call setting(), which reads the unit.
    int unit_;
    // clang-format off
    setting_group_t type_{"&Drive type", setting("Type"), {
        {"1541", DRIVE_TYPE_1541}, {"1541-II", DRIVE_TYPE_1541II}, {"1571", DRIVE_TYPE_1571},
        {"1581", DRIVE_TYPE_1581}, {"2031", DRIVE_TYPE_2031}, {"1001", DRIVE_TYPE_1001},
        {"8050", DRIVE_TYPE_8050}, {"8250", DRIVE_TYPE_8250}, {"None", DRIVE_TYPE_NONE}}};
    setting_group_t extend_policy_{"&40 track handling", setting("ExtendImagePolicy"), {
        {"Never extend", 0}, {"Ask on extend", 1}, {"Extend on access", 2}}};
    // The number is what gets stored, not the place in the list: "Trap idle" is second but stores
    // 2.
    setting_group_t idle_method_{"&Idle method", setting("IdleMethod"), {
        {"None", 0}, {"Trap idle", 2}, {"Skip cycles", 1}}};
    // clang-format on
    QCheckBox* parallel_cable_ = new_toggle_box("Enable &parallel cable", setting("ParallelCable"));
};

} // namespace

// Both pages exist from the start, but each reads its radio buttons' settings when it is shown.
// Cancel takes nothing back, and closes the dialog just as OK does.
void ui_drive_settings_dialog() {
    dialog_t dialog("Drive Settings");
    auto* tabs = new QTabWidget;
    for (const int unit : {8, 9})
        tabs->addTab(new drive_page_t(unit), QString("Drive %1").arg(unit));
    dialog.column().addWidget(tabs);
    dialog.run();
}
