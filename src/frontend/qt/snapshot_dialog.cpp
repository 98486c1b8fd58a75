// "Save snapshot": a file name, and what to save besides the machine.

#include "frontend/dialogs.h"
#include "frontend/qt/desktop.h"
#include "frontend/qt/dialog.h"
#include "machine/upcalls.h"
#include "services/upcalls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>

namespace {

// They last from one use of the dialog to the next.
snapshot_extras_t options;

// Each toggle is written straight into `option`, which must therefore outlive the box. As the
// change doesn't wait for OK, it is kept even if the dialog is cancelled.
QCheckBox* option_box(const char* text, bool& option) {
    auto* box = new QCheckBox(text);
    box->setChecked(option);
    QObject::connect(box, &QCheckBox::toggled, [&option](bool checked) { option = checked; });
    return box;
}

// Reports a failure to the user itself and returns whether the snapshot was written.
bool save(std::string name) {
    if (name.empty()) {
        ui_error("No file name specified.");
        return false;
    }
    // A dot anywhere in the name counts as an extension: "game" becomes "game.ysf", while
    // "game.v2" is kept.
    if (name.find('.') == std::string::npos)
        name += ".ysf";
    if (!machine_write_snapshot(name, options)) {
        ui_error("Cannot write snapshot file.");
        return false;
    }
    return true;
}

} // namespace

void ui_snapshot_save_dialog() {
    dialog_t dialog("Save snapshot", {180, 108});
    QComboBox* name = new_file_name_box("");
    dialog.column().addWidget(name);

    auto* group = new QGroupBox("&Options");
    auto* boxes = new QVBoxLayout(group);
    boxes->addWidget(option_box("Save currently attached &disks images", options.disks));
    boxes->addWidget(option_box("Save currently loaded &ROM images", options.roms));
    dialog.column().addWidget(group);
    dialog.column().addStretch();

    // The name is read when this function is called, not when it is made, so it gets what the user
    // has typed by then.
    dialog.run([name] { return save(to_file_name(name->currentText())); });
}
