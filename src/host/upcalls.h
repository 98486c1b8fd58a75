// What the host layer needs of the layers above it.
#pragma once

#include <string>

/// Writes an error on the default log.
void platform_log_error(const std::string& text);
