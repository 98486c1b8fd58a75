// The dialogs for the host's files. The one for a file is declared in frontend/dialogs.h.
#pragma once

#include <optional>
#include <string>

/// Asks for an existing folder.
std::optional<std::string> ui_select_folder(const char* title);
