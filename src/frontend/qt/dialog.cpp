/*
 * Builds the controls and the frame that the settings dialogs share. The functions return widgets
 * without a parent, which the caller has to put into a layout. A dialog_t is first filled through
 * column() and then run once, since run appends the button row and takes the least size from the
 * finished column.
 */
#include "frontend/qt/dialog.h"

#include "frontend/qt/desktop.h"
#include "services/resources.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

QPushButton* new_button(const char* text, const std::function<void()>& action) {
    auto* button = new QPushButton(text);
    // In a QDialog a push button starts as auto-default and would take Enter while it has the
    // focus.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, action);
    return button;
}

QCheckBox* new_toggle_box(const char* text, const std::string& setting) {
    auto* box = new QCheckBox(text);
    box->setChecked(resources_get_int(setting) != 0);
    // A call of setChecked does not emit clicked, so showing the setting never toggles it.
    QObject::connect(box, &QCheckBox::clicked, [setting] { resources_toggle(setting); });
    return box;
}

QComboBox* new_file_name_box(const std::string& name) {
    auto* box = new QComboBox;
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setEditText(from_file_name(name));
    return box;
}

void set_least_size(QWidget& widget, int width, int height) {
    const QFontMetrics font = widget.fontMetrics();
    // With characters 8 wide and 16 high, 307 by 190 units become 614 by 380 pixels. Multiplying
    // before dividing keeps the fractions.
    const QSize least(width * font.averageCharWidth() / 4, height * font.height() / 8);
    widget.setMinimumSize(least.expandedTo(widget.minimumSizeHint()));
}

dialog_t::dialog_t(const QString& title, QSize least_size)
    : QDialog(desktop_dialog_parent()), least_size_(least_size) {
    setWindowTitle(title);
}

bool dialog_t::run(const std::function<bool()>& apply) {
    // The buttons are made last, which is also their place in the order of the Tab key.
    auto* button_box = new QDialogButtonBox(buttons_);
    column_.addSpacing(column_.spacing());
    column_.addWidget(button_box);
    connect(button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(button_box, &QDialogButtonBox::accepted, this, [this, apply] {
        if (!apply || apply())
            accept();
    });
    set_least_size(*this, least_size_.width(), least_size_.height());
    return desktop_run_dialog(*this) == Accepted;
}
