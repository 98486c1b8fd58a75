// "VIC-II settings": the palette and the sprite collisions, which are written on OK.

#include "frontend/dialogs.h"
#include "frontend/qt/desktop.h"
#include "frontend/qt/dialog.h"
#include "services/resources.h"
#include "services/upcalls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <array>

namespace {

// The name is the value of the "PaletteFile" setting that stands for this choice.
struct palette_choice_t {
    const char* text;
    std::string_view name;
};

// An entry's position is the id of its radio button. The custom choice has to stay last, since
// `custom_choice` is derived from the size.
constexpr std::array<palette_choice_t, 7> palette_choices{{
    {"&Default", "default"},
    {"B&right", "bright"},
    {"&Soft", "soft"},
    {"&Vivid", "vivid"},
    {"&Green", "green"},
    {"&Mono", "mono"},
    {"&Custom", ""},
}};
constexpr int custom_choice = palette_choices.size() - 1;

// Turns the setting into a checked button and perhaps a file name, and back again. It writes
// nothing itself: the dialog fetches `chosen_name` on OK.
class palette_page_t : public QWidget {
public:
    palette_page_t() {
        auto* column = new QVBoxLayout(this);
        for (int id = 0; id <= custom_choice; ++id) {
            choices_.addButton(new QRadioButton(palette_choices[id].text), id);
            column->addWidget(choices_.button(id));
        }
        QPushButton* browse_button = new_button("&Browse...", [this] { browse(); });
        auto* row = new QHBoxLayout;
        row->addWidget(file_, 1);
        row->addWidget(browse_button);
        column->addLayout(row);
        column->addStretch();

        // The file name and its button can be used only while the custom choice is checked. They
        // start out disabled because `toggled` reports changes alone.
        for (QWidget* control : std::array<QWidget*, 2>{file_, browse_button}) {
            control->setEnabled(false);
            connect(choices_.button(custom_choice), &QRadioButton::toggled, control,
                    &QWidget::setEnabled);
        }
        // Has to follow the connections above, so that checking the custom choice here also
        // enables its controls.
        select(resources_get_string("PaletteFile"));
        set_least_size(*this, 180, 120);
    }

    std::string chosen_name() const {
        if (choices_.checkedId() == custom_choice)
            return to_file_name(file_->currentText());
        // A button is always checked, as the constructor selects one and the group is exclusive,
        // so the id is a valid index.
        return std::string(palette_choices.at(choices_.checkedId()).name);
    }

private:
    // A name that matches no built-in palette ends at the custom choice and is taken for a file.
    // "green" stops at 4, while a path runs on to 6 and is put into the box.
    void select(const std::string& name) {
        int id = 0;
        while (id != custom_choice && palette_choices[id].name != name)
            ++id;
        choices_.button(id)->setChecked(true);
        if (id == custom_choice)
            file_->setEditText(from_file_name(name));
    }

    void browse() {
        // If the selection is cancelled, the name in the box stays as it was.
        if (const auto path = ui_select_file("Load YARL palette file", {palette_files}))
            file_->setEditText(from_file_name(*path));
    }

    QButtonGroup choices_;
    QComboBox* file_ = new_file_name_box("");
};

class sprites_page_t : public QWidget {
public:
    sprites_page_t() {
        sprite_sprite_.setChecked(resources_get_int("CheckSsColl") != 0);
        sprite_background_.setChecked(resources_get_int("CheckSbColl") != 0);
        auto* column = new QVBoxLayout(this);
        column->addWidget(&sprite_sprite_);
        column->addWidget(&sprite_background_);
        column->addStretch();
        set_least_size(*this, 180, 117);
    }

    // Called only once the palette has been accepted.
    void apply() const {
        resources_set_value("CheckSsColl", sprite_sprite_.isChecked() ? 1 : 0);
        resources_set_value("CheckSbColl", sprite_background_.isChecked() ? 1 : 0);
    }

private:
    // The layout makes these boxes children of the page, yet they are members. They are destroyed
    // before the `QWidget` base and leave its list of children then, so they aren't deleted twice.
    QCheckBox sprite_sprite_{"Sprite-&sprite collisions"};
    QCheckBox sprite_background_{"Sprite-&background collisions"};
};

} // namespace

void ui_vicii_settings_dialog() {
    dialog_t dialog("VIC-II settings");
    auto* tabs = new QTabWidget;
    auto* palette = new palette_page_t;
    auto* sprites = new sprites_page_t;
    tabs->addTab(palette, "Palette");
    tabs->addTab(sprites, "Sprites");
    dialog.column().addWidget(tabs);

    dialog.run([=] {
        // The palette goes first because it can be refused. In that case its page is brought to
        // the front and the sprite settings remain untouched.
        if (!resources_set_value("PaletteFile", palette->chosen_name())) {
            tabs->setCurrentWidget(palette);
            ui_error("Could not load palette file.");
            return false;
        }
        sprites->apply();
        return true;
    });
}
