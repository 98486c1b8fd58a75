// "Device manager": the disk image or host folder that serves each of units 8 to 11. The radio
// buttons only choose which controls can be used, and those act at once.

#include "frontend/commands.h"
#include "frontend/dialogs.h"
#include "frontend/qt/desktop.h"
#include "frontend/qt/dialog.h"
#include "frontend/qt/file_dialog.h"
#include "media/attach.h"
#include "services/resources.h"
#include "services/util.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

using file_chooser_t = std::function<std::optional<std::string>()>;

// Unit 8 and "Dir" give "FSDevice8Dir".
std::string setting(int unit, const char* name) {
    return util_format("FSDevice%d%s", unit, name);
}

// Returns a button whose choice is then shown in `box`.
QPushButton* new_chooser_button(const char* text, QComboBox* box, const file_chooser_t& choose) {
    // The lambda outlives this call, so it captures by value and holds its own copy of `choose`. A
    // chooser that returns nothing, as after a cancel, leaves the old name in the box.
    return new_button(text, [=] {
        if (const std::optional<std::string> path = choose())
            box->setEditText(from_file_name(*path));
    });
}

// Stores the folder as soon as it is chosen, so a later Cancel of the whole dialog does not bring
// the old one back. If no folder comes back, the setting stays as it was and the caller leaves its
// box alone.
std::optional<std::string> choose_folder(int unit) {
    std::optional<std::string> folder = ui_select_folder("Select file system directory");
    if (folder)
        resources_set_value(setting(unit, "Dir"), *folder);
    return folder;
}

QWidget* new_image_controls(int unit, const std::string& image) {
    auto* controls = new QWidget;
    auto* row = new QHBoxLayout(controls);
    QComboBox* box = new_file_name_box(image);
    row->addWidget(box, 1);
    row->addWidget(
        new_chooser_button("&Browse...", box, [=] { return command_attach_disk(unit); }));
    row->addWidget(new_chooser_button("&Autostart", box, command_autostart_disk));
    return controls;
}

QWidget* new_folder_controls(int unit, const std::string& folder) {
    auto* options = new QGroupBox("&Options");
    auto* column = new QVBoxLayout(options);
    column->addWidget(new_toggle_box("&Read P00 files", setting(unit, "ConvertP00")));
    column->addWidget(new_toggle_box("&Write P00 files", setting(unit, "SaveP00")));
    column->addWidget(new_toggle_box("&Hide non-P00 files", setting(unit, "HideCBMFiles")));

    auto* controls = new QWidget;
    auto* grid = new QGridLayout(controls);
    QComboBox* box = new_file_name_box(folder);
    grid->addWidget(box, 0, 0);
    grid->addWidget(new_chooser_button("&Browse...", box, [=] { return choose_folder(unit); }), 0,
                    1);
    // The options span both columns of the second row, below the name and its button.
    grid->addWidget(options, 1, 0, 1, 2);
    // Spare width goes to the name box, while the button keeps its own.
    grid->setColumnStretch(0, 1);
    return controls;
}

// Adds a radio button, and below it the controls that it enables.
QRadioButton* add_choice(QVBoxLayout& column, const char* text, QWidget* controls) {
    // The buttons made here and "None" all end up as children of the page, and Qt lets just one
    // radio button of a parent be checked. Checking one therefore unchecks another, whose toggled
    // signal disables the controls below it.
    auto* radio = new QRadioButton(text);
    column.addWidget(radio);
    column.addWidget(controls);
    // A new radio button is unchecked, and toggled is emitted on a change alone, so the controls
    // must start disabled to agree with it.
    controls->setEnabled(false);
    QObject::connect(radio, &QRadioButton::toggled, controls, &QWidget::setEnabled);
    return radio;
}

QWidget* new_page(int unit) {
    const std::string image = file_system_get_disk_name(unit).value_or("");
    const std::string folder = resources_get_string(setting(unit, "Dir"));

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* use_image = add_choice(*column, "Disk &image", new_image_controls(unit, image));
    auto* use_folder = add_choice(*column, "&Directory", new_folder_controls(unit, folder));
    auto* use_nothing = new QRadioButton("&None");
    column->addWidget(use_nothing);
    column->addStretch();

    // An attached image goes before a folder: with both present "Disk image" is checked, with a
    // folder alone "Directory", with neither "None". This has to follow add_choice, whose
    // connection then enables the controls of the checked button.
    if (!image.empty())
        use_image->setChecked(true);
    else
        (folder.empty() ? use_nothing : use_folder)->setChecked(true);
    // Comes last because set_least_size also looks at the size that the filled layout needs.
    set_least_size(*page, 307, 190);
    return page;
}

} // namespace

// Makes all pages before the dialog is shown, each from the state at that moment. As run gets no
// `apply`, OK and Cancel both merely close the dialog.
void ui_peripheral_settings_dialog() {
    dialog_t dialog("Device manager");
    auto* tabs = new QTabWidget;
    for (int unit = first_disk_unit; unit <= last_disk_unit; ++unit)
        tabs->addTab(new_page(unit), QString("Drive %1").arg(unit));
    dialog.column().addWidget(tabs);
    dialog.run();
}
