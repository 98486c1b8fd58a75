// The position of a key on the PC's keyboard, whatever its layout.
#pragma once

#include "frontend/key_codes.h"

class QKeyEvent;

/// Returns the key code of the key that caused an event, or `key_none` for a key that has none.
key_code_t key_code_of(const QKeyEvent& event);
