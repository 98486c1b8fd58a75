// "Joystick settings": the device of each port, and behind it the dialogs that define a key set.

#include "frontend/dialogs.h"
#include "frontend/joystick.h"
#include "frontend/qt/desktop.h"
#include "frontend/qt/dialog.h"
#include "frontend/qt/scan_codes.h"
#include "services/resources.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// An empty box that ends with the first key pressed in it.
class key_capture_t : public QDialog {
public:
    explicit key_capture_t(const char* purpose) : QDialog(desktop_dialog_parent()) {
        setWindowTitle(QString("Press key for ") + purpose);
        set_least_size(*this, 180, 30);
        resize(minimumSize());
    }

    // Stays `key_none` until a key is accepted, and is meant to be read only after the dialog
    // ended as accepted.
    key_code_t key = key_none;

protected:
    // Key presses are caught here, ahead of the toolkit's handling, because `QDialog` would close
    // on Esc and use Tab to move the focus. That way those keys arrive like others.
    bool event(QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QDialog::event(event);

        // What is pressed with Alt never reaches the joysticks.
        const auto& press = *static_cast<QKeyEvent*>(event);
        // A repeat comes from a key that was already down, perhaps the one that pushed the button,
        // so it is no choice.
        if (!press.isAutoRepeat() && !press.modifiers().testFlag(Qt::AltModifier)) {
            // Esc is accepted too, but as `key_none`: it clears the binding. Closing the window by
            // its frame rejects the dialog and leaves the binding alone.
            key = key_code_of(press) == key_esc ? key_none : key_code_of(press);
            accept();
        }
        return true;
    }
};

// The buttons lie as on a compass, around the fire button.
struct key_button_t {
    // The row and column run from 0 to 2 and count places on the compass, not columns of the grid.
    const char* text;
    int row;
    int column;
};

// The order must be that of `joystick_keyset_keys`, as one index picks the button here, its
// purpose there and the setting it is stored in.
constexpr std::array<key_button_t, joystick_keyset_keys.size()> key_buttons{{
    {"North West", 0, 0},
    {"North", 0, 1},
    {"North East", 0, 2},
    {"East", 1, 2},
    {"South East", 2, 2},
    {"South", 2, 1},
    {"South West", 2, 0},
    {"West", 1, 0},
    {"Fire button", 1, 1},
}};

// The button's handler keeps a reference to `binding`, so that integer must stay where it is for
// as long as the button can be clicked.
void add_key_button(QGridLayout& grid, size_t index, int& binding) {
    auto* name = new QLabel(kbd_code_to_string(binding));
    // Room for a long name is reserved at the start, so the grid keeps its shape when a binding
    // changes.
    name->setMinimumWidth(name->fontMetrics().horizontalAdvance("Numpad Enter "));
    const key_button_t& place = key_buttons[index];
    QPushButton* button = new_button(place.text, [index, name, &binding] {
        key_capture_t capture(joystick_keyset_keys[index]);
        if (desktop_run_dialog(capture) == QDialog::Accepted)
            binding = capture.key;
        name->setText(kbd_code_to_string(binding));
    });
    // Each place takes two columns of the grid, the button and then the name of its key. "East" in
    // column 2 gets its button in column 4 and its name in column 5.
    grid.addWidget(button, place.row, 2 * place.column);
    grid.addWidget(name, place.row, 2 * place.column + 1);
}

// Works on a copy of the bindings, which the buttons change in place. The settings are written
// only after OK, so Cancel drops the changes.
void run_keyset_dialog(joystick_device_t keyset) {
    dialog_t dialog(keyset == JOYDEV_KEYSET_A ? "Configure Keyset A" : "Configure Keyset B");
    auto* grid = new QGridLayout;
    dialog.column().addLayout(grid);
    std::array<int, joystick_keyset_keys.size()> bindings{};
    for (size_t key = 0; key < bindings.size(); ++key) {
        bindings[key] = resources_get_int(joystick_keyset_setting(keyset, key));
        add_key_button(*grid, key, bindings[key]);
    }

    if (!dialog.run())
        return;
    for (size_t key = 0; key < bindings.size(); ++key)
        resources_set_value(joystick_keyset_setting(keyset, key), bindings[key]);
}

// An entry's position is its `joystick_device_t`.
QComboBox* new_device_box(const char* setting) {
    auto* box = new QComboBox;
    box->addItems(
        {"None", "Numpad + RCtrl", "Keyset A", "Keyset B", "PC joystick #1", "PC joystick #2"});
    // Works without a lookup because the entries stand in the order of the device numbers: a
    // setting of 2 shows "Keyset A".
    box->setCurrentIndex(resources_get_int(setting));
    return box;
}

} // namespace

// The two ports are written on OK. The key set dialogs opened from here write their settings on
// their own OK, so those stay changed even if this dialog is cancelled.
void ui_joystick_settings_dialog() {
    dialog_t dialog("Joystick settings");
    QComboBox* port_1 = new_device_box("JoyDevice1");
    QComboBox* port_2 = new_device_box("JoyDevice2");
    auto* form = new QFormLayout;
    dialog.column().addLayout(form);
    form->addRow("Joystick in port #1 :", port_1);
    form->addRow("Joystick in port #2 :", port_2);

    auto* row = new QHBoxLayout;
    dialog.column().addLayout(row);
    row->addWidget(new_button("Config Keyset A", [] { run_keyset_dialog(JOYDEV_KEYSET_A); }));
    row->addWidget(new_button("Config Keyset B", [] { run_keyset_dialog(JOYDEV_KEYSET_B); }));
    // This host has no panel for calibrating controllers.
    auto* calibrate = new QPushButton("Calibrate");
    calibrate->setEnabled(false);
    row->addWidget(calibrate);

    if (!dialog.run())
        return;
    resources_set_value("JoyDevice1", port_1->currentIndex());
    resources_set_value("JoyDevice2", port_2->currentIndex());
}
