// Message boxes, which any module may show and the front end provides.
#pragma once

/// Shows an error that the user must see, and returns when they have closed it.
[[gnu::format(printf, 1, 2)]] void ui_error(const char* format, ...);

/// Shows a piece of information in the same way.
[[gnu::format(printf, 1, 2)]] void ui_message(const char* format, ...);
