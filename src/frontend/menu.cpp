/*
 * Builds the menu bar as a tree of items whose closures run the commands and read the settings.
 * The helper functions make the items, the tables copy them into submenus, and `menu_bar` gathers
 * the five menus. The same tree serves two uses: menu_table hands it out whole, and
 * menu_find_shortcut searches it for a key. The shortcuts exist only as the text after a tab in an
 * item's label, so editing a label can change which key works.
 */
#include "frontend/menu.h"

#include "frontend/commands.h"
#include "frontend/dialogs.h"
#include "frontend/joystick.h"
#include "frontend/ui.h"
#include "media/attach.h"
#include "media/fliplist.h"
#include "media/tape/datasette.h"
#include "media/tape/tape.h"
#include "services/resources.h"

#include <cctype>
#include <string_view>

namespace {

// The tables copy this empty item wherever they need a dividing line. These constants are
// initialized from top to bottom, so an item must be defined above the tables that copy it, as
// cartridge_menu is above file_menu and all the menus are above `menu_bar`.
const menu_item_t separator;

// The closure keeps copies of the function pointer and the arguments, since the item is used long
// after the table was built. Whatever the function returns is dropped, such as the path from
// command_attach_disk. A function pointer carries no default arguments, so a table must spell out
// each one, as the entry for fliplist_remove does with std::nullopt.
template <typename Function, typename... Arguments>
menu_item_t command(const char* text, Function function, Arguments... arguments) {
    return {text, [=] { function(arguments...); }};
}

// The first closure flips the setting and the second tells whether it is on, asking anew at each
// call. Both capture only the pointer to the name, so the name must be a string literal or live as
// long as the menu.
menu_item_t toggle(const char* text, const char* setting) {
    return {text, [=] { resources_toggle(setting); },
            [=] { return resources_get_int(setting) != 0; }};
}

menu_item_t submenu(const char* text, std::vector<menu_item_t> items) {
    return {.text = text, .items = std::move(items)};
}

struct choice_t {
    const char* text;
    int value;
};

// Each item stores its own value in the setting and counts as chosen while the setting equals it.
// `choice` is a reference, but `[=]` copies what it refers to, so the closures outlive the
// initializer list. A value that is not on the list, such as a "Speed" of 75, leaves no item
// chosen.
menu_item_t radio_group(const char* text, const char* setting,
                        std::initializer_list<choice_t> choices) {
    menu_item_t group{.text = text, .is_choice_of_one = true};
    for (const choice_t& choice : choices) {
        group.items.push_back({choice.text, [=] { resources_set_value(setting, choice.value); },
                               [=] { return resources_get_int(setting) == choice.value; }});
    }
    return group;
}

// clang-format off
const menu_item_t cartridge_menu = submenu("Attach &cartridge image...", {
    command("&CRT image...", command_attach_cartridge, CARTRIDGE_CRT,
            "Attach CRT cartridge image", "CRT cartridge image files (*.crt)"),
    separator,
    command("Generic &8KB image...", command_attach_cartridge, CARTRIDGE_GENERIC_8KB,
            "Attach raw 8KB cartridge image", "Raw 8KB cartridge image files (*.bin)"),
    command("Generic &16KB image...", command_attach_cartridge, CARTRIDGE_GENERIC_16KB,
            "Attach raw 16KB cartridge image", "Raw 16KB cartrdige image files (*.bin)"),
    command("&Action Replay image...", command_attach_cartridge, CARTRIDGE_ACTION_REPLAY,
            "Attach Action Replay cartridge image", "Raw AR cartridge image files (*.bin)"),
    command("Atomic &Power image...", command_attach_cartridge, CARTRIDGE_ATOMIC_POWER,
            "Attach Atomic Power cartridge image", "Raw AT cartridge image files (*.bin)"),
    command("&IEEE488 interface image...", command_attach_cartridge, CARTRIDGE_IEEE488,
            "Attach IEEE interface cartridge image",
            "Raw IEEE488 interface cartridge image files (*.bin)"),
    command("&Super Snapshot 4 image...", command_attach_cartridge, CARTRIDGE_SUPER_SNAPSHOT,
            "Attach Super Snapshot 4 cartridge image", "Raw SS4 cartridge image files (*.bin)"),
    separator,
    command("Set cartridge as &default", cartridge_set_default),
});

// The flip list's remove and attach items are fixed to unit 8. The labels write both "Alt+8" and
// "Alt-i", which makes no difference to the search, as it looks only at the last character and at
// a leading "Ctrl".
const menu_item_t file_menu = submenu("&File", {
    command("&Autostart disk/tape image...", command_autostart),
    separator,
    submenu("Attach &disk image", {
        command("Drive &8\tAlt+8", command_attach_disk, 8),
        command("Drive &9\tAlt+9", command_attach_disk, 9),
        command("Drive 1&0\tAlt+0", command_attach_disk, 10),
        command("Drive &11\tAlt+1", command_attach_disk, 11),
    }),
    submenu("D&etach disk image", {
        command("Drive &8", file_system_detach_disk, 8),
        command("Drive &9", file_system_detach_disk, 9),
        command("Drive 1&0", file_system_detach_disk, 10),
        command("Drive &11", file_system_detach_disk, 11),
        separator,
        command("&All", command_detach_all_disks),
    }),
    submenu("&Flip list", {
        command("&Add current image\tAlt-i", fliplist_add_image),
        command("&Remove current image\tAlt-k", fliplist_remove, 8, std::nullopt),
        command("Attach &next image\tAlt-n", fliplist_flip, 8, true),
        command("Attach &previous image\tCtrl+Alt-n", fliplist_flip, 8, false),
    }),
    separator,
    command("Attach &tape image...\tAlt+T", command_attach_tape),
    command("Detac&h tape image", tape_detach_image),
    submenu("Datassette contro&l", {
        command("S&top", datasette_control, DATASETTE_CONTROL_STOP),
        command("&Start", datasette_control, DATASETTE_CONTROL_START),
        command("&Forward", datasette_control, DATASETTE_CONTROL_FORWARD),
        command("&Rewind", datasette_control, DATASETTE_CONTROL_REWIND),
        command("Re&cord", datasette_control, DATASETTE_CONTROL_RECORD),
    }),
    separator,
    cartridge_menu,
    command("Detach cartridge &image", cartridge_detach_image),
    command("Cartridge freeze\tAlt+F", command_freeze),
    separator,
    command("Monitor\tAlt+M", command_monitor),
    submenu("&Reset", {
        command("&Hard\tCtrl+Alt+R", command_hard_reset),
        command("&Soft\tAlt+R", command_soft_reset),
    }),
    separator,
    command("E&xit\tAlt+X", ui_request_exit),
});

// L and S each occur twice here and are told apart only by "Ctrl" at the start of the shortcut.
const menu_item_t snapshot_menu = submenu("S&napshot", {
    command("Load snapshot image...\tAlt+L", command_load_snapshot),
    command("Save snapshot image\tAlt+S", command_save_snapshot),
    command("Load quicksnapshot image\tCtrl+Alt+L", command_load_quick_snapshot),
    command("Save quicksnapshot image\tCtrl+Alt+S", command_save_quick_snapshot),
});

// The number beside each choice is what goes into the setting, not its position: "1/&2" stores 2
// in "RefreshRate", and "No &limit" stores 0 in "Speed" although it comes last.
const menu_item_t options_menu = submenu("&Options", {
    radio_group("&Refresh rate", "RefreshRate", {
        {"&Auto", 0}, {"1/&1", 1}, {"1/&2", 2}, {"1/&3", 3}, {"1/&4", 4}, {"1/&5", 5},
        {"1/&6", 6}, {"1/&7", 7}, {"1/&8", 8}, {"1/&9", 9}, {"1/1&0", 10},
    }),
    radio_group("&Maximum Speed", "Speed", {
        {"&200%", 200}, {"&100%", 100}, {"&50%", 50}, {"&20%", 20}, {"1&0%", 10}, {"No &limit", 0},
    }),
    toggle("&Warp mode\tAlt+W", "WarpMode"),
    separator,
    toggle("Video &cache", "VideoCache"),
    toggle("&Double size", "DoubleSize"),
    toggle("D&ouble scan", "DoubleScan"),
    separator,
    command("Swap &Joystick\tAlt+J", ui_joystick_swap),
    separator,
    toggle("&Sound playback", "Sound"),
    toggle("&Enable tamsu", "SidUseTamsu"),
    toggle("SID &filters", "SidFilters"),
    radio_group("SID Model", "SidModel", {{"6581 (Old)", 0}, {"8580 (New)", 1}}),
    separator,
    toggle("&True drive emulation", "DriveTrueEmulation"),
    radio_group("Drive s&ync factor", "DriveSyncFactor", {{"&PAL", -1}, {"&NTSC", -2}}),
    separator,
    toggle("Emulator &Identification", "EmuID"),
    toggle("&REU emulation", "REU"),
});

// No label here has a tab, so none of these items can be reached by a shortcut.
const menu_item_t settings_menu = submenu("&Settings", {
    command("&Device settings...", ui_peripheral_settings_dialog),
    command("D&rive settings...", ui_drive_settings_dialog),
    command("&VIC-II settings...", ui_vicii_settings_dialog),
    command("&Joystick settings...", ui_joystick_settings_dialog),
    command("S&ound settings...", ui_sound_settings_dialog),
    separator,
    command("&Save current settings", command_save_settings),
    command("&Load saved settings", command_load_settings),
    command("Set de&fault settings", command_default_settings),
});

const menu_item_t help_menu = submenu("&Help", {
    command("H&elp", command_help),
    separator,
    command("&About...", ui_about_dialog),
});
// clang-format on

const std::vector<menu_item_t> menu_bar{file_menu, snapshot_menu, options_menu, settings_menu,
                                        help_menu};

// "&Soft\tAlt+R" matches 'R' without Ctrl, and "&Hard\tCtrl+Alt+R" matches 'R' only with it. The
// label's last character is put in upper case but `character` is not, so a caller must pass 'R'
// and not 'r'. The test for a tab comes first: it rules out an empty text, for which back() would
// be undefined.
bool has_shortcut(std::string_view text, int character, bool with_ctrl) {
    const size_t tab = text.find('\t');
    return tab != std::string_view::npos && std::toupper(text.back()) == character &&
           text.substr(tab + 1).starts_with("Ctrl") == with_ctrl;
}

// Searches depth first in menu order, and an item is tested before its own submenu. The first
// match wins, so a shortcut used twice reaches only the earlier item. An item without a submenu
// has an empty list, which ends the recursion.
const menu_item_t* find_shortcut(const std::vector<menu_item_t>& items, int character,
                                 bool with_ctrl) {
    for (const menu_item_t& item : items) {
        if (has_shortcut(item.text, character, with_ctrl))
            return &item;
        // A null result only means that this submenu has no match, so the search goes on with the
        // next item.
        if (const menu_item_t* found = find_shortcut(item.items, character, with_ctrl))
            return found;
    }
    return nullptr;
}

} // namespace

// Returns the table itself and not a copy, so pointers from menu_find_shortcut point into the same
// items.
const std::vector<menu_item_t>& menu_table() {
    return menu_bar;
}

// Returns null if no label has the shortcut. The item belongs to the constant table, so the
// pointer stays valid while the program runs and must not be freed.
const menu_item_t* menu_find_shortcut(int character, bool with_ctrl) {
    return find_shortcut(menu_bar, character, with_ctrl);
}
