// The dialogs that the commands open. They are modal, and the toolkit's half of the front end
// provides them.
#pragma once

#include "frontend/file_types.h"

#include <optional>
#include <string>

/// Asks for an existing file. With a preview the dialog lists what the selected file holds.
std::optional<std::string> ui_select_file(const char* title, const file_filter_t& filter,
                                          ui_preview_func_t preview = nullptr);

/// Asks for a name and writes a snapshot. It must be called between two instructions.
void ui_snapshot_save_dialog();

void ui_peripheral_settings_dialog();
void ui_drive_settings_dialog();
void ui_vicii_settings_dialog();
void ui_joystick_settings_dialog();
void ui_sound_settings_dialog();
void ui_about_dialog();

/// Hands a file to the program that the desktop has for its kind.
void ui_open_document(const std::string& path);
