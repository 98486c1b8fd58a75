// The menu: one table of texts, shortcuts and commands.
#pragma once

#include <functional>
#include <vector>

/// A command, a submenu or, when it is empty, a separator.
struct menu_item_t {
    /// A '&' marks the letter that selects the item. After a tab follows its shortcut, if it has
    /// one: a last character to be typed with Alt, and with Ctrl too if that is named.
    const char* text = "";
    std::function<void()> command;
    /// This is set for an item that can carry a check mark, and tells whether it does now.
    std::function<bool()> is_checked;
    std::vector<menu_item_t> items;
    /// Set for a submenu whose items are choices of one value, of which at most one is checked.
    bool is_choice_of_one = false;
};

/// Returns the menus of the menu bar.
const std::vector<menu_item_t>& menu_table();

/// Returns the item, if any, whose shortcut is this digit or capital letter with Alt held.
const menu_item_t* menu_find_shortcut(int character, bool with_ctrl);
