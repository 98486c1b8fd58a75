// The test host's game controllers.
#pragma once

#include "host/controllers.h"

#include <array>

/// What each controller reports. They start out unplugged.
extern std::array<std::optional<controller_state_t>, controller_count> test_controllers;
